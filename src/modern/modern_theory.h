// The modern theory: the Galilean satellites from the L1.2 theory (Lainey,
// Duriez & Vienne 2006) corrected to JPL's ephemeris jup365 (or plain L1.2,
// what planetarium programs compute), the Earth from ERFA (eraEpv00),
// Jupiter from VSOP87 (libnova), Jupiter's pole from the IAU working group (Archinal et al.
// 2018, the 2015 elements), light time for every body, Jupiter's oblate
// figure, and the phenomena as the published tables count them.  Pure
// computation: no I/O.
#pragma once

#include <array>

#include "modern/vec3.h"
#include "theory/theory.h"

namespace galilean::modern {

// Jupiter's radii (km), IAU working group 2015 (1-bar level).
constexpr double kJupiterEquatorialRadiusKm = 71492;
constexpr double kJupiterPolarRadiusKm = 66854;
// The astronomical unit (IAU 2012 resolution B2, exact) and the speed of
// light, for readers that work in kilometres.
constexpr double kAstronomicalUnitKm = 149597870.7;
constexpr double kLightKmPerDay = 299792.458 * 86400;

// The plane through Jupiter's centre perpendicular to an observer's line of
// sight, with x towards the west and y towards the north along Jupiter's
// projected pole (the axes of the Configuration's X and Y).
struct SkyPlane {
  Vec3 lineOfSight;  // unit vector from the observer towards Jupiter's centre
  Vec3 west;         // unit vectors in the plane
  Vec3 north;
  double distanceAU = 0;  // from the observer to Jupiter's centre

  struct Point {
    double x = 0;  // Jupiter equatorial radii, west positive
    double y = 0;  // north positive
  };
  // Where the ray from the observer to a point (given relative to Jupiter's
  // centre, AU) meets the plane: the point as the observer sees it, as a
  // vector from Jupiter's centre (AU) and in the plane's axes.
  Vec3 image(Vec3 relativeAU) const;
  Point project(Vec3 relativeAU) const;
  // A point's height above the plane towards the observer, in Jupiter
  // equatorial radii (positive: in front of the planet's centre).
  double towardsObserver(Vec3 relativeAU) const;
};

SkyPlane skyPlane(Vec3 observerToJupiterAU, Vec3 jupiterPole);

// What the modern theory computes for one instant, beyond the Configuration:
// the vectors a reader needs to work out other geometry (the moons' mutual
// occultations and eclipses).  Vectors are in AU and AU/day in the frame of
// ERFA's ephemerides, the mean equator and equinox of J2000 (ICRS to 0.02").
struct SkyGeometry {
  theory::Instant instant;  // UTC
  double julianDayTT = 0;   // of the observation at the Earth's centre
  // Light time from Jupiter's centre to the Earth: Jupiter is seen as it was
  // at julianDayTT - jupiterLightTimeDays.
  double jupiterLightTimeDays = 0;
  Vec3 earthToJupiterAU;         // the Earth now to Jupiter at its retarded instant
  Vec3 sunToJupiterAU;           // heliocentric Jupiter at that instant
  Vec3 jupiterVelocityAUPerDay;  // heliocentric
  Vec3 jupiterPole;              // unit vector of Jupiter's north pole (IAU)

  struct Moon {
    // Light time from the moon to the Earth; the moon is seen as it was at
    // julianDayTT - lightTimeDays (up to 6 s apart from Jupiter's, Callisto).
    double lightTimeDays = 0;
    // The moon at its retarded instant relative to Jupiter at Jupiter's
    // retarded instant: earthToJupiterAU + relativeAU is the Earth-to-moon
    // ray, so skyPlane(earthToJupiterAU, pole).project(relativeAU) is where
    // the Earth sees it.
    Vec3 relativeAU;
    // Jovicentric position and velocity at the moon's retarded instant (the
    // moon relative to Jupiter at the same instant), for light-time
    // corrections of other paths (the Sun to one moon to another).
    Vec3 jovicentricAU;
    Vec3 jovicentricVelocityAUPerDay;
  };
  std::array<Moon, theory::kMoonCount + 1> moon{};  // 1..4
};

// Safe to call from several threads: the interpolation cells of the Earth and
// Jupiter that make nearby instants cheap are kept per thread.
class ModernTheory final : public theory::Theory {
 public:
  // The moons of L1.2 corrected to jup365 ("modern"), or of L1.2 alone
  // ("l1.2"); the planet, the Earth and the geometry the same.
  enum class Moons { CorrectedToJup365, L12 };
  explicit ModernTheory(Moons moons = Moons::CorrectedToJup365) : moons_(moons) {}
  std::string_view name() const override {
    return moons_ == Moons::CorrectedToJup365 ? "modern" : "l1.2";
  }
  Moons moons() const { return moons_; }
  // The jovicentric state of a moon (1..4) at a Julian day TDB, in the ICRF
  // (AU, AU/day): geometric, what JPL's vector tables give.
  struct MoonVector {
    Vec3 positionAU;
    Vec3 velocityAUPerDay;
  };
  MoonVector jovicentric(int moon, double julianDayTDB) const;
  theory::Configuration at(theory::Instant t) const override;
  // The span of the L1.2 theory's Chebyshev corrections (1130 to 2763 AD),
  // inside eraPlan94's 1000 to 3000 AD.  Outside it at() still answers, with
  // the corrections held at their values at the ends.
  theory::Instant firstInstant() const override;
  theory::Instant lastInstant() const override;
  double jupiterDistanceAU(theory::Instant t) const override;
  bool predictsMutualEvents() const override { return true; }
  // Starts computing the Earth's and Jupiter's nodes over a span of two
  // months or more on threads of their own, once in a process (see
  // theory::Theory).  True when every node of the span is in the table the
  // readers share: a span of two months to a century, the first prepared.
  bool prepare(theory::Instant first, theory::Instant last) const override;
  // Some two microseconds a configuration.
  bool worthWorkingAhead() const override { return true; }

  // One moon alone (1..4), at a quarter of the cost of at(): what an event
  // finder refining one moon's contacts needs.  The same values as at().
  theory::MoonConfiguration moonAt(theory::Instant t, int moon) const override;

  SkyGeometry geometry(theory::Instant t) const;
  // Jupiter's part of geometry(t) alone (the moons' entries left empty), for
  // a fifth of the cost: the same values.
  SkyGeometry jupiterGeometry(theory::Instant t) const;

 private:
  Moons moons_;
};

// The heliocentric places of the Earth and Jupiter (AU, in the frame above,
// at days from J2000 in TT) as the geometry takes them, interpolated between
// nodes (cheap for a reader that advances through time, and shared with the
// geometry's own tables), and as ERFA and VSOP87 give them directly (for
// checking the one against the other), per thread.  jupiterHeliocentricAU is
// also the altitudes' Jupiter: the one source of Jupiter's place in the
// program, VSOP87 within 80 m.
// Waits until the nodes a prepare() started computing ahead are all there
// (for tests).
void waitForNodesAhead();

Vec3 earthHeliocentricAU(double dayTT);
Vec3 earthHeliocentricDirectAU(double dayTT);
Vec3 jupiterHeliocentricAU(double dayTT);
Vec3 jupiterHeliocentricDirectAU(double dayTT);

}  // namespace galilean::modern
