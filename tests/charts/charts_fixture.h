// What the chart and view tests share: the classic theory, the chart of 2024
// January in UT, pictures rendered into memory and read back as pixels.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "charts/charts.h"
#include "classic/classic_theory.h"
#include "support/png_read.h"

namespace galilean::charts::testing {

// Julian day of 2024 January 1, 0h UT.
constexpr double kJanuary2024JulianDay = 2460310.5;

inline const classic::ClassicTheory& classic() {
  static const classic::ClassicTheory theory;
  return theory;
}

inline ChartRequest january2024(Format format, Orientation orientation = Orientation::kSky) {
  ChartRequest r;
  r.start = theory::instantFromJulianDay(kJanuary2024JulianDay);
  r.days = 31;
  for (int day = 0; day <= r.days; ++day) {
    r.dayMarks.push_back({theory::instantFromJulianDay(kJanuary2024JulianDay + day),
                          "Jan " + std::to_string(day + 1)});
  }
  r.title = "January 2024";
  r.orientation = orientation;
  r.format = format;
  return r;
}

// 2024 January 16, 18:15 UT: Io and its shadow on the disk, Callisto 25.6
// radii east, Ganymede 10.5 radii west and 0.55 radii north.
inline ViewRequest viewOfJanuary16(Format format, Orientation orientation = Orientation::kSky) {
  ViewRequest r;
  r.instant = theory::instantFromJulianDay(kJanuary2024JulianDay + 15 + 18.25 / 24);
  r.caption = "2024-01-16 18:15 UT";
  r.jupiterRadiusArcsec = 20.8;
  r.orientation = orientation;
  r.format = format;
  return r;
}

inline std::string render(const ChartRequest& r) {
  std::ostringstream out;
  renderChart(classic(), r, out);
  return out.str();
}

inline std::string render(const ViewRequest& r) {
  std::ostringstream out;
  renderView(classic(), r, out);
  return out.str();
}

inline galilean::testing::PngImage decodePng(const std::string& bytes) {
  galilean::testing::PngImage image;
  std::FILE* file = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (!file) {
    image.error = "fmemopen failed";
    return image;
  }
  std::vector<png_bytep> rows;
  if (!galilean::testing::png_detail::decode(file, image, rows)) image.error = "not a PNG";
  std::fclose(file);
  return image;
}

// A pixel of a moon's colour: near the colour of its line or dot, whatever
// the anti-aliasing leaves of it at its core.
inline bool isMoonColour(const galilean::testing::PngImage& image, int x, int y, std::size_t moon) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return false;
  static constexpr std::array<std::array<int, 3>, 5> kColours{
      {{0, 0, 0}, {204, 38, 26}, {13, 77, 204}, {13, 128, 38}, {140, 51, 166}}};
  const auto p = image.at(x, y);
  int distance = 0;
  for (int c = 0; c < 3; ++c) distance += std::abs(int{p[c]} - kColours[moon][c]);
  return distance < 60;
}

inline bool moonColourNear(const galilean::testing::PngImage& image, double x, double y,
                           std::size_t moon, int radius) {
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (dx * dx + dy * dy <= radius * radius && isMoonColour(image, cx + dx, cy + dy, moon)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace galilean::charts::testing
