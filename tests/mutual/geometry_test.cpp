// The geometry of discs and shadows from first principles.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "mutual/disc_geometry.h"

namespace {

using galilean::mutual::discOverlap;
using galilean::mutual::eclipsedLight;
using galilean::mutual::kSunRadiusKm;
using galilean::mutual::occultedLight;
using galilean::mutual::shadowCones;
using galilean::mutual::shadowOverlap;
using galilean::mutual::Type;

constexpr double kPi = std::numbers::pi;

// Target radius 3, front radius 2 (or 4): every case's area worked by hand.
// The partial one at separation 3: the lens of circles of radii 3 and 2 whose
// centres are 3 apart, 9 acos(7/9) + 4 acos(1/3) - sqrt(8 * 4 * 2 * 8) / 2.
TEST(DiscOverlap, AreaMagnitudeAndType) {
  struct Case {
    double target, front, separation;
    Type type;
    double magnitude, area;
  };
  const double lens = 9 * std::acos(7.0 / 9) + 4 * std::acos(1.0 / 3) - 0.5 * std::sqrt(512.0);
  const Case cases[] = {
      {3, 2, 5.0, Type::None, 0, 0},                 // touching from outside
      {3, 2, 7.5, Type::None, 0, 0},                 // apart
      {3, 2, 3.0, Type::Partial, 2.0 / 6, lens},     // covers [1, 3] of [-3, 3]
      {3, 2, 4.9, Type::Partial, 0.1 / 6, -1},       // a graze
      {3, 2, 1.0, Type::Annular, 2.0 / 3, 4 * kPi},  // inside, touching the limb
      {3, 2, 0.0, Type::Annular, 2.0 / 3, 4 * kPi},  // central
      {3, 4, 1.0, Type::Total, 1, 9 * kPi},          // covering, touching inside
      {3, 3, 0.0, Type::Total, 1, 9 * kPi},          // equal and central
      {3, 4, 1.5, Type::Partial, 5.5 / 6, -1},       // a larger front disc off centre
  };
  for (const Case& c : cases) {
    const auto o = discOverlap(c.target, c.front, c.separation);
    SCOPED_TRACE(testing::Message() << c.target << " " << c.front << " " << c.separation);
    EXPECT_EQ(o.type, c.type);
    EXPECT_NEAR(o.magnitude, c.magnitude, 1e-12);
    if (c.area >= 0) {
      EXPECT_NEAR(o.area, c.area, 1e-12);
    }
    // A uniform target loses the overlap's share of its light.
    EXPECT_NEAR(occultedLight(c.target, c.front, c.separation, 0), o.area / (9 * kPi), 1e-3);
  }
}

TEST(DiscOverlap, LimbDarkeningWeighsTheCentre) {
  // A small central front disc hides more of a limb-darkened target than of
  // a uniform one, a disc on the limb less.
  EXPECT_GT(occultedLight(3, 1, 0), occultedLight(3, 1, 0, 0) * 1.1);
  EXPECT_LT(occultedLight(3, 1, 2.8), occultedLight(3, 1, 2.8, 0) * 0.95);
}

// Callisto's shadow at 1,000,000 km behind it, the Sun 5.2 AU away: the
// cones' radii by similar triangles (to first order in the small angles).
TEST(ShadowCones, RadiiOfUmbraAndPenumbra) {
  const double sunKm = 5.2 * 149597870.7, casterKm = 2410.3, behindKm = 1e6;
  const auto c = shadowCones(casterKm, sunKm, behindKm);
  EXPECT_NEAR(c.umbraRadius, casterKm - behindKm * (kSunRadiusKm - casterKm) / sunKm, 0.5);
  EXPECT_NEAR(c.penumbraRadius, casterKm + behindKm * (kSunRadiusKm + casterKm) / sunKm, 0.5);
  // Beyond the umbra's apex the radius turns negative: the antumbra.
  const double apexKm = casterKm * sunKm / (kSunRadiusKm - casterKm);
  EXPECT_LT(shadowCones(casterKm, sunKm, 1.5 * apexKm).umbraRadius, 0);
}

// Io (radius 1821.5 km) in Europa's shadow 400,000 km behind it.
TEST(ShadowOverlap, UmbraPenumbraAndTheirLight) {
  const double sunKm = 5.2 * 149597870.7, casterKm = 1560.8, targetKm = 1821.5, behindKm = 4e5;
  const auto cones = shadowCones(casterKm, sunKm, behindKm);
  ASSERT_GT(cones.umbraRadius, 0);
  struct Case {
    double separationKm;
    Type type;
  };
  const double umbraTouch = cones.umbraRadius + targetKm;
  const double penumbraTouch = cones.penumbraRadius + targetKm;
  const Case cases[] = {
      {0, Type::Annular},                                     // umbra smaller than Io
      {0.5 * umbraTouch, Type::Partial},                      // umbra on part of Io
      {umbraTouch + 1, Type::Penumbral},                      // umbra just misses
      {0.5 * (umbraTouch + penumbraTouch), Type::Penumbral},  // penumbra only
      {penumbraTouch - 1, Type::Penumbral},                   // penumbra only grazes
      {penumbraTouch + 1, Type::None},
  };
  double lastDrop = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separationKm);
    const auto o = shadowOverlap(targetKm, cones, c.separationKm);
    EXPECT_EQ(o.type, c.type);
    // The light lost shrinks as the shadow moves off, and a grazing
    // penumbra dims Io hardly at all.
    const double drop = eclipsedLight(targetKm, casterKm, sunKm, behindKm, c.separationKm);
    EXPECT_LE(drop, lastDrop);
    EXPECT_GE(drop, 0);
    lastDrop = drop;
  }
  EXPECT_LT(eclipsedLight(targetKm, casterKm, sunKm, behindKm, penumbraTouch - 1), 1e-3);
  EXPECT_EQ(eclipsedLight(targetKm, casterKm, sunKm, behindKm, penumbraTouch + 1), 0);
  // Central: the umbra's disc black, the penumbral ring round it partly lit.
  const double umbraShare = cones.umbraRadius * cones.umbraRadius / (targetKm * targetKm);
  const double central = eclipsedLight(targetKm, casterKm, sunKm, behindKm, 0, 0);
  EXPECT_GT(central, umbraShare);
  EXPECT_LT(central, 1);
  // A target deep inside a wide umbra loses all its light.
  EXPECT_NEAR(eclipsedLight(100, casterKm, sunKm, 1e4, 0), 1, 1e-9);
}

}  // namespace
