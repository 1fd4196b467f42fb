// A month's chart with each theory, sampled and drawn into memory in each
// format (the PNG at 150 dots per inch on A4), one view, and the whole
// process of a view as SVG with and without the pictures' font cache.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// `galilean view --format svg` as a process, its settings folder empty.
// Argument: 0 without the font cache (its folder cannot be made: fontconfig
// reads its configuration on every run), 1 with the cache filled by a first
// run.
void BM_ViewAsSvgProcess(benchmark::State& state) {
  char folder[] = "/tmp/galilean-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::filesystem::path dir = folder;
  std::ofstream(dir / "not-a-folder").put('\n');
  const std::string cache =
      state.range(0) == 1 ? (dir / "cache").string() : (dir / "not-a-folder").string();
  std::vector<std::string> env = {"XDG_CACHE_HOME=" + cache,
                                  "XDG_CONFIG_HOME=" + (dir / "config").string()};
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("XDG_CACHE_HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0) {
      env.push_back(entry);
    }
  }
  std::vector<std::string> args = {GALILEAN_BINARY, "view", "--at",     "2027-01-01T00:00Z",
                                   "--format",      "svg",  "--output", "/dev/null"};
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto run = [&] {
    pid_t pid = 0;
    int status = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0 ||
        ::waitpid(pid, &status, 0) != pid || status != 0) {
      state.SkipWithError("galilean view failed");
      return false;
    }
    return true;
  };
  if (run()) {
    for (auto _ : state) {
      if (!run()) break;
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ViewAsSvgProcess)
    ->ArgName("cache")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
