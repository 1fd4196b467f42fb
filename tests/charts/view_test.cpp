// The view at an instant read back as pixels: the moons on the sides the
// orientation says, hidden moons hollow, shadows black on the disk.
#include <cmath>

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
