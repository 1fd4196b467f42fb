#include "observer/red_spot.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace galilean::observer {

namespace {

constexpr double kDaysPerMonth = 365.25 / 12;
// System II turns 870.27003539 degrees a day: a transit every 9 h 55 m 40.6 s
// less the drift of the spot.
constexpr double kSystemIIDegreesPerDay = 870.27003539;
constexpr double kMeridianToleranceDegrees = 1e-5;

double wrap360(double degrees) {
  const double w = std::fmod(degrees, 360.0);
  return w < 0 ? w + 360 : w;
}

double wrap180(double degrees) {
  const double w = wrap360(degrees);
  return w > 180 ? w - 360 : w;
}

}  // namespace

JupiterFace jupiterFace(const modern::ModernTheory& theory, theory::Instant t) {
  const modern::SkyGeometry g = theory.jupiterGeometry(t);
  const double d = g.julianDayTT - 2433282.5;
  const double centuries = d / 36525;
  // The pole of date, and Jupiter's direction referred to the mean equator
  // and equinox of date.
  const double alpha0 = (268.00 + 0.1061 * centuries) * ERFA_DD2R;
  const double delta0 = (64.50 - 0.0164 * centuries) * ERFA_DD2R;
  double precession[3][3];
  eraPmat06(ERFA_DJM0, g.julianDayTT - ERFA_DJM0, precession);
  double toJupiter[3] = {g.earthToJupiterAU.x, g.earthToJupiterAU.y, g.earthToJupiterAU.z};
  double ofDate[3];
  eraRxp(precession, toJupiter, ofDate);
  double alpha = 0, delta = 0;
  eraC2s(ofDate, &alpha, &delta);
  const double distance = eraPm(ofDate);

  const double sd0 = std::sin(delta0), cd0 = std::cos(delta0);
  const double sd = std::sin(delta), cd = std::cos(delta);
  const double ca = std::cos(alpha0 - alpha), sa = std::sin(alpha0 - alpha);
  JupiterFace face;
  face.earthLatitudeDegrees = std::asin(-sd0 * sd - cd0 * cd * ca) * ERFA_DR2D;
  face.poleAngleDegrees = wrap360(std::atan2(cd0 * sa, sd0 * cd - cd0 * sd * ca) * ERFA_DR2D);
  const double xi = std::atan2(sd0 * cd * ca - sd * cd0, cd * sa) * ERFA_DR2D;
  // The light time, 0.0057755183 days an AU, times System II's rate.
  double meridian = 16.838 + kSystemIIDegreesPerDay * d - xi - 5.02626 * distance;

  // The phase: half the phase angle's versine, towards the Sun's side.
  const modern::Vec3 sunToEarth = g.sunToJupiterAU - g.earthToJupiterAU;
  const double r = modern::norm(g.sunToJupiterAU), earthR = modern::norm(sunToEarth);
  const double correction = ERFA_DR2D *
                            (2 * r * distance + earthR * earthR - r * r - distance * distance) /
                            (4 * r * distance);
  // Heliocentric longitudes on the ecliptic of J2000 (the sign is all that matters).
  const double eps = 84381.406 * ERFA_DAS2R;
  const auto longitude = [eps](modern::Vec3 v) {
    return std::atan2(v.y * std::cos(eps) + v.z * std::sin(eps), v.x);
  };
  const double elongation = longitude(g.sunToJupiterAU) - longitude(sunToEarth);
  face.phaseCorrectionDegrees = std::sin(elongation) > 0 ? correction : -correction;
  meridian += face.phaseCorrectionDegrees;
  face.centralMeridianII = wrap360(meridian);
  return face;
}

double RedSpot::longitudeAt(theory::Instant t) const {
  return longitudeDegrees + driftDegreesPerMonth * (t.dayCount - epoch.dayCount) / kDaysPerMonth;
}

double redSpotHourAngle(const modern::ModernTheory& theory, const RedSpot& spot,
                        theory::Instant t) {
  return wrap180(spot.longitudeAt(t) - jupiterFace(theory, t).centralMeridianII);
}

std::vector<theory::Instant> redSpotTransits(const modern::ModernTheory& theory,
                                             const RedSpot& spot, theory::Instant from,
                                             theory::Instant to) {
  std::vector<theory::Instant> found;
  const double rate = kSystemIIDegreesPerDay - spot.driftDegreesPerMonth / kDaysPerMonth;
  // The meridian reaches the spot when the hour angle (spot - meridian)
  // comes down to zero: step from the next zero predicted by the rate.
  double t = from.dayCount + wrap360(redSpotHourAngle(theory, spot, from)) / rate;
  while (t < to.dayCount + 1) {
    // Newton's steps on the hour angle, which runs backwards at `rate`.
    for (int i = 0; i < 8; ++i) {
      const double h = redSpotHourAngle(theory, spot, {t});
      t += h / rate;
      if (std::fabs(h) < kMeridianToleranceDegrees) break;
    }
    if (t >= to.dayCount) break;
    if (t >= from.dayCount) found.push_back({t});
    t += 360 / rate;
  }
  return found;
}

}  // namespace galilean::observer
