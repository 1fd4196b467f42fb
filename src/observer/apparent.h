// Where Jupiter and its moons stand on the sky, as JPL Horizons' observer
// tables give it: apparent right ascension and declination of date (the
// Sun's light deflection, the stellar aberration, precession and nutation
// of ERFA's IAU 2006/2000A; airless), seen from the Earth's centre or from a
// site, with each moon's offset from the planet and the planet's size and
// pole.
#pragma once

#include <array>
#include <optional>

#include "modern/modern_theory.h"
#include "observer/sky_at_site.h"

namespace galilean::observer {

struct ApparentPlaces {
  double jupiterRaRadians = 0, jupiterDecRadians = 0;
  double jupiterDiameterArcsec = 0;  // equatorial
  double poleAngleRadians = 0;       // position angle of the north pole, 0 to 2 pi
  struct Moon {
    double raRadians = 0, decRadians = 0;
    // Horizons' X and Y: the offset from Jupiter's centre in right ascension
    // times the cosine of the declination, and in declination; east and north.
    double xArcsec = 0, yArcsec = 0;
  };
  std::array<Moon, theory::kMoonCount + 1> moon{};  // 1..4
};

ApparentPlaces apparentPlaces(const modern::ModernTheory& theory, const std::optional<Site>& site,
                              theory::Instant t);

}  // namespace galilean::observer
