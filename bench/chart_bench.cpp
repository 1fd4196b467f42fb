// A month's chart with each theory, sampled and drawn into memory in each
// format (the PNG at 150 dots per inch on A4), and one view.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "charts/charts.h"
#include "classic/classic_theory.h"
#include "modern/modern_theory.h"

namespace {

using namespace galilean;

// Julian day of 2024 January 1, 0h UT.
constexpr double kJanuary2024JulianDay = 2460310.5;

charts::ChartRequest january2024(charts::Format format) {
  charts::ChartRequest r;
  r.start = theory::instantFromJulianDay(kJanuary2024JulianDay);
  r.days = 31;
  for (int day = 0; day <= r.days; ++day) {
    r.dayMarks.push_back({theory::instantFromJulianDay(kJanuary2024JulianDay + day),
                          "Jan " + std::to_string(day + 1)});
  }
  r.title = "January 2024";
  r.format = format;
  r.widthPixels = 1240;
  return r;
}

// Argument 1: 0 the classic theory, 1 the modern one.
void BM_MonthChart(benchmark::State& state) {
  const classic::ClassicTheory classic;
  const modern::ModernTheory modern;
  const theory::Theory& theory =
      state.range(1) == 0 ? static_cast<const theory::Theory&>(classic) : modern;
  const charts::ChartRequest request = january2024(static_cast<charts::Format>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::ostringstream out;
    charts::renderChart(theory, request, out);
    bytes = out.str().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MonthChart)
    ->ArgNames({"format", "modern"})
    ->ArgsProduct({{static_cast<int>(charts::Format::kSvg), static_cast<int>(charts::Format::kPdf),
                    static_cast<int>(charts::Format::kPng)},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond);

void BM_View(benchmark::State& state) {
  const classic::ClassicTheory classic;
  charts::ViewRequest request;
  request.instant = theory::instantFromJulianDay(kJanuary2024JulianDay + 15 + 18.25 / 24);
  request.caption = "2024-01-16 18:15 UT";
  request.jupiterRadiusArcsec = 20.8;
  request.format = charts::Format::kPng;
  for (auto _ : state) {
    std::ostringstream out;
    charts::renderView(classic, request, out);
    benchmark::DoNotOptimize(out.str().size());
  }
}
BENCHMARK(BM_View)->Unit(benchmark::kMillisecond);

}  // namespace
