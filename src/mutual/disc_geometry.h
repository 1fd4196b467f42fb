// The geometry of one moon in front of another or in another's shadow, from
// first principles: the overlap of two discs, the umbra and penumbra cones
// cast by a sphere lit by the finite Sun, and the light a moon loses.
// Pure functions of lengths (any one unit) and of nothing else.
#pragma once

#include <array>
#include <cstddef>

namespace galilean::mutual {

// Mean radii (km) of Io, Europa, Ganymede and Callisto, indexed 1..4 as the
// program counts the satellites, and the Sun's nominal radius (IAU 2015
// resolution B3).
constexpr std::array<double, 5> kMoonRadiusKm = {0, 1821.5, 1560.8, 2631.2, 2410.3};
constexpr double kSunRadiusKm = 695700;

// The moons' brightness relative to one another: their visual magnitudes at
// unit distances and zero phase (V(1,0): Io -1.68, Europa -1.41, Ganymede
// -2.09, Callisto -1.05), as 10^(-0.4 V).  An unresolved pair's light is the
// sum of its two moons'.
constexpr std::array<double, 5> kMoonRelativeLight = {0, 4.6989, 3.6644, 6.8549, 2.6303};

// The fraction of the light of the pair (front or caster and target) lost
// when the target loses `targetDrop` of its own: what photometry of the two
// moons together measures.
inline double combinedDrop(int frontOrCaster, int target, double targetDrop) {
  const double a = kMoonRelativeLight[static_cast<std::size_t>(frontOrCaster)];
  const double b = kMoonRelativeLight[static_cast<std::size_t>(target)];
  return targetDrop * b / (a + b);
}

enum class Type { None, Partial, Annular, Total, Penumbral };

struct DiscOverlap {
  Type type = Type::None;  // None, Partial, Annular or Total
  double area = 0;         // common to both discs, square units
  // The fraction of the target's diameter covered, along the line through
  // both centres (1 when total; front/target radius when annular).
  double magnitude = 0;
};

// A front disc of radius frontRadius whose centre stands `separation` from
// the centre of the target disc of radius targetRadius.  Touching discs do
// not overlap; a front disc at least as large as the target and covering it
// is total, a smaller one wholly inside it annular.
DiscOverlap discOverlap(double targetRadius, double frontRadius, double separation);

// The shadow of a sphere of radius casterRadius lit by the Sun (a sphere of
// kSunRadiusKm, centre sunDistance from the caster's centre), across the
// plane perpendicular to the axis `behind` beyond the caster's centre: the
// radii of the umbra and penumbra cones tangent to both spheres.  Beyond the
// umbra's apex umbraRadius is negative and its size the antumbra's radius
// (there the Sun is seen as a ring round the caster).
struct ShadowCones {
  double umbraRadius = 0;
  double penumbraRadius = 0;
};
ShadowCones shadowCones(double casterRadiusKm, double sunDistanceKm, double behindKm);

// A target disc against a shadow: the umbra's (or antumbra's) overlap
// decides Partial, Annular or Total; a target that meets the penumbra only
// is Penumbral, its magnitude the fraction of its diameter in the penumbra.
DiscOverlap shadowOverlap(double targetRadius, ShadowCones shadow, double separation);

// The target's surface brightness follows the linear limb-darkening law
// I(mu) / I(1) = 1 - u (1 - mu), mu the cosine of the angle between the line
// of sight and the surface normal.  u = 0.5 stands halfway between the two
// textbook reflecting surfaces at the small phase angles of a season (under
// 12 degrees): a Lommel-Seeliger surface looks uniform there (u = 0) and a
// Lambert one darkens as mu (u = 1); the icy Galilean moons lie between.
constexpr double kLimbDarkening = 0.5;

// The fraction of the target's light hidden by a front disc (an
// occultation), integrated over the limb-darkened target.
double occultedLight(double targetRadius, double frontRadius, double separation,
                     double limbDarkening = kLimbDarkening);

// The fraction of the target's light lost in the shadow of a caster: at
// each point of the target, the part of the Sun's disc (uniformly bright)
// the caster hides as seen from there, weighted by the target's limb-darkened
// brightness (light falls and leaves nearly along the same line at these
// phase angles).  Lengths in km; behindKm is the target's distance beyond
// the caster along the shadow's axis, separation its centre's distance from
// the axis.
double eclipsedLight(double targetRadiusKm, double casterRadiusKm, double sunDistanceKm,
                     double behindKm, double separationKm, double limbDarkening = kLimbDarkening);

}  // namespace galilean::mutual
