#include "observer/sky_at_site.h"

#include <erfa.h>
#include <erfam.h>

#include <array>
#include <cmath>

#include "calendar/time_scales.h"
#include "modern/modern_theory.h"

namespace galilean::observer {

namespace {

constexpr double kDegreesPerRadian = 180.0 / ERFA_DPI;

// A standard atmosphere: sea-level pressure scaled to the site's height as
// ERFA's documentation suggests (scale height 29.3 m/K times 288 K), 15 C,
// half saturated, refraction for visual light (0.55 micrometres).  Real
// weather changes refraction by a few per cent, a few seconds of arc at the
// altitudes that decide visibility.
double pressureHectopascals(double heightMetres) {
  return 1013.25 * std::exp(-heightMetres / (29.3 * 288.0));
}
constexpr double kTemperatureCelsius = 15;
constexpr double kRelativeHumidity = 0.5;
constexpr double kWavelengthMicrometres = 0.55;

double observedAltitudeDegrees(double direction[3], eraASTROM* astrom) {
  double ra = 0, dec = 0;
  eraC2s(direction, &ra, &dec);
  double ri = 0, di = 0;
  // A body at infinity in the given direction: aberration and light bending
  // apply; the parallax of Jupiter (under 2") and of the Sun (9") do not matter
  // for visibility.
  eraAtciq(eraAnp(ra), dec, 0, 0, 0, 0, astrom, &ri, &di);
  double azimuth = 0, zenithDistance = 0, hourAngle = 0, declination = 0, rightAscension = 0;
  eraAtioq(ri, di, astrom, &azimuth, &zenithDistance, &hourAngle, &declination, &rightAscension);
  return 90 - zenithDistance * kDegreesPerRadian;
}

}  // namespace

struct SkyAtSite::Cache {
  double day = NAN;  // the UT day (whole dayCount) the astrometry is for
  double ttMinusUtDays = 0;
  // Through a standard atmosphere, and without one: the same but for the
  // refraction constants.
  std::array<eraASTROM, 2> astrom{};  // [Refraction]
};

// Jupiter's and the Sun's directions from the site's Earth at an instant,
// and the astrometry for it.
struct SkyAtSite::Directions {
  double toJupiter[3];
  double toSun[3];
};

SkyAtSite::SkyAtSite(const Site& site, Refraction refraction)
    : site_(site), refraction_(refraction), cache_(new Cache) {}
SkyAtSite::~SkyAtSite() { delete cache_; }

std::optional<SkyAtSite::Directions> SkyAtSite::directionsAt(theory::Instant ut) {
  const double ut1 = theory::kJulianDayOfDayCountZero;
  if (theory::julianDayUT(ut) < 0) return std::nullopt;
  const double day = std::floor(ut.dayCount);
  if (cache_->day != day) {
    // UT is taken as UT1 (Delta UT1 = 0, under a second: a few seconds of arc
    // of the Earth's rotation); TT - UT is the program's one rule.  What
    // eraApco13 does from UTC, with that TT.
    const double tt = day + calendar::ttMinusUtSeconds(theory::Instant{day}) / ERFA_DAYSEC;
    double earthHeliocentric[2][3], earthBarycentric[2][3];
    eraEpv00(ut1, tt, earthHeliocentric, earthBarycentric);
    double bpn[3][3], x = 0, y = 0;
    eraPnm06a(ut1, tt, bpn);
    eraBpn2xy(bpn, &x, &y);
    const double s = eraS06(ut1, tt, x, y);
    for (const Refraction r : {Refraction::Standard, Refraction::None}) {
      double refractionA = 0, refractionB = 0;
      eraRefco(r == Refraction::None ? 0 : pressureHectopascals(site_.heightMetres),
               kTemperatureCelsius, kRelativeHumidity, kWavelengthMicrometres, &refractionA,
               &refractionB);
      eraApco(ut1, tt, earthBarycentric, earthHeliocentric[0], x, y, s, eraEra00(ut1, day),
              site_.longitudeDegrees / kDegreesPerRadian, site_.latitudeDegrees / kDegreesPerRadian,
              site_.heightMetres, 0, 0, eraSp00(ut1, tt), refractionA, refractionB,
              &cache_->astrom[static_cast<std::size_t>(r)]);
    }
    cache_->ttMinusUtDays = tt - day;
    cache_->day = day;
  }
  for (eraASTROM& astrom : cache_->astrom) eraAper13(ut1, ut.dayCount, &astrom);
  const double tt2 = ut.dayCount + cache_->ttMinusUtDays;

  // The Earth as the modern theory interpolates it between eraEpv00's nodes
  // (within a kilometre of eraEpv00, a thousandth of a second of arc of the
  // Sun), for a fraction of its cost: a night's rising, setting and twilight
  // and a table's visibility ask for thousands of instants.
  const modern::Vec3 e = modern::earthHeliocentricAU(ut1 - ERFA_DJ00 + tt2);
  double earth[3] = {e.x, e.y, e.z};
  // Jupiter where it was when the light left it (two iterations: the light
  // time, about 45 minutes, is then right to well under a second).
  Directions d{};
  double lightTimeDays = 0;
  for (int iteration = 0; iteration < 3; ++iteration) {
    const modern::Vec3 j = modern::jupiterHeliocentricAU(ut1 - ERFA_DJ00 + tt2 - lightTimeDays);
    double jupiter[3] = {j.x, j.y, j.z};
    eraPmp(jupiter, earth, d.toJupiter);
    lightTimeDays = eraPm(d.toJupiter) * ERFA_DAU / ERFA_CMPS / ERFA_DAYSEC;
  }
  eraSxp(-1, earth, d.toSun);
  return d;
}

std::optional<Altitudes> SkyAtSite::at(theory::Instant ut) { return at(ut, refraction_); }

Altitudes SkyAtSite::altitudes(Directions& d, Refraction refraction) {
  eraASTROM& astrom = cache_->astrom[static_cast<std::size_t>(refraction)];
  return Altitudes{observedAltitudeDegrees(d.toJupiter, &astrom),
                   observedAltitudeDegrees(d.toSun, &astrom), eraPm(d.toSun)};
}

std::optional<Altitudes> SkyAtSite::at(theory::Instant ut, Refraction refraction) {
  std::optional<Directions> d = directionsAt(ut);
  if (!d) return std::nullopt;
  return altitudes(*d, refraction);
}

std::optional<SkyAtSite::Both> SkyAtSite::both(theory::Instant ut) {
  std::optional<Directions> d = directionsAt(ut);
  if (!d) return std::nullopt;
  return Both{altitudes(*d, Refraction::None), altitudes(*d, Refraction::Standard)};
}

}  // namespace galilean::observer
