// The view at an instant read back as pixels: the moons on the sides the
// orientation says, hidden moons hollow, shadows black on the disk.
#include <cmath>
#include <numbers>

#include "charts_fixture.h"

namespace galilean::charts::testing {
namespace {

using galilean::testing::PngImage;

struct Centroid {
  double x = 0, y = 0;
  int pixels = 0;
};

Centroid moonCentroid(const PngImage& image, std::size_t moon) {
  Centroid c;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (isMoonColour(image, x, y, moon)) {
        c.x += x;
        c.y += y;
        ++c.pixels;
      }
    }
  }
  if (c.pixels > 0) {
    c.x /= c.pixels;
    c.y /= c.pixels;
  }
  return c;
}

TEST(View, OrientationPutsEastAndNorthWhereItSays) {
  const theory::Configuration c = classic().at(viewOfJanuary16(Format::kPng).instant);
  ASSERT_LT(c.moon[4].X, -25);  // Callisto far east
  ASSERT_GT(c.moon[3].Y, 0.5);  // Ganymede north of the equator's line
  const struct {
    Orientation orientation;
    bool eastLeft;
    bool northUp;
  } cases[] = {{Orientation::kSky, true, true},
               {Orientation::kInverted, false, false},
               {Orientation::kMirrored, false, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.orientation));
    const ViewRequest r = viewOfJanuary16(Format::kPng, k.orientation);
    const PngImage image = decodePng(render(r));
    ASSERT_TRUE(image.ok()) << image.error;
    const ViewFrame frame = viewFrame(r);
    const Centroid callisto = moonCentroid(image, 4);
    const Centroid ganymede = moonCentroid(image, 3);
    ASSERT_GT(callisto.pixels, 20);
    ASSERT_GT(ganymede.pixels, 20);
    const double callistoOffset = (callisto.x - frame.centreX) / frame.unitsPerRadius;
    EXPECT_NEAR(std::fabs(callistoOffset), -c.moon[4].X, 0.2);
    EXPECT_EQ(callistoOffset < 0, k.eastLeft);
    const double ganymedeRise = (frame.centreY - ganymede.y) / frame.unitsPerRadius;
    EXPECT_NEAR(std::fabs(ganymedeRise), c.moon[3].Y, 0.2);
    EXPECT_EQ(ganymedeRise > 0, k.northUp);
  }
}

// The first minute of 2024 January at which Io is in the given state.
theory::Instant firstInstantOf(std::int16_t state) {
  const double start = kJanuary2024JulianDay - theory::kJulianDayOfDayCountZero;
  for (double t = start; t < start + 10; t += 1.0 / 1440) {
    // Ten minutes into it, well inside.
    const theory::Instant inside{t + 10.0 / 1440};
    if (classic().at(theory::Instant{t}).moon[1].state == state &&
        classic().at(inside).moon[1].state == state) {
      return inside;
    }
  }
  ADD_FAILURE() << "no state " << state << " for Io in 2024 January";
  return theory::Instant{start};
}

TEST(View, HiddenMoonsAreHollowAndShadowsBlack) {
  const struct {
    std::int16_t state;
    bool filled;
  } cases[] = {{theory::state::kNone, true},
               {theory::state::kTransit, true},
               {theory::state::kTransitAndShadow, true},
               {theory::state::kOccultation, false},
               {theory::state::kEclipse, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.state);
    ViewRequest r = viewOfJanuary16(Format::kPng);
    r.instant = firstInstantOf(k.state);
    const theory::MoonConfiguration io = classic().at(r.instant).moon[1];
    ASSERT_EQ(io.state, k.state);
    const PngImage image = decodePng(render(r));
    ASSERT_TRUE(image.ok()) << image.error;
    const ViewFrame f = viewFrame(r);
    const double x = f.centreX + io.X * f.unitsPerRadius;
    const double y = f.centreY - io.Y * f.unitsPerRadius;
    EXPECT_EQ(
        isMoonColour(image, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), 1),
        k.filled);
    EXPECT_TRUE(moonColourNear(image, x, y, 1, 7));  // the dot or its ring
    if (k.state == theory::state::kTransitAndShadow) {
      const auto p =
          image.at(static_cast<int>(std::lround(f.centreX + io.shadowX * f.unitsPerRadius)),
                   static_cast<int>(std::lround(f.centreY - io.shadowY * f.unitsPerRadius)));
      EXPECT_LT(p[0] + p[1] + p[2], 60);
    }
  }
}

}  // namespace
}  // namespace galilean::charts::testing

