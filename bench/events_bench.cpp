// One year of every event (about 2,400) by the event finder, and the naive
// way on the same theory: every theory instant sampled a minute apart, each
// change of sign of a margin bisected to the same 0.05 s.  The naive
// benchmark reports the ratio of the two times.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "ephemeris/classic_theory.h"
#include "events/finder.h"

namespace {

using namespace galilean;

// The theory measured.  The modern theory, once built in, is the one the
// speed goal is for: return it here.
std::unique_ptr<theory::Theory> benchmarkTheory() {
  return std::make_unique<ephemeris::ClassicTheory>();
}

constexpr double kFrom = 42368.5;  // 2016 January 1, 0h UT
constexpr double kYearDays = 365.25;

long finderYear(const theory::Theory& theory) {
  long events = 0;
  events::findEvents(theory, theory::Instant{kFrom}, theory::Instant{kFrom + kYearDays}, {},
                     [&](const events::Event&) { ++events; });
  return events;
}

long naiveYear(const theory::Theory& theory) {
  constexpr double step = 1.0 / 1440;
  long events = 0;
  theory::Configuration previous = theory.at(theory::Instant{kFrom});
  for (double t = kFrom + step; t < kFrom + kYearDays; t += step) {
    const theory::Configuration now = theory.at(theory::Instant{t});
    for (std::size_t m = 1; m <= theory::kMoonCount; ++m) {
      for (std::size_t k = 0; k < events::kKindCount; ++k) {
        const auto kind = static_cast<events::Kind>(k);
        const bool was = events::marginOf(previous.moon[m], kind) < 0;
        if (was == (events::marginOf(now.moon[m], kind) < 0)) continue;
        double lo = t - step, hi = t;
        while (hi - lo > 0.05 / 86400) {
          const double mid = 0.5 * (lo + hi);
          const bool on = events::marginOf(theory.at(theory::Instant{mid}).moon[m], kind) < 0;
          (on == was ? lo : hi) = mid;
        }
        ++events;
      }
    }
    previous = now;
  }
  return events;
}

double secondsOf(long (*f)(const theory::Theory&), const theory::Theory& theory) {
  const auto start = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(f(theory));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FinderOneYear(benchmark::State& state) {
  const auto theory = benchmarkTheory();
  long events = 0;
  for (auto _ : state) benchmark::DoNotOptimize(events = finderYear(*theory));
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_FinderOneYear)->Unit(benchmark::kMillisecond);

void BM_NaiveOneYear(benchmark::State& state) {
  const auto theory = benchmarkTheory();
  long events = 0;
  for (auto _ : state) benchmark::DoNotOptimize(events = naiveYear(*theory));
  state.counters["events"] = static_cast<double>(events);
  state.counters["finder_speedup"] = secondsOf(naiveYear, *theory) / secondsOf(finderYear, *theory);
}
BENCHMARK(BM_NaiveOneYear)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
