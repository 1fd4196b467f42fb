// The satellite theory: a low-precision analytical theory of Jupiter and its
// four Galilean satellites (a few periodic terms for the Earth and Jupiter,
// uniform motion of each satellite corrected for light time and phase, one
// perturbation term per satellite).
//
// The digits matter: every expression is written in the order in which it is
// evaluated, left to right, and the angles that pass through reduceDegrees
// carry single precision only.  The build forbids fused multiply-adds and
// reassociation, so these lines give the same results everywhere.
#include <cmath>

#include "classic/ephemeris.h"

namespace galilean::classic {

namespace {

// Each satellite: angle at dayCount 0 and daily motion, whole degrees and
// fractions kept apart so that the large product of the whole daily motion and
// the whole days is formed before the small terms are added.
constexpr ElementRecord kElementTable[4] = {
    {84, 203, 0.5506, 0.405863},
    {41, 101, 0.5015, 0.2916323},
    {109, 50, 0.977, 0.2345169},
    {176, 21, 0.3586, 0.4879802},
};

// Light travels one astronomical unit in 1/173 day.
constexpr double kAuPerLightDay = 173;

}  // namespace

void loadElements(SatelliteElements& elements) {
  for (int i = 1; i <= 4; ++i) {
    elements.satellite[i] = kElementTable[i - 1];
  }
  elements.PI = 4 * std::atan(1.0);
  elements.radiansPerDegree = elements.PI / 180;
}

double reduceDegrees(double x) {
  // Rounded to single precision: an argument a hair below a multiple of 360
  // gives 360, which serves as well as 0.
  return static_cast<float>(x - std::floor(x / 360) * 360);
}

double arcSine(double x) {
  // The small constant keeps the quotient away from an exact zero; the
  // argument never comes near +-1 (the phase angle stays below 12 degrees).
  return std::atan(x / std::sqrt(1 - x * x) + 9.999999e-21);
}

namespace {

void computePlanet(double d, double k, PlanetGeometry& p) {
  p.V = 0.00111587 * d + 134.63;
  const double longPeriod = std::sin(p.V * k) * 0.33;
  p.M = reduceDegrees(0.9856003 * d + 358.476);
  p.N = reduceDegrees(0.0830853 * d + 225.328 + longPeriod);
  p.J = reduceDegrees(0.9025179 * d - longPeriod + 221.647);
  p.A = std::sin(p.M * k) * 1.916 + std::sin(2 * p.M * k) * 0.02;
  p.B = std::sin(p.N * k) * 5.552 + std::sin(2 * p.N * k) * 0.167;
  p.K = p.A - p.B + p.J;
  p.R = 1.00014 - std::cos(p.M * k) * 0.01672 - std::cos(2 * k * p.M) * 0.00014;
  p.r = 5.20867 - std::cos(p.N * k) * 0.25192 - std::cos(2 * k * p.N) * 0.0061;
  p.delta = std::sqrt(p.R * p.R + (p.r * p.r - std::cos(p.K * k) * 2 * p.R * p.r));
  p.psi = arcSine(std::sin(p.K * k) * p.R / p.delta) / k;
  p.lambda = reduceDegrees(0.083091 * d + 238.05 + longPeriod + p.B);
  p.DS = std::sin((p.lambda + 44.5) * k) * 3.07;
  p.DE = p.DS - std::sin(p.psi * k) * std::cos((p.lambda + 24) * k) * 2.15 -
         (p.r - p.delta) * std::sin((p.lambda - 99.4) * k) * 1.31 / p.delta;
  p.wholeDays = std::floor(d);
  p.dayFraction = d - p.wholeDays - p.delta / kAuPerLightDay;
  // Perturbation arguments of satellites 3 and 4, at the light-time instant.
  p.G = reduceDegrees((d - p.delta / kAuPerLightDay) * 50.310674 + 187.3);
  p.H = reduceDegrees((d - p.delta / kAuPerLightDay) * 21.569229 + 311.1);
}

void computeAngles(const SatelliteElements& elements, const PlanetGeometry& p, int i,
                   SatelliteState& s) {
  const ElementRecord& e = elements.satellite[i];
  double u = reduceDegrees(e.epochDegrees + e.dailyDegrees * p.wholeDays);
  u = reduceDegrees(e.epochFraction + u + e.dailyFraction * (p.wholeDays + p.dayFraction) +
                    e.dailyDegrees * p.dayFraction + (p.psi - p.B));
  s.u[i] = u;
  s.uSun[i] = reduceDegrees(u - p.psi);
}

// Satellite i's perturbation and radius: of satellites 1 and 2 from their
// angles and the next satellite's, of 3 and 4 from G and H.
void computePerturbation(const PlanetGeometry& p, double k, int i, SatelliteState& s) {
  switch (i) {
    case 1:
      s.correction[1] = std::sin((s.u[1] - s.u[2]) * 2 * k) * 0.472;
      // Radius 1 takes the Sun-referred angles where correction 1 takes the
      // Earth-referred ones; they differ by whole turns and rounding only.
      s.radius[1] = 5.9061 - std::cos((s.uSun[1] - s.uSun[2]) * 2 * k) * 0.0244;
      break;
    case 2:
      s.correction[2] = std::sin((s.u[2] - s.u[3]) * 2 * k) * 1.073;
      s.radius[2] = 9.397199 - std::cos((s.u[2] - s.u[3]) * 2 * k) * 0.0889;
      break;
    case 3:
      s.correction[3] = std::sin(p.G * k) * 0.174;
      s.radius[3] = 14.9894 - std::cos(p.G * k) * 0.0227;
      break;
    default:
      s.correction[4] = std::sin(p.H * k) * 0.845;
      s.radius[4] = 26.3649 - std::cos(p.H * k) * 0.1944;
      break;
  }
}

// The satellite is seen from the Earth (u, DE), its shadow from the Sun
// (uSun, DS).
void computePlace(const PlanetGeometry& p, double k, int i, SatelliteState& s) {
  const double c = s.correction[i];
  const double rho = s.radius[i];
  s.X[i] = rho * std::sin((s.u[i] + c) * k);
  const double shadowX = rho * std::sin((s.uSun[i] + c) * k);
  s.Y[i] = -rho * std::cos((s.u[i] + c) * k) * std::sin(p.DE * k);
  const double shadowY = -rho * std::cos((s.uSun[i] + c) * k) * std::sin(p.DS * k);
  s.shadowX[i] = shadowX;
  s.shadowY[i] = shadowY;
  classifyPhenomena(s, i, shadowX, shadowY);
}

}  // namespace

void computeEphemeris(double dayCount, const SatelliteElements& elements, PlanetGeometry& p,
                      SatelliteState& s) {
  const double k = elements.radiansPerDegree;
  computePlanet(dayCount, k, p);
  for (int i = 1; i <= 4; ++i) computeAngles(elements, p, i, s);
  for (int i = 1; i <= 4; ++i) computePerturbation(p, k, i, s);
  for (int i = 1; i <= 4; ++i) computePlace(p, k, i, s);
  s.X[5] = 0;  // Jupiter
}

void computeOneSatellite(double dayCount, const SatelliteElements& elements, int i,
                         PlanetGeometry& p, SatelliteState& s) {
  const double k = elements.radiansPerDegree;
  computePlanet(dayCount, k, p);
  computeAngles(elements, p, i, s);
  if (i <= 2) computeAngles(elements, p, i + 1, s);
  computePerturbation(p, k, i, s);
  computePlace(p, k, i, s);
}

}  // namespace galilean::classic
