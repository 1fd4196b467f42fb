#include "ephemeris/classic_theory.h"

#include <cmath>

namespace galilean::ephemeris {

namespace {

// The same ellipse, windows and axes as classifyPhenomena: the planet's disk
// with polar semi-axis 0.9334, in front within 30 degrees of inferior
// conjunction, behind within 30 degrees of superior conjunction.
constexpr double kPolarAxis = 0.9334;

bool nearInferiorConjunction(double angle) { return angle > 330 || angle < 30; }
bool nearSuperiorConjunction(double angle) { return 150 < angle && angle < 210; }

// Distance from the limb of the disk, scaled so that the disk is a unit
// circle: negative inside.
double limbMargin(double x, double y) { return std::hypot(x, y / kPolarAxis) - 1; }

// Outside its window a phenomenon cannot occur: the satellite is more than
// half its orbit's radius (at least 2.9 radii) away from the planet's centre.
double gated(bool inWindow, double margin) { return inWindow ? margin : 1 + std::fabs(margin); }

}  // namespace

ClassicTheory::ClassicTheory() {
  LabelTables labels;
  loadElements(elements_, labels);
}

theory::Instant ClassicTheory::firstInstant() const {
  return theory::Instant{julianDay(-9998, 1, 1).julianDayAt0h - theory::kJulianDayOfDayCountZero};
}

theory::Instant ClassicTheory::lastInstant() const {
  return theory::Instant{julianDay(9998, 12, 31).julianDayAt0h + 1 -
                         theory::kJulianDayOfDayCountZero};
}

theory::Configuration ClassicTheory::at(theory::Instant t) const {
  PlanetGeometry planet;
  SatelliteState satellites;
  return at(t, planet, satellites);
}

theory::Configuration ClassicTheory::at(theory::Instant t, PlanetGeometry& planet,
                                        SatelliteState& satellites) const {
  computeEphemeris(t.dayCount, elements_, planet, satellites);
  const double k = elements_.radiansPerDegree;
  theory::Configuration c;
  c.instant = t;
  for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
    theory::MoonConfiguration& m = c.moon[i];
    const double u = satellites.u[i];
    const double uSun = satellites.uSun[i];
    m.X = satellites.X[i];
    m.Y = satellites.Y[i];
    m.shadowX = satellites.shadowX[i];
    m.shadowY = satellites.shadowY[i];
    m.inFront = std::cos(u * k) > 0;
    m.shadowInFront = std::cos(uSun * k) > 0;
    m.state = satellites.state[i];
    const double onDisk = limbMargin(m.X, m.Y);
    const double shadowOnDisk = limbMargin(m.shadowX, m.shadowY);
    m.margins.transit = gated(nearInferiorConjunction(u), onDisk);
    m.margins.occultation = gated(nearSuperiorConjunction(u), onDisk);
    m.margins.shadowTransit = gated(nearInferiorConjunction(uSun), shadowOnDisk);
    m.margins.eclipse = gated(nearSuperiorConjunction(uSun), shadowOnDisk);
  }
  return c;
}

}  // namespace galilean::ephemeris
