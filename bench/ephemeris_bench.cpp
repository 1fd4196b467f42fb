// One whole step of the satellite theory: the planet's geometry, the four
// satellites with their shadows and their phenomenon states.
#include <benchmark/benchmark.h>

#include "classic/ephemeris.h"

namespace {

using namespace galilean::classic;

void BM_ComputeEphemerisStep(benchmark::State& state) {
  SatelliteElements elements;
  loadElements(elements);
  PlanetGeometry planet;
  SatelliteState satellites;
  // Ten-minute steps from 2000 January 1, as a run would take them.
  double dayCount = 36524.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dayCount);
    computeEphemeris(dayCount, elements, planet, satellites);
    benchmark::DoNotOptimize(satellites);
    benchmark::DoNotOptimize(planet);
    dayCount = 10.0 / 1440 + dayCount;
  }
}
BENCHMARK(BM_ComputeEphemerisStep);

}  // namespace
