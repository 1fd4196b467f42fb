// Altitudes from ERFA against an independent low-precision computation.
#include "observer/sky_at_site.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "support/low_precision_sky.h"

namespace galilean::observer {
namespace {

Altitudes independent(double jdUT, const Site& site) {
  const auto a =
      galilean::testing::sky::independent(jdUT, {site.latitudeDegrees, site.longitudeDegrees});
  return {a.jupiterDegrees, a.sunDegrees};
}

TEST(SkyAtSite, AltitudesAgreeWithAnIndependentComputation) {
  struct Case {
    Site site;
    double jdUT;
  } cases[] = {
      {{48.85, 2.35, 35}, 2457388.5},      // Paris, 2016 January 1, 0h: Jupiter rising
      {{48.85, 2.35, 35}, 2457388.75},     // the same morning, 6h
      {{-33.87, 151.21, 50}, 2457400.6},   // Sydney
      {{40.0, -105.0, 1650}, 2461400.25},  // Colorado, 2027
      {{78.2, 15.6, 10}, 2461580.0},       // Svalbard, midsummer 2027
      {{0, 0, 0}, 2451545.0},              // J2000
      {{-70, -60, 0}, 2424000.3},          // Antarctica, 1924
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jdUT);
    SkyAtSite sky(c.site);
    const auto got = sky.at(theory::instantFromJulianDay(c.jdUT));
    ASSERT_TRUE(got);
    const Altitudes want = independent(c.jdUT, c.site);
    // Below the horizon ERFA still refracts (as at 83 degrees from the
    // zenith), the independent computation does not.
    auto tolerance = [](double h) { return h > 0 ? 0.05 : 0.3; };
    EXPECT_NEAR(got->jupiterDegrees, want.jupiterDegrees, tolerance(want.jupiterDegrees));
    EXPECT_NEAR(got->sunDegrees, want.sunDegrees, tolerance(want.sunDegrees));
  }
}

TEST(SkyAtSite, OneDayCachedOrNotGivesTheSameAltitudes) {
  const Site site{48.85, 2.35, 35};
  SkyAtSite walking(site);
  for (double hour = 0; hour < 24; hour += 2.5) {
    const double jd = 2457388.5 + hour / 24;
    SkyAtSite fresh(site);
    const auto a = walking.at(theory::instantFromJulianDay(jd));
    const auto b = fresh.at(theory::instantFromJulianDay(jd));
    ASSERT_TRUE(a && b);
    EXPECT_DOUBLE_EQ(a->jupiterDegrees, b->jupiterDegrees);
  }
}

// Both refractions at once are the altitudes each site's own object gives,
// to the bit, whichever was asked for first that day.
TEST(SkyAtSite, BothAtOnceAreEachAlone) {
  const Site site{-33.87, 151.21, 50};
  SkyAtSite both(site), observed(site), geometric(site, Refraction::None);
  for (double hour = 0; hour < 48; hour += 3.7) {
    const theory::Instant t = theory::instantFromJulianDay(2461400.5 + hour / 24);
    const auto b = both.both(t);
    const auto o = observed.at(t);
    const auto g = geometric.at(t);
    ASSERT_TRUE(b && o && g);
    EXPECT_EQ(b->observed.jupiterDegrees, o->jupiterDegrees) << hour;
    EXPECT_EQ(b->observed.sunDegrees, o->sunDegrees) << hour;
    EXPECT_EQ(b->geometric.jupiterDegrees, g->jupiterDegrees) << hour;
    EXPECT_EQ(b->geometric.sunDegrees, g->sunDegrees) << hour;
    EXPECT_EQ(both.at(t, Refraction::None)->sunDegrees, g->sunDegrees) << hour;
    EXPECT_NE(b->observed.sunDegrees, b->geometric.sunDegrees) << hour;
  }
}

TEST(SkyAtSite, BeyondErfasCalendarNothing) {
  SkyAtSite sky({0, 0, 0});
  EXPECT_FALSE(sky.at(theory::instantFromJulianDay(-1e6)));
}

}  // namespace
}  // namespace galilean::observer
