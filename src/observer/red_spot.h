// Jupiter's face as seen from the Earth: the System II longitude of its
// central meridian, the position angle of its north pole, and the transits
// of the Great Red Spot across the central meridian.
#pragma once

#include <vector>

#include "modern/modern_theory.h"
#include "theory/theory.h"

namespace galilean::observer {

struct JupiterFace {
  // System II longitude of the central meridian, degrees in [0, 360): the
  // rotation at the instant the light left Jupiter, in the form of the
  // observers' longitudes (16.838 + 870.27003539 d from JDE 2433282.5),
  // corrected for the phase (the meridian of the lit disk's middle).
  double centralMeridianII = 0;
  // The phase's part of it (under 0.6 degree), signed.
  double phaseCorrectionDegrees = 0;
  // Position angle of the north pole, degrees east from celestial north
  // (of the mean equator of date).
  double poleAngleDegrees = 0;
  // The Earth's planetocentric latitude (degrees): how far the pole tilts
  // towards us.
  double earthLatitudeDegrees = 0;
};

JupiterFace jupiterFace(const modern::ModernTheory& theory, theory::Instant t);

// The Great Red Spot drifts in System II: its longitude at an epoch and its
// drift, in degrees a month of 365.25 / 12 days.  The default is a recent
// measurement: near 79 degrees on 2025 December 1, drifting +1.5 degrees a
// month; one degree of longitude is 1.65 minutes of a transit's time.
struct RedSpot {
  double longitudeDegrees = 79;
  theory::Instant epoch{45990.5};  // 2025-12-01 0h UT
  double driftDegreesPerMonth = 1.5;
  double longitudeAt(theory::Instant t) const;
};

// A transit of the spot, as the almanac lists it.
struct RedSpotTransit {
  theory::Instant instant;
};

// The spot's longitude minus the central meridian's, in (-180, 180]: zero at
// a transit, negative while the spot is east of the meridian (coming to it).
double redSpotHourAngle(const modern::ModernTheory& theory, const RedSpot& spot, theory::Instant t);

// The instants in [from, to) at which the spot crosses the central meridian
// seen from the Earth, to about a second.
std::vector<theory::Instant> redSpotTransits(const modern::ModernTheory& theory,
                                             const RedSpot& spot, theory::Instant from,
                                             theory::Instant to);

}  // namespace galilean::observer
