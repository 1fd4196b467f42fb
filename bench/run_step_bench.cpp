// The cost of one run step split in two: computing the positions, and
// drawing the run screen and logging the step on the printer.  Both walk the
// same 30 days of 10-minute steps from 2000 January 1, on a run screen set up
// by the real start-up and dialog (colour, printer on), so the two figures
// compare directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "ephemeris/ephemeris.h"
#include "flow/program.h"
#include "platform/headless.h"
#include "platform/keyscript.h"

namespace {

using namespace galilean;

constexpr int kSteps = 30 * 144 + 1;

// What the computation of one step hands to the drawing and the log.
struct StepInput {
  ephemeris::SimulationClock clock;
  std::array<double, 6> X{};
  std::array<double, 5> Y{};
  std::array<std::int16_t, 5> state{};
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
    ephemeris::SimulationClock clock = p.clock;
    ephemeris::SatelliteState satellites = p.satellites;
    ephemeris::PlanetGeometry planet;
    double elapsed = 0;
    for (int i = 0; i < kSteps; ++i) {
      ephemeris::computeEphemeris(clock.dayCount, p.elements, planet, satellites);
      steps.push_back({clock, satellites.X, satellites.Y, satellites.state});
      ephemeris::advanceClock(clock, p.run.intervalMinutes, p.run.backwards, elapsed);
    }
    // As the "P" command does: the printer on, the current states taken as logged.
    p.run.printerOn = true;
    p.satellites.printedState = steps.front().state;
  }

  // Draws and logs step `i` as the run loop does after computing it.
  void step(std::size_t i) {
    const StepInput& s = steps[i];
    p.clock = s.clock;
    p.satellites.X = s.X;
    p.satellites.Y = s.Y;
    p.satellites.state = s.state;
    program::buildDateTimeLine(p);
    program::drawRunStep(p);
    if (p.run.printerOn) program::printPredictions(p);
    if (poll) benchmark::DoNotOptimize(console.readKey());
  }

  platform::HeadlessFrontend frontend;
  console::MemoryPrinter printer;
  console::Console console;
  program::Program p;
  bool poll;
  std::vector<StepInput> steps;
};

void BM_ComputeEphemerisOfRunStep(benchmark::State& state) {
  RunFixture f(false);
  ephemeris::PlanetGeometry planet;
  ephemeris::SatelliteState satellites = f.p.satellites;
  std::size_t i = 0;
  for (auto _ : state) {
    ephemeris::computeEphemeris(f.steps[i].clock.dayCount, f.p.elements, planet, satellites);
    benchmark::DoNotOptimize(satellites);
    benchmark::DoNotOptimize(planet);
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
