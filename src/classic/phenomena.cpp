// Phenomenon states of the satellites and the label tables that name states
// and changes of state.
#include <cmath>

#include "classic/ephemeris.h"

namespace galilean::classic {

namespace {

// Jupiter's disk is an ellipse whose polar semi-axis is this fraction of the
// equatorial one.  The same ellipse stands for the planet's shadow.
constexpr double kPolarAxis = 0.9334;

// Strict tests: |X| = 1 is off the disk, and only inside it is the square
// root taken, so its argument is never negative.
bool onDisk(double x, double y) {
  if (!(std::fabs(x) < 1)) {
    return false;
  }
  return std::fabs(y) < std::sqrt(1 - x * x) * kPolarAxis;
}

// In front of the planet: within 30 degrees of inferior conjunction.
double inFront(double angle) { return angle > 330 || angle < 30 ? 1 : 0; }
// Behind the planet: within 30 degrees of superior conjunction.
double behind(double angle) { return 150 < angle && angle < 210 ? 1 : 0; }

}  // namespace

// State codes: 1 transit, 2 occultation, 3 shadow transit, 5 eclipse, and the
// sums 4 (transit with its shadow) and 7 (occultation and eclipse).
void classifyPhenomena(SatelliteState& satellites, int i, double shadowX, double shadowY) {
  float sum = 0;
  if (onDisk(satellites.X[i], satellites.Y[i])) {
    const double u = satellites.u[i];
    sum = static_cast<float>(sum + inFront(u) + 2 * behind(u));
  }
  if (onDisk(shadowX, shadowY)) {
    const double uSun = satellites.uSun[i];
    sum = static_cast<float>(sum + 3 * inFront(uSun) + 5 * behind(uSun));
  }
  satellites.stateSum[i] = sum;
  satellites.state[i] = static_cast<std::int16_t>(std::lround(sum));
}

}  // namespace galilean::classic
