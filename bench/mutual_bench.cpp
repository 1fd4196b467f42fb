// A whole year of a season of mutual events, occultations and eclipses of
// every pair, hidden ones included.
#include <benchmark/benchmark.h>

#include "calendar/time_scales.h"
#include "modern/modern_theory.h"
#include "mutual/finder.h"

namespace {

using galilean::calendar::instantFromCalendar;
using galilean::modern::ModernTheory;
using galilean::mutual::MutualFinder;
using galilean::theory::Instant;

// Argument 0: the one scan; otherwise the span's pieces on threads, the
// year's nodes prepared (after the first iteration, all computed).
void BM_MutualSeasonYear(benchmark::State& state) {
  const ModernTheory theory;
  const Instant from = instantFromCalendar(2026, 7, 1);
  const Instant to = instantFromCalendar(2027, 7, 1);
  const auto pieceSteps = static_cast<std::size_t>(state.range(0));
  if (pieceSteps > 0) theory.prepare(from, to);
  std::int64_t events = 0;
  for (auto _ : state) {
    MutualFinder finder(theory, from, to, {}, pieceSteps);
    while (const auto e = finder.next()) {
      benchmark::DoNotOptimize(e->lightDrop);
      ++events;
    }
  }
  state.counters["events"] =
      benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MutualSeasonYear)
    ->ArgName("pieceSteps")
    ->Arg(0)
    ->Arg(MutualFinder::kPieceSteps)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
