// Altitudes from ERFA against an independent low-precision computation:
// Keplerian mean elements of Jupiter and the Earth-Moon barycentre (E. M.
// Standish, "Approximate positions of the planets", JPL, table 1, 1800-2050),
// precession in longitude, mean sidereal time, and Saemundsson's refraction.
// Above the horizon they agree to a few hundredths of a degree.
#include "observer/sky_at_site.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace galilean::observer {
namespace {

constexpr double kRad = std::numbers::pi / 180;

struct Elements {
  double a, aDot, e, eDot, i, iDot, L, LDot, peri, periDot, node, nodeDot;
};
constexpr Elements kJupiter = {5.20288700,  -0.00011607, 0.04838624,   -0.00013253,
                               1.30439695,  -0.00183714, 34.39644051,  3034.74612775,
                               14.72847983, 0.21252668,  100.47390909, 0.20469106};
constexpr Elements kEarth = {
    1.00000261,   0.00000562,     0.01671123,   -0.00004392, -0.00001531, -0.01294668,
    100.46457166, 35999.37244981, 102.93768193, 0.32327364,  0,           0};

// Heliocentric ecliptic J2000 position (AU) at T Julian centuries from J2000.
void heliocentric(const Elements& k, double T, double out[3]) {
  const double a = k.a + k.aDot * T, e = k.e + k.eDot * T, I = (k.i + k.iDot * T) * kRad;
  const double L = k.L + k.LDot * T, peri = k.peri + k.periDot * T, node = k.node + k.nodeDot * T;
  const double omega = (peri - node) * kRad;
  const double M = std::remainder(L - peri, 360.0) * kRad;
  double E = M;
  for (int n = 0; n < 20; ++n) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
  const double x = a * (std::cos(E) - e), y = a * std::sqrt(1 - e * e) * std::sin(E);
  const double W = node * kRad;
  out[0] = (std::cos(omega) * std::cos(W) - std::sin(omega) * std::sin(W) * std::cos(I)) * x +
           (-std::sin(omega) * std::cos(W) - std::cos(omega) * std::sin(W) * std::cos(I)) * y;
  out[1] = (std::cos(omega) * std::sin(W) + std::sin(omega) * std::cos(W) * std::cos(I)) * x +
           (-std::sin(omega) * std::sin(W) + std::cos(omega) * std::cos(W) * std::cos(I)) * y;
  out[2] = std::sin(omega) * std::sin(I) * x + std::cos(omega) * std::sin(I) * y;
}

// Apparent altitude (degrees) of a geocentric ecliptic J2000 direction.
double altitude(const double g[3], double jdUT, const Site& site) {
  const double T = (jdUT - 2451545) / 36525;
  const double lambda = std::atan2(g[1], g[0]) + 1.3969713 * T * kRad;  // precession
  const double beta = std::atan2(g[2], std::hypot(g[0], g[1]));
  const double eps = (23.439291 - 0.0130042 * T) * kRad;
  const double ra = std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps),
                               std::cos(lambda));
  const double dec =
      std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  const double gmst = 280.46061837 + 360.98564736629 * (jdUT - 2451545);
  const double H = (gmst + site.longitudeDegrees) * kRad - ra;
  const double phi = site.latitudeDegrees * kRad;
  const double h =
      std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(H)) / kRad;
  if (h < -1) return h;
  return h + 1.02 / std::tan((h + 10.3 / (h + 5.11)) * kRad) / 60;  // Saemundsson
}

Altitudes independent(double jdUT, const Site& site) {
  const double T = (jdUT - 2451545) / 36525;
  double earth[3], jupiter[3];
  heliocentric(kEarth, T, earth);
  heliocentric(kJupiter, T, jupiter);
  const double toJupiter[3] = {jupiter[0] - earth[0], jupiter[1] - earth[1], jupiter[2] - earth[2]};
  const double toSun[3] = {-earth[0], -earth[1], -earth[2]};
  return {altitude(toJupiter, jdUT, site), altitude(toSun, jdUT, site)};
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

TEST(SkyAtSite, BeyondErfasCalendarNothing) {
  SkyAtSite sky({0, 0, 0});
  EXPECT_FALSE(sky.at(theory::instantFromJulianDay(-1e6)));
}

}  // namespace
}  // namespace galilean::observer
