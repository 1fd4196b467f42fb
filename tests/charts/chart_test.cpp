// The month's chart read back as pixels: each moon's curve where the theory
// puts the moon, east and west where the orientation says, dots where the
// moon is hidden.
#include <cmath>
#include <vector>

#include "charts_fixture.h"

namespace galilean::charts::testing {
namespace {

using galilean::testing::PngImage;

constexpr int kWidthPixels = 2000;

struct PixelMap {
  ChartFrame frame;
  double start;
  int days;
  // East is negative X; in the sky's orientation it lies on the left.
  double x(double X, double westSign) const {
    const double centre = (frame.plotLeft + frame.plotRight) / 2;
    return centre + westSign * X * (frame.plotRight - frame.plotLeft) / 2 / frame.halfWidthRadii;
  }
  double y(double dayCount) const {
    return frame.plotTop + (dayCount - start) / days * (frame.plotBottom - frame.plotTop);
  }
};

PixelMap pixelMap(const ChartRequest& r) { return {chartFrame(r), r.start.dayCount, r.days}; }

// Instants at which the moon is visible, off the planet and apart from the
// other moons, so that its colour at the point can be its own only.
std::vector<double> clearInstants(std::size_t moon, double start, int count) {
  std::vector<double> instants;
  for (double t = start + 0.3; instants.size() < static_cast<std::size_t>(count); t += 0.61) {
    const theory::Configuration c = classic().at(theory::Instant{t});
    bool clear = c.moon[moon].state == theory::state::kNone && std::fabs(c.moon[moon].X) > 2;
    for (std::size_t other = 1; other <= theory::kMoonCount; ++other) {
      if (other != moon && std::fabs(c.moon[other].X - c.moon[moon].X) < 2) clear = false;
    }
    if (clear) instants.push_back(t);
  }
  return instants;
}

TEST(Chart, EachCurvePassesThroughItsMoonsX) {
  ChartRequest r = january2024(Format::kPng);
  r.widthPixels = kWidthPixels;
  const PngImage image = decodePng(render(r));
  ASSERT_TRUE(image.ok()) << image.error;
  const PixelMap map = pixelMap(r);
  for (std::size_t moon = 1; moon <= theory::kMoonCount; ++moon) {
    for (double t : clearInstants(moon, r.start.dayCount, 6)) {
      const double X = classic().at(theory::Instant{t}).moon[moon].X;
      SCOPED_TRACE(::testing::Message() << "moon " << moon << " day " << t << " X " << X);
      // Within 6 pixels (1.8 points): past a gap in a dashed line.
      EXPECT_TRUE(moonColourNear(image, map.x(X, 1), map.y(t), moon, 6));
      EXPECT_FALSE(moonColourNear(image, map.x(-X, 1), map.y(t), moon, 3));
    }
  }
}

// 2024 January 16, 17:30 UT: Callisto is 25.7 radii east of the planet.
TEST(Chart, OrientationPutsEastWhereItSays) {
  const double t = kJanuary2024JulianDay - theory::kJulianDayOfDayCountZero + 15 + 17.5 / 24;
  ASSERT_LT(classic().at(theory::Instant{t}).moon[4].X, -25);
  const struct {
    Orientation orientation;
    bool eastLeft;
  } cases[] = {
      {Orientation::kSky, true}, {Orientation::kInverted, false}, {Orientation::kMirrored, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.orientation));
    ChartRequest r = january2024(Format::kPng, c.orientation);
    r.widthPixels = kWidthPixels;
    const PngImage image = decodePng(render(r));
    ASSERT_TRUE(image.ok()) << image.error;
    const PixelMap map = pixelMap(r);
    const int row = static_cast<int>(std::lround(map.y(t)));
    double sum = 0;
    int found = 0;
    for (int x = static_cast<int>(map.frame.plotLeft); x < map.frame.plotRight; ++x) {
      for (int y = row - 2; y <= row + 2; ++y) {
        if (isMoonColour(image, x, y, 4)) {
          sum += x;
          ++found;
        }
      }
    }
    ASSERT_GT(found, 0);
    const double fromCentre = sum / found - (map.frame.plotLeft + map.frame.plotRight) / 2;
    const double farOut = 0.85 * (map.frame.plotRight - map.frame.plotLeft) / 2;
    if (c.eastLeft) {
      EXPECT_LT(fromCentre, -farOut);
    } else {
      EXPECT_GT(fromCentre, farOut);
    }
  }
}

// The share of points of the moon's own path, sampled finely, that show its
// colour: a whole line shows it nearly everywhere, a dotted one in places.
double inkAlong(const PngImage& image, const PixelMap& map, std::size_t moon, double from,
                double to) {
  int inked = 0;
  constexpr int kPoints = 300;
  for (int i = 0; i < kPoints; ++i) {
    const double t = from + (to - from) * i / (kPoints - 1);
    const double X = classic().at(theory::Instant{t}).moon[moon].X;
    if (isMoonColour(image, static_cast<int>(std::lround(map.x(X, 1))),
                     static_cast<int>(std::lround(map.y(t))), moon)) {
      ++inked;
    }
  }
  return static_cast<double>(inked) / kPoints;
}

// A stretch of at least half an hour of a moon's path near the planet
// (|X| < 3) in which it is in sight or hidden throughout, with the other
// moons apart from it.
bool findStretch(std::size_t moon, bool hidden, double start, double& from, double& to) {
  constexpr double kMinute = 1.0 / 1440;
  const auto inStretch = [&](double t) {
    const theory::MoonConfiguration m = classic().at(theory::Instant{t}).moon[moon];
    const bool out = m.state == theory::state::kOccultation || m.state == theory::state::kEclipse ||
                     m.state == theory::state::kOccultationAndEclipse;
    return out == hidden && std::fabs(m.X) < 3;
  };
  for (double t = start; t < start + 31; t += kMinute) {
    if (!inStretch(t)) continue;
    from = t;
    while (inStretch(t + kMinute)) t += kMinute;
    to = t;
    bool clear = true;
    for (double u : {from, (from + to) / 2, to}) {
      const theory::Configuration c = classic().at(theory::Instant{u});
      for (std::size_t other = 1; other <= theory::kMoonCount; ++other) {
        if (other != moon && std::fabs(c.moon[other].X - c.moon[moon].X) < 2) clear = false;
      }
    }
    if (clear && to - from > 30 * kMinute) return true;
  }
  return false;
}

TEST(Chart, HiddenStretchesAreDotted) {
  ChartRequest r = january2024(Format::kPng);
  r.widthPixels = kWidthPixels;
  const PngImage image = decodePng(render(r));
  ASSERT_TRUE(image.ok()) << image.error;
  const PixelMap map = pixelMap(r);
  double from = 0;
  double to = 0;
  int hiddenStretches = 0;
  for (std::size_t moon = 1; moon <= theory::kMoonCount; ++moon) {
    SCOPED_TRACE(::testing::Message() << "moon " << moon);
    if (findStretch(moon, false, r.start.dayCount, from, to)) {
      EXPECT_GT(inkAlong(image, map, moon, from, to), 0.9) << "in sight from day " << from;
    }
    if (findStretch(moon, true, r.start.dayCount, from, to)) {
      ++hiddenStretches;
      const double hiddenInk = inkAlong(image, map, moon, from, to);
      EXPECT_GT(hiddenInk, 0.1) << "hidden from day " << from;
      EXPECT_LT(hiddenInk, 0.7) << "hidden from day " << from;
    }
  }
  EXPECT_GT(hiddenStretches, 0) << "no hidden stretch to look at";
}

}  // namespace
}  // namespace galilean::charts::testing
