#include "observer/apparent.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace galilean::observer {

namespace {

constexpr double kArcsecondsPerRadian = 180 * 3600 / ERFA_DPI;

// The apparent direction of a ray from the observer (AU, ICRS axes): the
// Sun's light deflection and the stellar aberration of the observer's
// motion (ERFA's astrometry parameters), then onto the true equator and
// equinox of date.  Right ascension and declination in radians.
void apparent(eraASTROM astrom, double pnm[3][3], modern::Vec3 ray, double& ra, double& dec) {
  double p[3] = {ray.x, ray.y, ray.z}, u[3], deflected[3], aberrated[3], ofDate[3];
  double r = 0;
  eraPn(p, &r, u);
  eraLdsun(u, astrom.eh, astrom.em, deflected);
  eraAb(deflected, astrom.v, astrom.em, astrom.bm1, aberrated);
  eraRxp(pnm, aberrated, ofDate);
  eraC2s(ofDate, &ra, &dec);
  ra = eraAnp(ra);
}

// ERFA's astrometry parameters for the observer, and the observer's place
// from the Earth's centre (AU).
modern::Vec3 observerAt(const std::optional<Site>& site, theory::Instant t, double tt1, double tt2,
                        eraASTROM& astrom) {
  if (!site) {
    eraApcg13(tt1, tt2, &astrom);
    return {};
  }
  double eo = 0;
  const double utc2 = theory::julianDayUT(t) - ERFA_DJ00;
  eraApco13(ERFA_DJ00, utc2, 0, site->longitudeDegrees * ERFA_DD2R,
            site->latitudeDegrees * ERFA_DD2R, site->heightMetres, 0, 0, 0, 0, 0, 0, &astrom, &eo);
  double heliocentric[2][3], barycentric[2][3];
  eraEpv00(tt1, tt2, heliocentric, barycentric);
  return {astrom.eb[0] - barycentric[0][0], astrom.eb[1] - barycentric[0][1],
          astrom.eb[2] - barycentric[0][2]};
}

}  // namespace

ApparentPlaces apparentPlaces(const modern::ModernTheory& theory, const std::optional<Site>& site,
                              theory::Instant t) {
  const modern::SkyGeometry g = theory.geometry(t);
  const double tt1 = ERFA_DJ00, tt2 = g.julianDayTT - ERFA_DJ00;
  eraASTROM astrom;
  const modern::Vec3 observer = observerAt(site, t, tt1, tt2, astrom);
  double pnm[3][3];
  eraPnm06a(tt1, tt2, pnm);
  ApparentPlaces places;
  double& raJ = places.jupiterRaRadians;
  double& decJ = places.jupiterDecRadians;
  apparent(astrom, pnm, g.earthToJupiterAU - observer, raJ, decJ);
  // The pole's position angle, of date, and the planet's equatorial
  // diameter as seen.
  double pole[3] = {g.jupiterPole.x, g.jupiterPole.y, g.jupiterPole.z}, poleOfDate[3];
  eraRxp(pnm, pole, poleOfDate);
  double raP = 0, decP = 0;
  eraC2s(poleOfDate, &raP, &decP);
  places.poleAngleRadians = eraAnp(std::atan2(
      std::cos(decP) * std::sin(raP - raJ),
      std::sin(decP) * std::cos(decJ) - std::cos(decP) * std::sin(decJ) * std::cos(raP - raJ)));
  const double distanceKm =
      modern::norm(g.earthToJupiterAU - observer) * modern::kAstronomicalUnitKm;
  places.jupiterDiameterArcsec =
      2 * std::atan(modern::kJupiterEquatorialRadiusKm / distanceKm) * kArcsecondsPerRadian;
  for (std::size_t m = 1; m <= theory::kMoonCount; ++m) {
    ApparentPlaces::Moon& moon = places.moon[m];
    apparent(astrom, pnm, g.earthToJupiterAU + g.moon[m].relativeAU - observer, moon.raRadians,
             moon.decRadians);
    moon.xArcsec = eraAnpm(moon.raRadians - raJ) * std::cos(decJ) * kArcsecondsPerRadian;
    moon.yArcsec = (moon.decRadians - decJ) * kArcsecondsPerRadian;
  }
  return places;
}

}  // namespace galilean::observer
