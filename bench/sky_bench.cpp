// The modern theory: one configuration (four moons with light time, shadows
// and contact margins), and one moon alone as an event finder asks for it.
#include <benchmark/benchmark.h>

#include "calendar/time_scales.h"
#include "modern/jup365.h"
#include "modern/l12.h"
#include "modern/modern_theory.h"
#include "modern/series_kernel.h"

namespace {

using galilean::modern::ModernTheory;
using galilean::theory::Instant;

// Ten-minute steps from 2000 January 1, as a run would take them (the Earth
// and Jupiter interpolated between nodes five days apart: one interval in 720
// steps is new).
void BM_ModernConfigurationStep(benchmark::State& state) {
  const ModernTheory theory;
  double dayCount = 36524.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theory.at(Instant{dayCount}));
    dayCount = 10.0 / 1440 + dayCount;
  }
}
BENCHMARK(BM_ModernConfigurationStep);

// The same with the moons of plain L1.2 (--theory l1.2): the cost of the
// correction to jup365 is the difference.
void BM_L12ConfigurationStep(benchmark::State& state) {
  const ModernTheory theory(ModernTheory::Moons::L12);
  double dayCount = 36524.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theory.at(Instant{dayCount}));
    dayCount = 10.0 / 1440 + dayCount;
  }
}
BENCHMARK(BM_L12ConfigurationStep);

// The correction alone, the four moons' terms at one instant.
void BM_Jup365CorrectionFourMoons(benchmark::State& state) {
  double julianDay = 2451545.0;
  const galilean::modern::MoonState l12 = galilean::modern::l12Moon(1, julianDay);
  for (auto _ : state) {
    for (int moon = 1; moon <= 4; ++moon) {
      benchmark::DoNotOptimize(galilean::modern::correctedToJup365(moon, julianDay, l12));
    }
    julianDay += 10.0 / 1440;
  }
}
BENCHMARK(BM_Jup365CorrectionFourMoons);

// Instants 37 days apart: every call a cold start of the Earth's and
// Jupiter's interpolation (eight eraEpv00 and fourteen eraMoon98 calls for
// the Earth, ten VSOP87 calls for Jupiter).
void BM_ModernConfigurationCold(benchmark::State& state) {
  const ModernTheory theory;
  double dayCount = 36524.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theory.at(Instant{dayCount}));
    dayCount = 37.01 + dayCount;
  }
}
BENCHMARK(BM_ModernConfigurationCold);

// One moon at nearby instants, as an event finder refines a contact.
void BM_ModernOneMoon(benchmark::State& state) {
  const ModernTheory theory;
  double dayCount = 36524.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(theory.moonAt(Instant{dayCount}, 4));
    dayCount = 1.0 / 1440 + dayCount;
  }
}
BENCHMARK(BM_ModernOneMoon);

// The four satellites of L1.2 at one instant by each path of the series
// (0 scalar, 1 AVX2 with FMA, 2 AVX-512); a path the processor lacks is
// skipped.  The modern benchmarks above take the fastest path, unless
// GALILEAN_SERIES=scalar|avx2|avx512 names one.
void BM_L12FourMoons(benchmark::State& state) {
  const auto path = static_cast<galilean::modern::SeriesPath>(state.range(0));
  if (!galilean::modern::seriesPathSupported(path)) {
    state.SkipWithError("this processor lacks the path");
    return;
  }
  double julianDay = 2451545.0;
  for (auto _ : state) {
    for (int moon = 1; moon <= 4; ++moon) {
      benchmark::DoNotOptimize(galilean::modern::l12Moon(moon, julianDay, path));
    }
    julianDay += 10.0 / 1440;
  }
}
BENCHMARK(BM_L12FourMoons)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
