// The L1.2 theory of the Galilean satellites (Lainey, Duriez and Vienne 2006,
// A&A 456, 783; series and long-period Chebyshev corrections as distributed by
// IMCCE, Paris Observatory): jovicentric positions and velocities of Io,
// Europa, Ganymede and Callisto.
#pragma once

#include <span>

#include "modern/series_kernel.h"
#include "modern/vec3.h"

namespace galilean::modern {

namespace l12data {
struct Term;
}

// A series of the tables laid out by field, padded to whole vectors, as the
// kernel sums it.
SeriesFields seriesFields(std::span<const l12data::Term> terms);

// Jovicentric state of one satellite in the mean equator and equinox of J2000
// (the frame of IMCCE's own test output), AU and AU/day.
struct MoonState {
  Vec3 positionAU;
  Vec3 velocityAUPerDay;
};

// Julian days (TT) the Chebyshev corrections cover: 1130 to 2763 AD.  The
// series themselves are evaluated anywhere; outside this span they lose the
// long-period corrections (up to 250 km at Callisto).
double l12FirstJulianDayTT();
double l12LastJulianDayTT();

// moon 1..4; the time in TT (TDB differs by less than 2 ms, a few metres of
// Io's path).
// The series are summed by the fastest path this processor has.
MoonState l12Moon(int moon, double julianDayTT);
// The same by the path given (one seriesPathSupported() accepts).
MoonState l12Moon(int moon, double julianDayTT, SeriesPath path);

}  // namespace galilean::modern
