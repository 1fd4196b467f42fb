#include "mutual/disc_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace galilean::mutual {

namespace {

constexpr double kPi = std::numbers::pi;

// Rings of equal area across the target (midpoints in r^2, where the limb
// law's square root is tamer than in r) and, for the eclipse, points along
// each half ring (the pattern is symmetric about the line of centres).  The
// occultation's arcs are exact per ring, so its error is the rings' alone,
// below 1e-3 of the light; the eclipse's smooth penumbral gradient keeps
// the midpoint rule within 1e-3 at 48 x 48 points.
constexpr int kOccultationRings = 1000;
constexpr int kEclipseRings = 48;
constexpr int kEclipseSteps = 48;

double brightness(double limbDarkening, double radiusSquaredFraction) {
  const double mu = std::sqrt(std::max(0.0, 1 - radiusSquaredFraction));
  return 1 - limbDarkening * (1 - mu);
}

}  // namespace

DiscOverlap discOverlap(double targetRadius, double frontRadius, double separation) {
  DiscOverlap o;
  const double d = std::fabs(separation);
  const double rt = targetRadius, rf = frontRadius;
  if (d >= rt + rf) return o;
  if (d <= rf - rt) {
    o.type = Type::Total;
    o.area = kPi * rt * rt;
    o.magnitude = 1;
    return o;
  }
  if (d <= rt - rf) {
    o.type = Type::Annular;
    o.area = kPi * rf * rf;
    o.magnitude = rf / rt;
    return o;
  }
  o.type = Type::Partial;
  // The lens of two circles: two circular segments.
  const double ct = std::clamp((d * d + rt * rt - rf * rf) / (2 * d * rt), -1.0, 1.0);
  const double cf = std::clamp((d * d + rf * rf - rt * rt) / (2 * d * rf), -1.0, 1.0);
  const double k = (-d + rt + rf) * (d + rt - rf) * (d - rt + rf) * (d + rt + rf);
  o.area = rt * rt * std::acos(ct) + rf * rf * std::acos(cf) - 0.5 * std::sqrt(std::max(0.0, k));
  // Along the line of centres the front disc covers [d - rf, d + rf] of the
  // target's [-rt, rt]; partial means it crosses exactly one end.
  o.magnitude = std::clamp((rt + rf - d) / (2 * rt), 0.0, 1.0);
  return o;
}

ShadowCones shadowCones(double casterRadiusKm, double sunDistanceKm, double behindKm) {
  // Cones tangent to both spheres: half-angles from the radii's difference
  // and sum over the distance of the centres; each apex stands R / sin(alpha)
  // from the caster's centre, beyond it for the umbra, sunward for the
  // penumbra.
  const double sinUmbra = (kSunRadiusKm - casterRadiusKm) / sunDistanceKm;
  const double sinPenumbra = (kSunRadiusKm + casterRadiusKm) / sunDistanceKm;
  const double tanUmbra = sinUmbra / std::sqrt(1 - sinUmbra * sinUmbra);
  const double tanPenumbra = sinPenumbra / std::sqrt(1 - sinPenumbra * sinPenumbra);
  ShadowCones c;
  c.umbraRadius = (casterRadiusKm / sinUmbra - behindKm) * tanUmbra;
  c.penumbraRadius = (casterRadiusKm / sinPenumbra + behindKm) * tanPenumbra;
  return c;
}

DiscOverlap shadowOverlap(double targetRadius, ShadowCones shadow, double separation) {
  const DiscOverlap core = discOverlap(targetRadius, std::fabs(shadow.umbraRadius), separation);
  if (core.type != Type::None) return core;
  DiscOverlap outer = discOverlap(targetRadius, shadow.penumbraRadius, separation);
  if (outer.type != Type::None) outer.type = Type::Penumbral;
  return outer;
}

double occultedLight(double targetRadius, double frontRadius, double separation,
                     double limbDarkening) {
  const double d = std::fabs(separation);
  if (d >= targetRadius + frontRadius) return 0;
  if (d <= frontRadius - targetRadius) return 1;
  double hidden = 0, total = 0;
  for (int i = 0; i < kOccultationRings; ++i) {
    const double u = (i + 0.5) / kOccultationRings;  // (r / R)^2
    const double r = targetRadius * std::sqrt(u);
    const double w = brightness(limbDarkening, u);
    total += w;
    // The ring's points within the front disc: |phi| below phi0 about the
    // line of centres, r^2 + d^2 - 2 r d cos(phi) < R_front^2.
    double fraction;
    if (d == 0) {
      fraction = r < frontRadius ? 1 : 0;
    } else {
      const double c = (r * r + d * d - frontRadius * frontRadius) / (2 * r * d);
      fraction = std::acos(std::clamp(c, -1.0, 1.0)) / kPi;
    }
    hidden += w * fraction;
  }
  return hidden / total;
}

double eclipsedLight(double targetRadiusKm, double casterRadiusKm, double sunDistanceKm,
                     double behindKm, double separationKm, double limbDarkening) {
  if (behindKm <= 0) return 0;
  const ShadowCones cones = shadowCones(casterRadiusKm, sunDistanceKm, behindKm);
  const double d = std::fabs(separationKm);
  if (d >= cones.penumbraRadius + targetRadiusKm) return 0;
  // Angular radii (small angles: both are below 1e-3 rad) of the Sun and the
  // caster as seen from the target, and the angle between their centres as
  // seen from a point rho off the axis.
  const double sunAngle = kSunRadiusKm / (sunDistanceKm + behindKm);
  const double casterAngle = casterRadiusKm / behindKm;
  const double anglePerKm = 1 / behindKm - 1 / (sunDistanceKm + behindKm);
  const double sunArea = kPi * sunAngle * sunAngle;
  double hidden = 0, total = 0;
  for (int i = 0; i < kEclipseRings; ++i) {
    const double u = (i + 0.5) / kEclipseRings;
    const double r = targetRadiusKm * std::sqrt(u);
    const double w = brightness(limbDarkening, u);
    double ring = 0;
    for (int j = 0; j < kEclipseSteps; ++j) {
      const double phi = kPi * (j + 0.5) / kEclipseSteps;
      const double rho = std::sqrt(std::max(0.0, r * r + d * d - 2 * r * d * std::cos(phi)));
      ring += discOverlap(sunAngle, casterAngle, rho * anglePerKm).area / sunArea;
    }
    total += w;
    hidden += w * ring / kEclipseSteps;
  }
  return hidden / total;
}

}  // namespace galilean::mutual
