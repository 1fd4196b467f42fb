// An altitude computation independent of ERFA, for the tests: Keplerian
// mean elements of Jupiter and the Earth-Moon barycentre (E. M. Standish,
// "Approximate positions of the planets", JPL, table 1, 1800-2050),
// precession in longitude, mean sidereal time, and Saemundsson's refraction.
// Above the horizon it agrees with the program's ERFA altitudes to a few
// hundredths of a degree.
#pragma once

#include <cmath>
#include <numbers>

namespace galilean::testing::sky {

struct Site {
  double latitudeDegrees, longitudeDegrees;
};
struct Altitudes {
  double jupiterDegrees, sunDegrees;
};

constexpr double kRad = std::numbers::pi / 180;

struct Elements {
  double a, aDot, e, eDot, i, iDot, L, LDot, peri, periDot, node, nodeDot;
};
constexpr Elements kJupiter = {5.20288700,  -0.00011607, 0.04838624,   -0.00013253,
                               1.30439695,  -0.00183714, 34.39644051,  3034.74612775,
                               14.72847983, 0.21252668,  100.47390909, 0.20469106};
constexpr Elements kEarth = {
    1.00000261,   0.00000562,     0.01671123,   -0.00004392, -0.00001531, -0.01294668,
    100.46457166, 35999.37244981, 102.93768193, 0.32327364,  0,           0};

// Heliocentric ecliptic J2000 position (AU) at T Julian centuries from J2000.
inline void heliocentric(const Elements& k, double T, double out[3]) {
  const double a = k.a + k.aDot * T, e = k.e + k.eDot * T, I = (k.i + k.iDot * T) * kRad;
  const double L = k.L + k.LDot * T, peri = k.peri + k.periDot * T, node = k.node + k.nodeDot * T;
  const double omega = (peri - node) * kRad;
  const double M = std::remainder(L - peri, 360.0) * kRad;
  double E = M;
  for (int n = 0; n < 20; ++n) E -= (E - e * std::sin(E) - M) / (1 - e * std::cos(E));
  const double x = a * (std::cos(E) - e), y = a * std::sqrt(1 - e * e) * std::sin(E);
  const double W = node * kRad;
  out[0] = (std::cos(omega) * std::cos(W) - std::sin(omega) * std::sin(W) * std::cos(I)) * x +
           (-std::sin(omega) * std::cos(W) - std::cos(omega) * std::sin(W) * std::cos(I)) * y;
  out[1] = (std::cos(omega) * std::sin(W) + std::sin(omega) * std::cos(W) * std::cos(I)) * x +
           (-std::sin(omega) * std::sin(W) + std::cos(omega) * std::cos(W) * std::cos(I)) * y;
  out[2] = std::sin(omega) * std::sin(I) * x + std::cos(omega) * std::sin(I) * y;
}

// Apparent altitude (degrees) of a geocentric ecliptic J2000 direction.
inline double altitude(const double g[3], double jdUT, const Site& site) {
  const double T = (jdUT - 2451545) / 36525;
  const double lambda = std::atan2(g[1], g[0]) + 1.3969713 * T * kRad;  // precession
  const double beta = std::atan2(g[2], std::hypot(g[0], g[1]));
  const double eps = (23.439291 - 0.0130042 * T) * kRad;
  const double ra = std::atan2(std::sin(lambda) * std::cos(eps) - std::tan(beta) * std::sin(eps),
                               std::cos(lambda));
  const double dec =
      std::asin(std::sin(beta) * std::cos(eps) + std::cos(beta) * std::sin(eps) * std::sin(lambda));
  const double gmst = 280.46061837 + 360.98564736629 * (jdUT - 2451545);
  const double H = (gmst + site.longitudeDegrees) * kRad - ra;
  const double phi = site.latitudeDegrees * kRad;
  const double h =
      std::asin(std::sin(phi) * std::sin(dec) + std::cos(phi) * std::cos(dec) * std::cos(H)) / kRad;
  if (h < -1) return h;
  return h + 1.02 / std::tan((h + 10.3 / (h + 5.11)) * kRad) / 60;  // Saemundsson
}

inline Altitudes independent(double jdUT, const Site& site) {
  const double T = (jdUT - 2451545) / 36525;
  double earth[3], jupiter[3];
  heliocentric(kEarth, T, earth);
  heliocentric(kJupiter, T, jupiter);
  const double toJupiter[3] = {jupiter[0] - earth[0], jupiter[1] - earth[1], jupiter[2] - earth[2]};
  const double toSun[3] = {-earth[0], -earth[1], -earth[2]};
  return {altitude(toJupiter, jdUT, site), altitude(toSun, jdUT, site)};
}

}  // namespace galilean::testing::sky
