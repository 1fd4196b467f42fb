// Draws the README's pictures with the charts library and the classic
// theory: the chart of 2024 January in Universal Time, and the view of 2024
// January 16 at 18:15 UT, when Io and its shadow cross the disk.
//   docs_pictures DIRECTORY   writes DIRECTORY/chart.png and DIRECTORY/view.png
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "charts/charts.h"
#include "ephemeris/classic_theory.h"

namespace {

using namespace galilean;

// Julian day of 2024 January 1, 0h UT.
constexpr double kJanuary2024JulianDay = 2460310.5;

bool write(const std::filesystem::path& path, auto render) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  try {
    render(out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "docs_pictures: %s: %s\n", path.c_str(), e.what());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: docs_pictures DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path directory = argv[1];
  const ephemeris::ClassicTheory classic;

  static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  charts::ChartRequest chart;
  chart.start = theory::instantFromJulianDay(kJanuary2024JulianDay);
  chart.days = 31;
  for (int day = 0; day <= chart.days; ++day) {
    const double julianDay = kJanuary2024JulianDay + day;
    // Julian day 0.5 past a whole number is 0h; the week day follows from it.
    const auto weekday = static_cast<long>(std::floor(julianDay + 1.5)) % 7;
    const std::string label = day < chart.days
                                  ? std::string(kWeekdays[weekday]) + " " + std::to_string(day + 1)
                                  : "Feb 1";
    chart.dayMarks.push_back({theory::instantFromJulianDay(julianDay), label});
  }
  chart.title = "Jupiter's Galilean moons, January 2024 (UT)";
  chart.format = charts::Format::kPng;
  chart.widthPixels = 1240;

  charts::ViewRequest view;
  view.instant = theory::instantFromJulianDay(kJanuary2024JulianDay + 15 + 18.25 / 24);
  ephemeris::PlanetGeometry planet;
  ephemeris::SatelliteState satellites;
  classic.at(view.instant, planet, satellites);
  view.jupiterRadiusArcsec = charts::apparentEquatorialRadiusArcsec(planet.delta);
  view.caption = "2024-01-16 18:15 UT";
  view.format = charts::Format::kPng;
  view.width = 1200;

  const bool ok = write(directory / "chart.png",
                        [&](std::ostream& out) { charts::renderChart(classic, chart, out); }) &&
                  write(directory / "view.png",
                        [&](std::ostream& out) { charts::renderView(classic, view, out); });
  return ok ? 0 : 1;
}
