#include "classic/classic_theory.h"

#include <array>
#include <cmath>

namespace galilean::classic {

namespace {

// The same ellipse, windows and axes as classifyPhenomena: the planet's disk
// with polar semi-axis 0.9334, in front within 30 degrees of inferior
// conjunction, behind within 30 degrees of superior conjunction.
constexpr double kPolarAxis = 0.9334;

bool nearInferiorConjunction(double angle) { return (angle > 330) | (angle < 30); }
bool nearSuperiorConjunction(double angle) { return (150 < angle) & (angle < 210); }

// Distance from the limb of the disk, scaled so that the disk is a unit
// circle: negative inside.  Coordinates stay within a few tens of radii, so
// the plain square root neither overflows nor loses digits (std::hypot, which
// guards against both, costs several times as much).
double limbMargin(double x, double y) {
  const double yScaled = y / kPolarAxis;
  return std::sqrt(x * x + yScaled * yScaled) - 1;
}

// Nearer the Earth (or the Sun) than the planet: cos(angle) > 0.  The angles
// are single-precision values from 0 to 360, so away from 90 and 270 the sign
// is plain from the angle; only near those two the cosine itself decides
// (at exactly 90 it is a hair above zero, at 270 a hair below).
bool nearerThanPlanet(double angleDegrees, double radiansPerDegree) {
  if ((std::fabs(angleDegrees - 90) < 1e-3) | (std::fabs(angleDegrees - 270) < 1e-3)) {
    return std::cos(angleDegrees * radiansPerDegree) > 0;
  }
  return (angleDegrees < 90) | (angleDegrees > 270);
}

// Outside its window a phenomenon cannot occur: the satellite is more than
// half its orbit's radius (at least 2.9 radii) away from the planet's centre.
double gated(bool inWindow, double margin) {
  const double outside = 1 + std::fabs(margin);
  return inWindow ? margin : outside;
}

}  // namespace

ClassicTheory::ClassicTheory() { loadElements(elements_); }

theory::Instant ClassicTheory::firstInstant() const {
  return theory::Instant{julianDay(-9998, 1, 1).julianDayAt0h - theory::kJulianDayOfDayCountZero};
}

theory::Instant ClassicTheory::lastInstant() const {
  return theory::Instant{julianDay(9998, 12, 31).julianDayAt0h + 1 -
                         theory::kJulianDayOfDayCountZero};
}

double ClassicTheory::jupiterDistanceAU(theory::Instant t) const {
  PlanetGeometry planet;
  SatelliteState satellites;
  at(t, planet, satellites);
  return planet.delta;
}

theory::Configuration ClassicTheory::at(theory::Instant t) const {
  // computeEphemeris writes every field before it reads it, so the scratch
  // needs no clearing between calls (clearing it cost a tenth of a run
  // step); one per thread keeps at() safe to call from several.
  thread_local PlanetGeometry planet;
  thread_local SatelliteState satellites;
  return at(t, planet, satellites);
}

namespace {

// The distances from the limb of the satellites and of their shadows, all
// eight worked out together: each is a chain of a division and a square
// root, and side by side the chains overlap instead of waiting on each other.
struct LimbMargins {
  std::array<double, theory::kMoonCount + 1> satellite{}, shadow{};
};

LimbMargins limbMargins(const SatelliteState& s) {
  LimbMargins m;
  for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
    m.satellite[i] = limbMargin(s.X[i], s.Y[i]);
    m.shadow[i] = limbMargin(s.shadowX[i], s.shadowY[i]);
  }
  return m;
}

[[gnu::always_inline]] inline theory::MoonConfiguration moonOf(const SatelliteState& satellites,
                                                               double onDisk, double shadowOnDisk,
                                                               std::size_t i,
                                                               double radiansPerDegree) {
  const double u = satellites.u[i];
  const double uSun = satellites.uSun[i];
  return theory::MoonConfiguration{
      .X = satellites.X[i],
      .Y = satellites.Y[i],
      .shadowX = satellites.shadowX[i],
      .shadowY = satellites.shadowY[i],
      .inFront = nearerThanPlanet(u, radiansPerDegree),
      .shadowInFront = nearerThanPlanet(uSun, radiansPerDegree),
      .state = satellites.state[i],
      .margins = {.transit = gated(nearInferiorConjunction(u), onDisk),
                  .occultation = gated(nearSuperiorConjunction(u), onDisk),
                  .shadowTransit = gated(nearInferiorConjunction(uSun), shadowOnDisk),
                  .eclipse = gated(nearSuperiorConjunction(uSun), shadowOnDisk)},
  };
}

}  // namespace

theory::Configuration ClassicTheory::at(theory::Instant t, PlanetGeometry& planet,
                                        SatelliteState& satellites) const {
  computeEphemeris(t.dayCount, elements_, planet, satellites);
  const LimbMargins limb = limbMargins(satellites);
  const double k = elements_.radiansPerDegree;
  // Built in place, moon by moon, rather than cleared first and filled.
  return theory::Configuration{
      .instant = t,
      .moon = {theory::MoonConfiguration{},
               moonOf(satellites, limb.satellite[1], limb.shadow[1], 1, k),
               moonOf(satellites, limb.satellite[2], limb.shadow[2], 2, k),
               moonOf(satellites, limb.satellite[3], limb.shadow[3], 3, k),
               moonOf(satellites, limb.satellite[4], limb.shadow[4], 4, k)},
  };
}

theory::MoonConfiguration ClassicTheory::moonAt(theory::Instant t, int moon) const {
  thread_local PlanetGeometry planet;
  thread_local SatelliteState satellites;
  computeOneSatellite(t.dayCount, elements_, moon, planet, satellites);
  const auto i = static_cast<std::size_t>(moon);
  return moonOf(satellites, limbMargin(satellites.X[i], satellites.Y[i]),
                limbMargin(satellites.shadowX[i], satellites.shadowY[i]), i,
                elements_.radiansPerDegree);
}

}  // namespace galilean::classic
