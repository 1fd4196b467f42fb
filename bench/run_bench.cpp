// A whole continuous run, headless, with the printer on: start-up, dialog,
// every step of the run (positions, run screen, printed predictions, the key
// poll) and the exit screen.  Reported in run steps per second.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "platform/headless/headless.h"
#include "platform/keys/keyscript.h"

namespace {

using namespace galilean;

void BM_ContinuousRunWithPrinter(benchmark::State& state) {
  const auto days = state.range(0);
  // 10-minute steps: 144 a day, and the step at the end of the duration.
  const auto steps = days * 144 + 1;
  // Colour, start, 2000 January 1 0h, interval 10, the duration; "P" at the
  // first poll; no key at the other polls; Enter at the exit prompt.
  const auto script = platform::parseKeyScript("C\\rS\\r2000,1,1\\r0,0\\r10\\r" +
                                               std::to_string(days) + ",0,0\\rP{1000000000}\\r");
  if (!script.ok()) {
    state.SkipWithError(script.error.c_str());
    return;
  }
  std::size_t printed = 0;
  for (auto _ : state) {
    platform::HeadlessFrontend frontend(script.items);
    console::MemoryPrinter printer;
    console::Console console(frontend, printer);
    program::Program p(console);
    program::runProgram(p);
    printed = printer.bytes().size();
    benchmark::DoNotOptimize(printed);
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps * state.iterations()),
                                               benchmark::Counter::kIsRate);
  state.counters["printer_bytes"] = static_cast<double>(printed);
}

BENCHMARK(BM_ContinuousRunWithPrinter)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
