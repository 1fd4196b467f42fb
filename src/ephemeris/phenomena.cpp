// Phenomenon states of the satellites and the label tables that name states
// and changes of state.
#include <cmath>

#include "ephemeris/ephemeris.h"

namespace galilean::ephemeris {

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

void initLabelTables(LabelTables& labels) {
  labels.stateLabels = {"", "Tr   ", "Oc   ", "Sh   ", "Tr+Sh", "Ec   ", "     ", "Oc+Ec"};
  labels.eclipseLetters = {"", "a", "b", "c", "d"};

  for (auto& row : labels.transitionLabels) {
    row.fill("          ");
  }
  struct Transition {
    int previous;
    int next;
    const char* text;
  };
  static constexpr Transition kTransitions[] = {
      {0, 1, "Tr I "},      {0, 2, "Oc D "},       {0, 3, "Sh I "},       {0, 4, "Tr+Sh I "},
      {0, 5, "Ec D "},      {0, 7, "Oc+Ec D "},    {1, 0, "Tr E "},       {1, 3, "Tr E, Sh I"},
      {1, 4, "Tr+Sh I "},   {2, 0, "Oc R "},       {2, 5, "Oc R, Ec D "}, {2, 7, "Oc+Ec D "},
      {3, 0, "Sh E "},      {3, 1, "Sh E, Tr I "}, {3, 4, "Tr+Sh I "},    {4, 0, "Tr+Sh R "},
      {4, 1, "Sh E "},      {4, 3, "Tr E "},       {5, 0, "Ec R "},       {5, 2, "Ec R, Oc D"},
      {5, 7, "Oc+Ec D   "}, {7, 0, "Oc+EC R   "},  {7, 2, "EC R "},       {7, 5, "Oc R "},
  };
  for (const Transition& t : kTransitions) {
    labels.transitionLabels[t.previous][t.next] = t.text;
  }
}

}  // namespace galilean::ephemeris
