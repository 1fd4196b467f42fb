// The correction of the L1.2 theory to JPL's satellite ephemeris jup365
// (the solution behind JPL Horizons, fitted to observations up to the Juno
// era): per moon, a displacement along L1.2's own radial, along-track and
// across-track directions fitted by tools/fit-jup365 to JPL's state vectors
// of 1931 to 2068.  Outside that span it fades to zero over three years, so
// the corrected theory joins L1.2 without a jump.
#pragma once

#include "modern/l12.h"
#include "modern/series_kernel.h"

namespace galilean::modern {

// The fitted span of a moon (1..4), Julian days TDB.
double jup365FirstJulianDay(int moon);
double jup365LastJulianDay(int moon);

// L1.2's state of a moon (1..4) at a Julian day (TDB) with the correction
// added to its position and velocity.
MoonState correctedToJup365(int moon, double julianDayTT, const MoonState& l12);

// The same by a given path of the sums (scalar, AVX2 or AVX-512), which must
// be supported; the other form takes the path the L1.2 series take.
MoonState correctedToJup365(int moon, double julianDayTT, const MoonState& l12, SeriesPath path);

}  // namespace galilean::modern
