// One year of every event (about 3,000) by the event finder, and the naive
// way on the same theory: every theory instant sampled a minute apart, each
// change of sign of a margin bisected to the same 0.05 s.  The naive
// benchmark reports the ratio of the two times.  The modern theory is the one
// the event tables use by default; the classic one is measured beside it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "classic/classic_theory.h"
#include "events/finder.h"
#include "modern/modern_theory.h"

namespace {

using namespace galilean;

constexpr double kFrom = 42368.5;  // 2016 January 1, 0h UT
constexpr double kYearDays = 365.25;

long finderYearOn(const theory::Theory& theory, events::Threads threads) {
  long events = 0;
  events::findEvents(
      theory, theory::Instant{kFrom}, theory::Instant{kFrom + kYearDays}, {},
      [&](const events::Event&) { ++events; }, threads);
  return events;
}

long finderYear(const theory::Theory& theory) { return finderYearOn(theory, events::Threads::One); }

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

template <typename TheoryType>
void BM_FinderOneYear(benchmark::State& state) {
  const TheoryType theory;
  long events = 0;
  for (auto _ : state) benchmark::DoNotOptimize(events = finderYear(theory));
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_FinderOneYear<modern::ModernTheory>)
    ->Name("BM_FinderOneYear/modern")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinderOneYear<classic::ClassicTheory>)
    ->Name("BM_FinderOneYear/classic")
    ->Unit(benchmark::kMillisecond);

// The same with each moon's two streams on threads of their own, the
// year's nodes prepared (after the first iteration, all computed).
template <typename TheoryType>
void BM_FinderOneYearOnThreads(benchmark::State& state) {
  const TheoryType theory;
  theory.prepare(theory::Instant{kFrom}, theory::Instant{kFrom + kYearDays});
  long events = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(events = finderYearOn(theory, events::Threads::PerStream));
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_FinderOneYearOnThreads<modern::ModernTheory>)
    ->Name("BM_FinderOneYearOnThreads/modern")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_FinderOneYearOnThreads<classic::ClassicTheory>)
    ->Name("BM_FinderOneYearOnThreads/classic")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The ratio takes the best of five finder runs, as the finder's own
// benchmark does by its many iterations.
template <typename TheoryType>
void BM_NaiveOneYear(benchmark::State& state) {
  const TheoryType theory;
  long events = 0;
  double naiveSeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(events = naiveYear(theory));
    naiveSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  double finderSeconds = secondsOf(finderYear, theory);
  for (int run = 1; run < 5; ++run)
    finderSeconds = std::min(finderSeconds, secondsOf(finderYear, theory));
  state.counters["events"] = static_cast<double>(events);
  state.counters["finder_speedup"] = naiveSeconds / finderSeconds;
}
BENCHMARK(BM_NaiveOneYear<modern::ModernTheory>)
    ->Name("BM_NaiveOneYear/modern")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_NaiveOneYear<classic::ClassicTheory>)
    ->Name("BM_NaiveOneYear/classic")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
