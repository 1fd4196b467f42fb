// Where Jupiter and the Sun stand in an observer's sky: their observed
// altitudes, refraction included, computed with ERFA.
#pragma once

#include <optional>

#include "theory/theory.h"

namespace galilean::observer {

struct Site {
  double latitudeDegrees = 0;   // north positive
  double longitudeDegrees = 0;  // east positive
  double heightMetres = 0;      // above sea level
};

struct Altitudes {
  double jupiterDegrees = 0;
  double sunDegrees = 0;
  double sunDistanceAu = 1;  // for the Sun's apparent radius
};

enum class Refraction {
  Standard,  // the observed altitude, through a standard atmosphere
  None,      // the geometric altitude, as rising and setting conventions count
};

// Altitudes at one site.  The quantities that change slowly (precession,
// nutation, the Earth's velocity, the refraction constants) are computed once
// per day of UT and the Earth's rotation for each instant: over a day they
// move an altitude by well under a second of arc.  The Earth's and Jupiter's
// places are the modern theory's, interpolated between nodes.
class SkyAtSite {
 public:
  explicit SkyAtSite(const Site& site, Refraction refraction = Refraction::Standard);
  ~SkyAtSite();
  SkyAtSite(const SkyAtSite&) = delete;
  SkyAtSite& operator=(const SkyAtSite&) = delete;
  // Nothing before Julian day 0 (4713 BC January 1, 12h UT).
  std::optional<Altitudes> at(theory::Instant ut);
  // The altitudes with either refraction, whatever the constructor's.
  std::optional<Altitudes> at(theory::Instant ut, Refraction refraction);
  // Both at once, for the cost of little more than one: the geometric
  // altitudes (Refraction::None) and the observed ones.
  struct Both {
    Altitudes geometric, observed;
  };
  std::optional<Both> both(theory::Instant ut);

 private:
  struct Cache;
  struct Directions;
  std::optional<Directions> directionsAt(theory::Instant ut);
  Altitudes altitudes(Directions& d, Refraction refraction);
  Site site_;
  Refraction refraction_;
  Cache* cache_;
};

}  // namespace galilean::observer
