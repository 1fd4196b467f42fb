// The observer's night: a month of nights at Paris (twilights, Jupiter's
// rising, culmination and setting, the dark span), and a month of the Great
// Red Spot's transits.
#include <benchmark/benchmark.h>

#include "calendar/time_scales.h"
#include "modern/modern_theory.h"
#include "observer/night.h"
#include "observer/red_spot.h"

namespace {

using galilean::calendar::instantFromCalendar;
using galilean::theory::Instant;

void BM_NightsOfAMonth(benchmark::State& state) {
  const galilean::observer::Site paris{48.853, 2.349, 35};
  const Instant first = instantFromCalendar(2026, 12, 1, 11, 0);
  for (auto _ : state) {
    for (int night = 0; night < 30; ++night) {
      const Instant from{first.dayCount + night};
      const auto n = galilean::observer::nightAt(paris, from, {from.dayCount + 1}, {});
      benchmark::DoNotOptimize(n.jupiterMaxAltitudeDegrees);
    }
  }
}
BENCHMARK(BM_NightsOfAMonth)->Unit(benchmark::kMillisecond);

void BM_RedSpotTransitsOfAMonth(benchmark::State& state) {
  const galilean::modern::ModernTheory theory;
  const Instant from = instantFromCalendar(2026, 12, 1);
  for (auto _ : state) {
    const auto transits =
        galilean::observer::redSpotTransits(theory, {}, from, {from.dayCount + 30});
    benchmark::DoNotOptimize(transits.size());
  }
}
BENCHMARK(BM_RedSpotTransitsOfAMonth)->Unit(benchmark::kMillisecond);

}  // namespace
