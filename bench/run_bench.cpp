// A whole continuous run, headless, with the printer on: start-up, dialog,
// every step of the run (positions, run screen, printed predictions, the key
// poll) and the exit screen.  Reported in run steps per second.  On the
// program's own theory, and on the modern one with its coming steps worked
// out on threads (as a run does) and on one processor, without them.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "modern/modern_theory.h"
#include "platform/headless/headless.h"
#include "platform/keys/keyscript.h"

namespace {

using namespace galilean;

// The run of `days` days on `theory` (the program's own when null).
void continuousRun(benchmark::State& state, const theory::Theory* theory, long days) {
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
    auto p = theory ? std::make_unique<program::Program>(console, *theory)
                    : std::make_unique<program::Program>(console);
    program::runProgram(*p);
    benchmark::DoNotOptimize(printer.bytes().data());
    printed = printer.bytes().size();
  }
  state.counters["steps"] = benchmark::Counter(static_cast<double>(steps * state.iterations()),
                                               benchmark::Counter::kIsRate);
  state.counters["printer_bytes"] = static_cast<double>(printed);
}

void BM_ContinuousRunWithPrinter(benchmark::State& state) {
  continuousRun(state, nullptr, state.range(0));
}

// threads:0 runs on the processor the benchmark started on alone, where no
// thread works ahead; threads:1 on every processor the process may use.
void BM_ModernContinuousRunWithPrinter(benchmark::State& state) {
  const modern::ModernTheory theory;
  cpu_set_t all, one;
  sched_getaffinity(0, sizeof all, &all);
  if (state.range(1) == 0) {
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
  }
  continuousRun(state, &theory, state.range(0));
  sched_setaffinity(0, sizeof all, &all);
}

BENCHMARK(BM_ContinuousRunWithPrinter)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModernContinuousRunWithPrinter)
    ->ArgsProduct({{30}, {0, 1}})
    ->ArgNames({"days", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