namespace galilean::charts::testing {
namespace {

// The belts' direction on the picture (degrees, anticlockwise from the
// picture's right), from the second moments of their pixels.
double beltAngleDegrees(const PngImage& image, const ViewFrame& frame) {
  double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, n = 0;
  const int reach = static_cast<int>(frame.unitsPerRadius * 1.2);
  for (int y = static_cast<int>(frame.centreY) - reach; y <= frame.centreY + reach; ++y) {
    for (int x = static_cast<int>(frame.centreX) - reach; x <= frame.centreX + reach; ++x) {
      const auto p = image.at(x, y);
      // The belts' brown (0.66, 0.53, 0.38), not the zone's cream nor the limb.
      if (std::abs(p[0] - 168) < 12 && std::abs(p[1] - 135) < 12 && std::abs(p[2] - 97) < 12) {
        const double u = x - frame.centreX, v = frame.centreY - y;
        sx += u, sy += v, sxx += u * u, syy += v * v, sxy += u * v, n += 1;
      }
    }
  }
  if (n < 50) return NAN;
  const double cxx = sxx / n - sx * sx / n / n, cyy = syy / n - sy * sy / n / n,
               cxy = sxy / n - sx * sy / n / n;
  return 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180 / std::numbers::pi;
}

// North up is the sky's north: the belts turn by the pole's position angle
// (east of north, so anticlockwise with east on the left), and each moon
// stands where its offsets, turned the same way, put it.
TEST(View, ThePoleAngleTurnsTheBeltsAndTheMoons) {
  // An hour of January 16 with no moon or shadow near the disk to hide a belt.
  ViewRequest base = viewOfJanuary16(Format::kPng);
  theory::Configuration c = classic().at(base.instant);
  const auto clear = [](const theory::Configuration& k) {
    for (std::size_t m = 1; m <= theory::kMoonCount; ++m) {
      if (std::hypot(k.moon[m].X, k.moon[m].Y) < 1.6 ||
          std::hypot(k.moon[m].shadowX, k.moon[m].shadowY) < 1.6)
        return false;
    }
    return true;
  };
  while (!clear(c)) {
    base.instant.dayCount += 1.0 / 24;
    c = classic().at(base.instant);
  }
  const struct {
    Orientation orientation;
    double pole;
    double beltAngle;  // on the picture
  } cases[] = {{Orientation::kSky, 0, 0},
               {Orientation::kSky, 22, 22},
               {Orientation::kSky, -15, -15},
               {Orientation::kMirrored, 22, -22},
               {Orientation::kInverted, 22, 22}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.pole) + " " + std::to_string(static_cast<int>(k.orientation)));
    ViewRequest r = base;
    r.orientation = k.orientation;
    r.poleAngleDegrees = k.pole;
    r.width = 2400;  // a planet large enough to measure its belts' slant
    const PngImage image = decodePng(render(r));
    ASSERT_TRUE(image.ok()) << image.error;
    const ViewFrame frame = viewFrame(r);
    EXPECT_NEAR(beltAngleDegrees(image, frame), k.beltAngle, 1.5);
    // Callisto, far from everything: its offsets turned by the angle.
    const double p = k.pole * std::numbers::pi / 180;
    const double west = c.moon[4].X * std::cos(p) - c.moon[4].Y * std::sin(p);
    const double north = c.moon[4].X * std::sin(p) + c.moon[4].Y * std::cos(p);
    const Centroid callisto = moonCentroid(image, 4);
    ASSERT_GT(callisto.pixels, 20);
    const double westSign = k.orientation == Orientation::kSky ? 1 : -1;
    const double northSign = k.orientation == Orientation::kInverted ? -1 : 1;
    // In arcseconds on the sky, as the scale bar counts them: within 3".
    const double arcsecPerPixel = r.jupiterRadiusArcsec / frame.unitsPerRadius;
    EXPECT_NEAR((callisto.x - frame.centreX) * arcsecPerPixel,
                westSign * west * r.jupiterRadiusArcsec, 3);
    EXPECT_NEAR((frame.centreY - callisto.y) * arcsecPerPixel,
                northSign * north * r.jupiterRadiusArcsec, 3);
  }
}

// Zoomed on the disk the moons are to scale and where their offsets put
// them: Io in transit on the disk (2024 January 16, 18:15 UT) drawn at its
// offset, as large as its 1822 km.
TEST(View, ZoomedOnTheDiskTheMoonsAreToScaleWhereTheyAre) {
  ViewRequest r = viewOfJanuary16(Format::kPng);
  r.zoomDisk = true;
  r.width = 2000;
  const theory::Configuration c = classic().at(r.instant);
  ASSERT_LT(std::hypot(c.moon[1].X, c.moon[1].Y), 1.0);  // Io on the disk
  const PngImage image = decodePng(render(r));
  ASSERT_TRUE(image.ok()) << image.error;
  const ViewFrame frame = viewFrame(r);
  EXPECT_NEAR(frame.unitsPerRadius, 200, 1e-9);  // ten radii across 2000 pixels
  const Centroid io = moonCentroid(image, 1);
  ASSERT_GT(io.pixels, 0);
  EXPECT_NEAR((io.x - frame.centreX) / frame.unitsPerRadius, c.moon[1].X, 0.01);
  EXPECT_NEAR((frame.centreY - io.y) / frame.unitsPerRadius, c.moon[1].Y, 0.01);
  // Its disk: radius 0.02548 of Jupiter's, 5.1 pixels here, its fill inside the outline.
  const double radius = 0.02548 * frame.unitsPerRadius;
  EXPECT_NEAR(io.pixels, std::numbers::pi * radius * radius,
              0.5 * std::numbers::pi * radius * radius);
  // The wide view draws Io as a mark far larger than its size.
  r.zoomDisk = false;
  const PngImage wide = decodePng(render(r));
  EXPECT_GT(moonCentroid(wide, 1).pixels, 0);
}

}  // namespace
}  // namespace galilean::charts::testing
