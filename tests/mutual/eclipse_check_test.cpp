// An eclipse's type, magnitude and light drop checked against each other
// from first principles: the light each point of the target receives found
// by tracing rays from points of the Sun's disc past the caster's sphere in
// three dimensions, independently of the library's cones and rings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "mutual/disc_geometry.h"

namespace galilean::mutual {
namespace {

struct Ray {
  double x, y, z;
};

// The fraction of the target's light lost, by brute force: the caster's
// centre at the origin, the Sun's centre sunKm along -z, the target's centre
// behindKm along +z and separationKm along +x.  Target points and Sun points
// on square grids inside their discs; a Sun point is hidden from a target
// point when the segment between them passes within the caster's radius of
// the origin.  Target points weighted by the limb-darkening law.
double tracedDrop(double targetKm, double casterKm, double sunKm, double behindKm,
                  double separationKm) {
  constexpr int kTarget = 36, kSun = 36;
  double lost = 0, total = 0;
  for (int i = 0; i < kTarget; ++i) {
    for (int j = 0; j < kTarget; ++j) {
      const double u = (2 * (i + 0.5) / kTarget - 1), v = (2 * (j + 0.5) / kTarget - 1);
      if (u * u + v * v > 1) continue;
      const double weight = 1 - kLimbDarkening * (1 - std::sqrt(1 - u * u - v * v));
      const Ray p{separationKm + targetKm * u, targetKm * v, behindKm};
      int hidden = 0, seen = 0;
      for (int a = 0; a < kSun; ++a) {
        for (int b = 0; b < kSun; ++b) {
          const double s = (2 * (a + 0.5) / kSun - 1), t = (2 * (b + 0.5) / kSun - 1);
          if (s * s + t * t > 1) continue;
          ++seen;
          const Ray q{kSunRadiusKm * s, kSunRadiusKm * t, -sunKm};
          // The segment's closest approach to the origin.
          const Ray d{q.x - p.x, q.y - p.y, q.z - p.z};
          const double k =
              -(p.x * d.x + p.y * d.y + p.z * d.z) / (d.x * d.x + d.y * d.y + d.z * d.z);
          const double c = std::clamp(k, 0.0, 1.0);
          const Ray n{p.x + c * d.x, p.y + c * d.y, p.z + c * d.z};
          if (n.x * n.x + n.y * n.y + n.z * n.z < casterKm * casterKm) ++hidden;
        }
      }
      lost += weight * hidden / seen;
      total += weight;
    }
  }
  return lost / total;
}

TEST(EclipseCheck, TypeMagnitudeAndDropAgreeWithTracedRays) {
  constexpr double kGanymede = 2631.2, kCallisto = 2410.3, kEuropa = 1560.8, kIo = 1821.5;
  constexpr double kSun = 7.9e8;  // km, Jupiter near 5.3 au
  // Where the umbra of each caster ends.
  const auto apex = [](double caster) { return caster / ((kSunRadiusKm - caster) / kSun); };
  struct Case {
    const char* what;
    double target, caster, behind, separation;
    Type type;
  };
  const Case cases[] = {
      // Ganymede's shadow on Callisto just short of the umbra's apex (the
      // 2026 December 2 3e4): a tiny antumbra inside Callisto, annular, of
      // magnitude 0.02, yet the penumbra around it dims most of Callisto:
      // near the apex Ganymede hides almost the whole Sun from every point.
      {"antumbra near the apex", kCallisto, kGanymede, apex(kGanymede) * 1.02, 300, Type::Annular},
      {"wide umbra, target inside", kIo, kGanymede, 4e5, 0, Type::Total},
      {"umbra on part of the target", kEuropa, kIo, 6e5, 1200, Type::Partial},
      {"umbra smaller than the target", kCallisto, kEuropa, 1.2e6, 200, Type::Annular},
      {"penumbra only", kIo, kEuropa, 6e5, 3800, Type::Penumbral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ShadowCones cones = shadowCones(c.caster, kSun, c.behind);
    const DiscOverlap o = shadowOverlap(c.target, cones, c.separation);
    const double drop = eclipsedLight(c.target, c.caster, kSun, c.behind, c.separation);
    const double traced = tracedDrop(c.target, c.caster, kSun, c.behind, c.separation);
    EXPECT_EQ(o.type, c.type);
    EXPECT_NEAR(drop, traced, 0.01);
    switch (o.type) {
      case Type::Total:
        // Every point of the target in the umbra: no light left.
        EXPECT_EQ(o.magnitude, 1);
        EXPECT_NEAR(drop, 1, 1e-6);
        break;
      case Type::Annular:
        // The core's disc, the magnitude's share of the diameter, is dark;
        // the rest is lit in part.
        EXPECT_LT(o.magnitude, 1);
        EXPECT_GE(drop, o.magnitude * o.magnitude);
        EXPECT_LT(drop, 1);
        break;
      case Type::Partial:
        EXPECT_GT(drop, 0);
        EXPECT_LT(drop, 1);
        break;
      default:
        // The penumbra alone never hides the whole Sun from any point.
        EXPECT_GT(drop, 0);
        EXPECT_LT(drop, 0.5);
    }
  }
  // The apex case, in figures: an annular eclipse of magnitude 0.02 with a
  // drop of some 60 % is what the rays give.
  const ShadowCones nearApex = shadowCones(kGanymede, kSun, apex(kGanymede) * 1.02);
  EXPECT_LT(std::fabs(nearApex.umbraRadius) / kCallisto, 0.05);
  EXPECT_GT(tracedDrop(kCallisto, kGanymede, kSun, apex(kGanymede) * 1.02, 300), 0.5);
}

}  // namespace
}  // namespace galilean::mutual
