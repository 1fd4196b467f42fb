// The cost of one run step split in two: computing the positions, and
// drawing the run screen and logging the step on the printer.  Both walk the
// same 30 days of 10-minute steps from 2000 January 1, on a run screen set up
// by the real start-up and dialog (colour, printer on), so the two figures
// compare directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "classic/ephemeris.h"
#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "platform/headless/headless.h"
#include "platform/keys/keyscript.h"
#include "screens/screens.h"
#include "theory/theory.h"

namespace {

using namespace galilean;

constexpr int kSteps = 30 * 144 + 1;

// What the computation of one step hands to the drawing and the log.
struct StepInput {
  classic::SimulationClock clock;
  theory::Configuration configuration;
};

// A program brought to the first step of its run by the real start-up and
// starting values dialog, with the printer on.
struct RunFixture {
  explicit RunFixture(bool keyPoll)
      : frontend(platform::parseKeyScript("C\\rS\\r2000,1,1\\r0,0\\r10\\r30,0,0\\r").items),
        console(frontend, printer),
        p(console),
        poll(keyPoll) {
    program::startUp(p);
    program::startingValuesDialog(p);
    // The steps of the run, computed once.
    classic::SimulationClock clock = p.clock;
    double elapsed = 0;
    for (int i = 0; i < kSteps; ++i) {
      steps.push_back({clock, p.theory.at(theory::Instant{clock.dayCount})});
      classic::advanceClock(clock, p.run.intervalMinutes, p.run.backwards, elapsed);
    }
    // As the "P" command does: the printer on, the current states taken as logged.
    p.run.printerOn = true;
    for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
      p.printer.printedState[i] = steps.front().configuration.moon[i].state;
    }
  }

  // Draws and logs step `i` as the run loop does after computing it.
  void step(std::size_t i) {
    const StepInput& s = steps[i];
    p.clock = s.clock;
    program::buildDateTimeLine(p);
    program::drawRunStep(p, s.configuration);
    if (p.run.printerOn) program::printPredictions(p, s.configuration);
    if (poll) benchmark::DoNotOptimize(console.readKey());
  }

  platform::HeadlessFrontend frontend;
  console::MemoryPrinter printer;
  console::Console console;
  program::Program p;
  bool poll;
  std::vector<StepInput> steps;
};

// The run's configuration of each step from its theory (the classic one).
void BM_ComputeEphemerisOfRunStep(benchmark::State& state) {
  RunFixture f(false);
  std::size_t i = 0;
  for (auto _ : state) {
    theory::Configuration c = f.p.theory.at(theory::Instant{f.steps[i].clock.dayCount});
    benchmark::DoNotOptimize(c);
    if (++i == f.steps.size()) i = 0;
  }
}
BENCHMARK(BM_ComputeEphemerisOfRunStep);

// drawRunStep, printPredictions and buildDateTimeLine of one step; with the
// argument 1 also the key poll of a continuous run (no key waiting).
void BM_DrawAndLogRunStep(benchmark::State& state) {
  RunFixture f(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    f.step(i);
    if (++i == f.steps.size()) i = 0;
  }
  benchmark::DoNotOptimize(f.printer.bytes().size());
}
BENCHMARK(BM_DrawAndLogRunStep)->Arg(0)->Arg(1)->ArgName("poll");

}  // namespace
