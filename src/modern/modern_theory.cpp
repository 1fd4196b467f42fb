// The apparent geometry of the satellites and their shadows, as the published
// tables compute it:
// - seen from the Earth's centre, each body at its own retarded instant: the
//   Earth at the observation, Jupiter one light time earlier, each moon at its
//   own light time (Callisto up to 6 s apart from Jupiter);
// - a moon's place on the sky is where the ray from the Earth to it crosses
//   the plane through Jupiter's centre perpendicular to the line of sight;
// - the planet an oblate spheroid (71492 and 66854 km).  Stretching Jupiter's
//   polar axis by 71492 / 66854 makes it the unit sphere; a point's normal on
//   the spheroid then points where its image's radius points if directions are
//   stretched the same way, so limbs, the terminator and the shadow's edge are
//   great circles of that sphere seen along the stretched directions.  Over
//   Jupiter's own size the rays from the Earth or the Sun are parallel to
//   1e-4 (for its limbs and the terminator); over a moon's distance from it
//   they are not, and the moons' shadows and eclipses follow the rays of a
//   point Sun;
// - transits on the sunlit part of the disk; shadows on the part facing the
//   Earth, each where the ray from the Sun through its moon meets the planet;
//   eclipses in the shadow of a point Sun (the cone of its rays grazing the
//   planet, which widens behind it), no atmosphere, seen on the Earth one
//   moon-to-Earth light time later; a shadow on the planet seen one
//   Jupiter-to-Earth light time later, the moon casting it one moon-to-
//   Jupiter light time before that.
// Stellar aberration moves Jupiter and its moons alike (differences below
// 1e-4 of a second of arc) and is left out; positions are heliocentric, the
// Sun's motion about the barycentre over a light time (30 km) moving every
// body alike.
#include "modern/modern_theory.h"

#include <erfa.h>
#include <erfam.h>
#include <libnova/jupiter.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <numbers>

#include "calendar/time_scales.h"
#include "modern/fast_sincos.h"
#include "modern/jup365.h"
#include "modern/l12.h"
#include "modern/nodes_ahead.h"

namespace galilean::modern {

namespace {

constexpr double kAUKm = kAstronomicalUnitKm;
static_assert(kAUKm == ERFA_DAU / 1000);
constexpr double kLightAUPerDay = ERFA_DAYSEC / ERFA_AULT;
constexpr double kRadiusAU = kJupiterEquatorialRadiusKm / kAUKm;
// Stretch of the polar axis that makes the spheroid a sphere.
constexpr double kPolarStretch = kJupiterEquatorialRadiusKm / kJupiterPolarRadiusKm;

// ---- the Earth and Jupiter, interpolated between nodes ---------------------
//
// eraEpv00 costs some 30 microseconds, libnova's VSOP87 Jupiter some 60; an
// event finder asks for many nearby instants.  Both come from polynomials
// through their values at equally spaced nodes (with the derivatives too
// where the source gives them: Hermite interpolation), the interval between
// the two middle nodes of each set.
//
// The Earth goes round the Earth-Moon barycentre in the Moon's month (4670
// km), which bends its path too much for nodes far apart; the barycentre's
// path is smooth.  So the Earth is the sum of two interpolations: the
// Earth's offset from the barycentre, from ERFA's lunar ephemeris
// (eraMoon98, a tenth of eraEpv00's cost) at nodes three days apart and
// degree 11 through six nodes (within 10 m of it), and the rest, eraEpv00's
// Earth less that offset, at nodes ten days apart and degree 15 through
// eight nodes.  eraMoon98 and eraEpv00 do not share a lunar theory: their
// difference, some 300 m of the Earth's place in periods of days, is what
// the wide nodes cannot follow, and the sum stays within 0.3 km of
// eraEpv00 near 2000 and within 1 km over 1000 to 3000 (nodes five days
// apart on the Earth alone were within 2.4 km).  An instant needs 8 + 6
// nodes instead of 4, a year 46 eraEpv00 and 177 eraMoon98 calls instead of
// 79 eraEpv00 calls.
//
// Jupiter comes from the polynomial of degree 9 through its positions at ten
// nodes eight days apart, within 80 m of VSOP87's over 1000 to 3000 (the
// cubic through four nodes five days apart was within 135 m); a year needs
// 55 VSOP87 calls instead of 79.  Much wider nodes fail: VSOP87's Jupiter
// has terms of some kilometres in periods of 30 and 88 days, so that nodes
// 20 days apart are 5 km off whatever the degree.
//
// An error of the place of the observer or of Jupiter moves a moon against
// the planet only by its depth along the line of sight over the distance,
// at most 1 / 300 of it (Callisto): below 10 m.

struct StateVector {
  Vec3 positionAU;
  Vec3 velocityAUPerDay;
};

StateVector earthFromErfa(double dayTT) {
  double heliocentric[2][3], barycentric[2][3];
  eraEpv00(ERFA_DJ00, dayTT, heliocentric, barycentric);
  return {{heliocentric[0][0], heliocentric[0][1], heliocentric[0][2]},
          {heliocentric[1][0], heliocentric[1][1], heliocentric[1][2]}};
}

// The Earth's offset from the Earth-Moon barycentre: the geocentric Moon
// times the Moon's share of their mass (the Earth / Moon mass ratio of
// JPL's DE405, 81.30056; any value near it makes the rest as smooth).
StateVector earthFromBarycentre(double dayTT) {
  constexpr double kShare = -1 / (1 + 81.30056);
  double moon[2][3];
  eraMoon98(ERFA_DJ00, dayTT, moon);
  return {kShare * Vec3{moon[0][0], moon[0][1], moon[0][2]},
          kShare * Vec3{moon[1][0], moon[1][1], moon[1][2]}};
}

StateVector barycentreFromErfa(double dayTT) {
  const StateVector earth = earthFromErfa(dayTT), offset = earthFromBarycentre(dayTT);
  return {earth.positionAU - offset.positionAU, earth.velocityAUPerDay - offset.velocityAUPerDay};
}

// libnova keeps its last answer in static variables: one call at a time
// (the nodes computed ahead run on a thread of their own).
std::mutex libnovaCalls;

// Jupiter's heliocentric place from VSOP87 (libnova), in the ecliptic and
// equinox of J2000, turned onto the equator by VSOP87's own rotation to FK5
// and from FK5 to the ICRS by ERFA's (eraFk5hip): within 0.1" and 300 km of
// JPL's DE441 in 2024-2025, where eraPlan94 was 4-23" and 6,000-12,000 km
// off.  Only positions: the interpolation takes none of its velocity.
StateVector jupiterFromVsop87(double dayTT) {
  ln_helio_posn h;
  {
    const std::lock_guard<std::mutex> lock(libnovaCalls);
    ln_get_jupiter_helio_coords(ERFA_DJ00 + dayTT, &h);
  }
  const double L = h.L * ERFA_DD2R, B = h.B * ERFA_DD2R;
  const double x = h.R * std::cos(B) * std::cos(L), y = h.R * std::cos(B) * std::sin(L),
               z = h.R * std::sin(B);
  double fk5[3] = {x + 0.000000440360 * y - 0.000000190919 * z,
                   -0.000000479966 * x + 0.917482137087 * y - 0.397776982902 * z,
                   0.397776982902 * y + 0.917482137087 * z};
  static const auto kToIcrs = [] {
    std::array<std::array<double, 3>, 3> r{};
    double r5h[3][3], s5h[3];
    eraFk5hip(r5h, s5h);
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = 0; j < 3; ++j) r[i][j] = r5h[i][j];
    return r;
  }();
  Vec3 icrs;
  icrs.x = kToIcrs[0][0] * fk5[0] + kToIcrs[0][1] * fk5[1] + kToIcrs[0][2] * fk5[2];
  icrs.y = kToIcrs[1][0] * fk5[0] + kToIcrs[1][1] * fk5[1] + kToIcrs[1][2] * fk5[2];
  icrs.z = kToIcrs[2][0] * fk5[0] + kToIcrs[2][1] * fk5[1] + kToIcrs[2][2] * fk5[2];
  return {icrs, {}};
}

// A body's motion about an instant, and the state it gives `days` earlier.
struct Motion {
  Vec3 positionAU;
  Vec3 velocityAUPerDay;
  Vec3 accelerationAUPerDay2;
  StateVector before(double days) const {
    return {positionAU - days * velocityAUPerDay + (days * days / 2) * accelerationAUPerDay2,
            velocityAUPerDay - days * accelerationAUPerDay2};
  }
};

double component(Vec3 v, std::size_t axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Days from J2000 in TT (TDB: the difference, below 2 ms, moves Jupiter 30 m).
// Between node `index` and the next, the polynomial in s (the time from
// node `index` in units of the spacing) through the values at the kNodes
// nodes s = 1 - kNodes / 2 .. kNodes / 2, and through the derivatives there
// too when asked, in Newton's form: the divided differences on the nodes
// (each taken twice with the derivatives), evaluated by nested products.
// The nodes and the intervals' polynomials are kept in small tables, so that
// a reader going back and forth over a year (an event finder following the
// four moons, Callisto's conjunctions eight days apart, and the mutual
// events' finder after it over the same span) computes each of them once:
// 128 slots, a year and more at the nodes' spacings (some 130 kB a thread).
template <int kNodes, bool kWithVelocities>
class CellCache {
 public:
  CellCache(StateVector (*source)(double), double nodeDays, NodesAhead<StateVector>& ahead)
      : source_(source), nodeDays_(nodeDays), ahead_(ahead) {
    nodeIndex_.fill(std::numeric_limits<double>::quiet_NaN());
    cellIndex_.fill(std::numeric_limits<double>::quiet_NaN());
  }
  StateVector at(double dayTT) {
    const double index = std::floor(dayTT / nodeDays_);
    const Cell& c = cell(index);
    const double s = dayTT / nodeDays_ - index;
    std::array<double, 3> value = c[kCount - 1], slope{};
    for (std::size_t k = kCount - 1; k-- > 0;) {
      const double f = s - kZ[k];
      for (std::size_t axis = 0; axis < 3; ++axis) {
        slope[axis] = slope[axis] * f + value[axis];
        value[axis] = value[axis] * f + c[k][axis];
      }
    }
    const double perDay = 1 / nodeDays_;
    return {{value[0], value[1], value[2]},
            {slope[0] * perDay, slope[1] * perDay, slope[2] * perDay}};
  }
  // The position, velocity and acceleration: the polynomial's Taylor series
  // to the second order about the instant.
  Motion motionAt(double dayTT) {
    const double index = std::floor(dayTT / nodeDays_);
    const Cell& c = cell(index);
    const double s = dayTT / nodeDays_ - index;
    std::array<double, 3> value = c[kCount - 1], slope{}, curvature{};
    for (std::size_t k = kCount - 1; k-- > 0;) {
      const double f = s - kZ[k];
      for (std::size_t axis = 0; axis < 3; ++axis) {
        curvature[axis] = curvature[axis] * f + slope[axis];
        slope[axis] = slope[axis] * f + value[axis];
        value[axis] = value[axis] * f + c[k][axis];
      }
    }
    const double perDay = 1 / nodeDays_, twicePerDay2 = 2 * perDay * perDay;
    return {
        {value[0], value[1], value[2]},
        {slope[0] * perDay, slope[1] * perDay, slope[2] * perDay},
        {curvature[0] * twicePerDay2, curvature[1] * twicePerDay2, curvature[2] * twicePerDay2}};
  }
  Vec3 positionAt(double dayTT) {
    const double index = std::floor(dayTT / nodeDays_);
    const Cell& c = cell(index);
    const double s = dayTT / nodeDays_ - index;
    std::array<double, 3> value = c[kCount - 1];
    for (std::size_t k = kCount - 1; k-- > 0;) {
      const double f = s - kZ[k];
      for (std::size_t axis = 0; axis < 3; ++axis) value[axis] = value[axis] * f + c[k][axis];
    }
    return {value[0], value[1], value[2]};
  }

 private:
  static constexpr std::size_t kCount = kWithVelocities ? 2 * kNodes : kNodes;
  static constexpr std::size_t kSlots = 128;
  // The coefficients of the cell, term by term, the three axes together.
  using Cell = std::array<std::array<double, 3>, kCount>;
  // The node of each term of Newton's form, in units of the spacing from
  // the cell's first node.
  static constexpr std::array<double, kCount> kZ = [] {
    std::array<double, kCount> z{};
    for (std::size_t i = 0; i < kCount; ++i) {
      const std::size_t node = kWithVelocities ? i / 2 : i;
      z[i] = static_cast<double>(node) - (kNodes / 2 - 1);
    }
    return z;
  }();

  static std::size_t slotOf(double index) {
    // Two's complement keeps the slots of negative indices apart too.
    return static_cast<std::size_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(index)) %
                                    kSlots);
  }

  const StateVector& node(double index) {
    const std::size_t slot = slotOf(index);
    if (nodeIndex_[slot] != index) {
      nodeIndex_[slot] = index;
      nodes_[slot] = ahead_.holds(index) ? ahead_.at(index) : source_(index * nodeDays_);
    }
    return nodes_[slot];
  }

  // The interval from node `index` to the next.
  const Cell& cell(double index) {
    const std::size_t slot = slotOf(index);
    if (cellIndex_[slot] != index) {
      std::array<StateVector, kNodes> n;
      for (std::size_t j = 0; j < kNodes; ++j) n[j] = node(index + kZ[kWithVelocities ? 2 * j : j]);
      Cell& newton = cells_[slot];
      for (std::size_t axis = 0; axis < 3; ++axis) {
        // table[i] holds the divided difference of order k over z[i - k .. i].
        std::array<double, kCount> table{};
        for (std::size_t i = 0; i < kCount; ++i) {
          table[i] = component(n[kWithVelocities ? i / 2 : i].positionAU, axis);
        }
        newton[0][axis] = table[0];
        for (std::size_t k = 1; k < kCount; ++k) {
          for (std::size_t i = kCount - 1; i >= k; --i) {
            table[i] = kZ[i] == kZ[i - k] ? component(n[i / 2].velocityAUPerDay, axis) * nodeDays_
                                          : (table[i] - table[i - 1]) / (kZ[i] - kZ[i - k]);
          }
          newton[k][axis] = table[k];
        }
      }
      cellIndex_[slot] = index;
    }
    return cells_[slot];
  }

  StateVector (*source_)(double);
  double nodeDays_;
  NodesAhead<StateVector>& ahead_;
  std::array<double, kSlots> nodeIndex_;
  std::array<StateVector, kSlots> nodes_{};
  std::array<double, kSlots> cellIndex_;
  std::array<Cell, kSlots> cells_{};
};

// The nodes of the three, computed ahead over a span a reader announces.
constexpr double kBarycentreNodeDays = 10, kOffsetNodeDays = 3, kJupiterNodeDays = 8;

NodesAhead<StateVector>& barycentreAhead() {
  static NodesAhead<StateVector> ahead(barycentreFromErfa, kBarycentreNodeDays);
  return ahead;
}

NodesAhead<StateVector>& offsetAhead() {
  static NodesAhead<StateVector> ahead(earthFromBarycentre, kOffsetNodeDays);
  return ahead;
}

NodesAhead<StateVector>& jupiterAhead() {
  static NodesAhead<StateVector> ahead(jupiterFromVsop87, kJupiterNodeDays);
  return ahead;
}

Vec3 earthAt(double dayTT) {
  thread_local CellCache<8, true> barycentre(barycentreFromErfa, kBarycentreNodeDays,
                                             barycentreAhead());
  thread_local CellCache<6, true> offset(earthFromBarycentre, kOffsetNodeDays, offsetAhead());
  return barycentre.positionAt(dayTT) + offset.positionAt(dayTT);
}

CellCache<10, false>& jupiterCache() {
  thread_local CellCache<10, false> cache(jupiterFromVsop87, kJupiterNodeDays, jupiterAhead());
  return cache;
}

StateVector jupiterAt(double dayTT) { return jupiterCache().at(dayTT); }

Motion jupiterMotionAt(double dayTT) { return jupiterCache().motionAt(dayTT); }

// Jupiter's north pole, IAU working group on cartographic coordinates and
// rotational elements (Archinal et al. 2018, Celest. Mech. Dyn. Astr. 130:22):
// alpha = 268.056595 - 0.006499 T, delta = 64.495303 + 0.002413 T (degrees, T
// in Julian centuries from J2000); the periodic terms (below 0.0001 degree)
// are left out.
Vec3 jupiterPole(double dayTT) {
  const double centuries = dayTT / ERFA_DJC;
  const double ra = (268.056595 - 0.006499 * centuries) * ERFA_DD2R;
  const double dec = (64.495303 + 0.002413 * centuries) * ERFA_DD2R;
  const SinCos r = fastSinCos(ra), d = fastSinCos(dec);
  return {d.cos * r.cos, d.cos * r.sin, d.sin};
}

// A vector in the stretched frame where Jupiter is the unit sphere, from AU.
Vec3 stretched(Vec3 vAU, Vec3 pole) {
  const Vec3 v = (1 / kRadiusAU) * vAU;
  return v + ((kPolarStretch - 1) * dot(v, pole)) * pole;
}

// And back, in Jupiter equatorial radii.
Vec3 unstretched(Vec3 v, Vec3 pole) { return v + ((1 / kPolarStretch - 1) * dot(v, pole)) * pole; }

// A point seen along a direction (unit, stretched frame, from the planet
// towards the observer): its distance from the axis through the centre, and
// its height along the axis, both in stretched radii.
struct AlongView {
  Vec3 offAxis;   // the point's component perpendicular to the axis
  double radius;  // |offAxis|: below 1 the point is on the disk
  double height;  // positive towards the observer
};

AlongView alongView(Vec3 point, Vec3 towardsObserver) {
  const double height = dot(point, towardsObserver);
  const Vec3 offAxis = point - height * towardsObserver;
  return {offAxis, norm(offAxis), height};
}

// The point of the planet's surface seen under a point's image: on the disk,
// the near surface under it; off the disk, the point of the axis nearest to
// the centre, which meets the surface on the limb.
Vec3 surfaceUnder(const AlongView& v, Vec3 towardsObserver) {
  if (v.radius >= 1) return v.offAxis;
  return v.offAxis + std::sqrt(1 - v.radius * v.radius) * towardsObserver;
}

// Negative while the point is seen on the part of the disk where a second
// direction shines (the Sun on the sunlit part; the Earth on the part facing
// it), zero on the boundary: the disk's limb or the boundary's great circle,
// whichever the point crosses, continuous at their meeting.
double onLitDisk(const AlongView& v, Vec3 towardsObserver, Vec3 light) {
  return std::max(v.radius - 1, -dot(surfaceUnder(v, towardsObserver), light));
}

// Behind the planet (as the observer sees it) a measure is the distance from
// the limb; on the side where its phenomenon cannot be, the distance from the
// unit sphere, positive there (the moon is off the disk or many radii from the
// planet) and equal to the other at height zero.
double farSide(const AlongView& v) { return v.radius - 1; }

// A point behind the planet as seen from a point source at `distance` along
// the axis (stretched radii): its distance from the axis scaled onto the
// plane through the planet's centre, where the source's rays graze the unit
// sphere at radius 1 (to 1 / distance^2, 1e-9).  The planet's shadow widens
// behind it as the rays from the Sun spread: by 0.24 % (170 km, some 20 s of
// a contact) at Callisto's distance.
AlongView seenFromSun(const AlongView& v, double distance) {
  const double scale = distance / (distance - v.height);
  return {scale * v.offAxis, scale * v.radius, v.height};
}
// (radius and height are a few hundred radii at most: the plain square root
// neither overflows nor loses digits, at a fraction of std::hypot's cost.)
double wrongSide(const AlongView& v) {
  return std::sqrt(v.radius * v.radius + v.height * v.height) - 1;
}

std::int16_t stateCode(bool transit, bool occultation, bool shadowTransit, bool eclipse) {
  // A moon in front of the planet as seen from the Earth is sunward of it
  // too, and behind it behind: with a phase angle below 12 degrees a transit
  // cannot coincide with an eclipse, nor an occultation with a shadow
  // transit (their sums 6 and 5 would mean something else).  Should such a
  // pair occur at all, the moon's own phenomenon is the one told.
  if (transit) return shadowTransit ? theory::state::kTransitAndShadow : theory::state::kTransit;
  if (occultation) {
    return eclipse ? theory::state::kOccultationAndEclipse : theory::state::kOccultation;
  }
  if (shadowTransit) return theory::state::kShadowTransit;
  if (eclipse) return theory::state::kEclipse;
  return theory::state::kNone;
}

// Everything one instant needs before the moons.
struct Frame {
  SkyGeometry geometry;
  Vec3 jupiterVelocity;
  double jupiterInstant = 0;  // days from J2000, TT, of Jupiter's retarded instant
  Vec3 pole;
  Vec3 towardsEarth;  // stretched unit vectors from Jupiter
  Vec3 towardsSun;
  double sunDistance = 0;  // stretched radii
  SkyPlane earthView;
};

Frame frameAt(theory::Instant t) {
  Frame f;
  f.geometry.instant = t;
  f.geometry.julianDayTT = calendar::julianDayTT(t);
  const double now = f.geometry.julianDayTT - ERFA_DJ00;
  const Vec3 earth = earthAt(now);
  // Jupiter's light time: first along its motion at the observation, from
  // which the Sun's pull bends its path over the light time (under an hour)
  // by about a kilometre (4 microseconds of light), then once from its place
  // at the instant found, taken along its motion at the observation to the
  // second order (its third derivative, 1e-13 AU/day^3, moves it by 2 cm
  // over an hour).
  const Motion seenNow = jupiterMotionAt(now);
  double lightTime = norm(seenNow.positionAU - earth) / kLightAUPerDay;
  for (int i = 0; i < 2; ++i) {
    lightTime =
        norm(seenNow.positionAU - lightTime * seenNow.velocityAUPerDay - earth) / kLightAUPerDay;
  }
  const StateVector jupiter = seenNow.before(lightTime);
  lightTime = norm(jupiter.positionAU - earth) / kLightAUPerDay;
  f.jupiterInstant = now - lightTime;
  f.jupiterVelocity = jupiter.velocityAUPerDay;
  f.pole = jupiterPole(f.jupiterInstant);
  f.geometry.jupiterLightTimeDays = lightTime;
  f.geometry.earthToJupiterAU = jupiter.positionAU - earth;
  f.geometry.sunToJupiterAU = jupiter.positionAU;
  f.geometry.jupiterVelocityAUPerDay = jupiter.velocityAUPerDay;
  f.geometry.jupiterPole = f.pole;
  f.towardsEarth = unit(stretched(-f.geometry.earthToJupiterAU, f.pole));
  const Vec3 jupiterToSun = stretched(-f.geometry.sunToJupiterAU, f.pole);
  f.sunDistance = norm(jupiterToSun);
  f.towardsSun = (1 / f.sunDistance) * jupiterToSun;
  f.earthView = skyPlane(f.geometry.earthToJupiterAU, f.pole);
  return f;
}

MoonState moonState(ModernTheory::Moons moons, int moon, double julianDay) {
  const MoonState l12 = l12Moon(moon, julianDay);
  return moons == ModernTheory::Moons::L12 ? l12 : correctedToJup365(moon, julianDay, l12);
}

theory::MoonConfiguration moonIn(Frame& f, ModernTheory::Moons moons, int moon) {
  const MoonState state = moonState(moons, moon, f.jupiterInstant + ERFA_DJ00);
  const Vec3 p = state.positionAU;
  const Vec3 v = state.velocityAUPerDay;
  const Vec3 systemVelocity = f.jupiterVelocity + v;

  // The moon's own light time: seen at Jupiter's retarded instant plus dt.
  double dt = 0;
  Vec3 relative = p;
  for (int i = 0; i < 2; ++i) {
    relative = p + dt * systemVelocity;
    dt = f.geometry.jupiterLightTimeDays -
         norm(f.geometry.earthToJupiterAU + relative) / kLightAUPerDay;
  }
  relative = p + dt * systemVelocity;
  SkyGeometry::Moon& g = f.geometry.moon[static_cast<std::size_t>(moon)];
  g.lightTimeDays = f.geometry.jupiterLightTimeDays - dt;
  g.relativeAU = relative;
  g.jovicentricAU = p + dt * v;
  g.jovicentricVelocityAUPerDay = v;

  theory::MoonConfiguration m;
  const SkyPlane::Point seen = f.earthView.project(relative);
  m.X = seen.x;
  m.Y = seen.y;
  // As the Earth sees it, stretched: the image on the centre plane.
  const Vec3 image = stretched(f.earthView.image(relative), f.pole);
  const AlongView fromEarth = alongView(image, f.towardsEarth);
  const double depth = dot(stretched(relative, f.pole), f.towardsEarth);
  const AlongView earthSide{fromEarth.offAxis, fromEarth.radius, depth};
  m.inFront = depth > 0;
  m.margins.transit =
      m.inFront ? onLitDisk(earthSide, f.towardsEarth, f.towardsSun) : wrongSide(earthSide);
  m.margins.occultation = m.inFront ? wrongSide(earthSide) : farSide(earthSide);

  // In the planet's shadow: the moon when the Earth sees it, against the
  // shadow cast by Jupiter as it was when the grazing light passed it.
  const Vec3 sunward = unit(-f.geometry.sunToJupiterAU);
  const double behind = -dot(g.jovicentricAU, sunward);
  const Vec3 eclipsed =
      stretched(g.jovicentricAU + (behind / kLightAUPerDay) * f.jupiterVelocity, f.pole);
  const AlongView fromSun = alongView(eclipsed, f.towardsSun);
  m.margins.eclipse =
      fromSun.height > 0 ? wrongSide(fromSun) : farSide(seenFromSun(fromSun, f.sunDistance));

  // The shadow on the planet, cast by the moon one moon-to-Jupiter light
  // time before Jupiter's retarded instant, along the ray from the Sun
  // through the moon: seen along that ray, the moon's distance from the axis
  // is the ray's least distance from the centre, and the surface under it
  // is where the ray meets the planet.  The rays from the Sun spread: taken
  // parallel they would move Callisto's shadow by 0.24 % of its offset, some
  // 20 s of its contacts.
  const double ahead = dot(p, sunward);
  const Vec3 caster = stretched(p - (ahead / kLightAUPerDay) * systemVelocity, f.pole);
  const Vec3 sunlight = unit(f.sunDistance * f.towardsSun - caster);
  const AlongView shadow = alongView(caster, sunlight);
  m.shadowInFront = shadow.height > 0;
  m.margins.shadowTransit =
      m.shadowInFront ? onLitDisk(shadow, sunlight, f.towardsEarth) : wrongSide(shadow);
  // Where the shadow falls: on the planet when it is cast towards it, else
  // the point of its axis nearest the planet (the two meet on the limb).
  const Vec3 shadowPoint =
      unstretched(m.shadowInFront ? surfaceUnder(shadow, sunlight) : shadow.offAxis, f.pole);
  m.shadowX = dot(shadowPoint, f.earthView.west);
  m.shadowY = dot(shadowPoint, f.earthView.north);

  m.state = stateCode(m.margins.transit < 0, m.margins.occultation < 0, m.margins.shadowTransit < 0,
                      m.margins.eclipse < 0);
  return m;
}

}  // namespace

Vec3 SkyPlane::image(Vec3 relativeAU) const {
  const Vec3 ray = distanceAU * lineOfSight + relativeAU;
  return (distanceAU / dot(ray, lineOfSight)) * ray - distanceAU * lineOfSight;
}

SkyPlane::Point SkyPlane::project(Vec3 relativeAU) const {
  const Vec3 onPlane = image(relativeAU);
  return {dot(onPlane, west) / kRadiusAU, dot(onPlane, north) / kRadiusAU};
}

double SkyPlane::towardsObserver(Vec3 relativeAU) const {
  return -dot(relativeAU, lineOfSight) / kRadiusAU;
}

SkyPlane skyPlane(Vec3 observerToJupiterAU, Vec3 pole) {
  SkyPlane plane;
  plane.distanceAU = norm(observerToJupiterAU);
  plane.lineOfSight = (1 / plane.distanceAU) * observerToJupiterAU;
  plane.north = unit(pole - dot(pole, plane.lineOfSight) * plane.lineOfSight);
  // East is north x line of sight on the sky (towards increasing right
  // ascension for the celestial pole); west the opposite.
  plane.west = cross(plane.lineOfSight, plane.north);
  return plane;
}

Vec3 earthHeliocentricAU(double dayTT) { return earthAt(dayTT); }
Vec3 earthHeliocentricDirectAU(double dayTT) { return earthFromErfa(dayTT).positionAU; }
Vec3 jupiterHeliocentricAU(double dayTT) { return jupiterAt(dayTT).positionAU; }
Vec3 jupiterHeliocentricDirectAU(double dayTT) { return jupiterFromVsop87(dayTT).positionAU; }

theory::Instant ModernTheory::firstInstant() const {
  // A day inside the corrections' span, whatever Delta T does.
  return theory::instantFromJulianDay(l12FirstJulianDayTT() + 1);
}

theory::Instant ModernTheory::lastInstant() const {
  return theory::instantFromJulianDay(l12LastJulianDayTT() - 1);
}

void waitForNodesAhead() {
  jupiterAhead().wait();
  barycentreAhead().wait();
  offsetAhead().wait();
}

bool ModernTheory::prepare(theory::Instant first, theory::Instant last) const {
  // A short span is over before threads would be of use; of a long one the
  // first century (some 1.1 MB of nodes), where the readers compute the rest
  // themselves.
  constexpr double kShortestDays = 60, kLongestDays = 36525;
  if (!(last.dayCount - first.dayCount >= kShortestDays)) return false;
  const bool whole = last.dayCount - first.dayCount <= kLongestDays;
  last.dayCount = std::min(last.dayCount, first.dayCount + kLongestDays);
  // Days from J2000 TT, with margins for a finder's brackets beyond the span
  // (two days) and the nodes of the first and last cells (five Jupiter
  // nodes, 40 days, on either side): a reader, or eight readers on threads
  // of their own, find every node they ask for in the table.
  constexpr double kBeforeDays = 50, kAfterDays = 60;
  const double from = calendar::julianDayTT(first) - ERFA_DJ00 - kBeforeDays;
  const double to = calendar::julianDayTT(last) - ERFA_DJ00 + kAfterDays;
  bool shared = whole;
  const auto start = [&](NodesAhead<StateVector>& ahead, double spacing) {
    const auto firstNode = static_cast<std::int64_t>(std::floor(from / spacing));
    const auto lastNode = static_cast<std::int64_t>(std::floor(to / spacing)) + 1;
    ahead.start(firstNode, lastNode);
    // Once in a process: a later span may lie outside the first one's table.
    shared = shared && ahead.holds(static_cast<double>(firstNode)) &&
             ahead.holds(static_cast<double>(lastNode));
  };
  start(jupiterAhead(), kJupiterNodeDays);
  start(barycentreAhead(), kBarycentreNodeDays);
  start(offsetAhead(), kOffsetNodeDays);
  return shared;
}

double ModernTheory::jupiterDistanceAU(theory::Instant t) const {
  return norm(geometry(t).earthToJupiterAU);
}

theory::Configuration ModernTheory::at(theory::Instant t) const {
  Frame f = frameAt(t);
  theory::Configuration c;
  c.instant = t;
  for (int moon = 1; moon <= static_cast<int>(theory::kMoonCount); ++moon) {
    c.moon[static_cast<std::size_t>(moon)] = moonIn(f, moons_, moon);
  }
  return c;
}

theory::MoonConfiguration ModernTheory::moonAt(theory::Instant t, int moon) const {
  Frame f = frameAt(t);
  return moonIn(f, moons_, moon);
}

ModernTheory::MoonVector ModernTheory::jovicentric(int moon, double julianDayTDB) const {
  const MoonState s = moonState(moons_, moon, julianDayTDB);
  return {s.positionAU, s.velocityAUPerDay};
}

SkyGeometry ModernTheory::geometry(theory::Instant t) const {
  Frame f = frameAt(t);
  for (int moon = 1; moon <= static_cast<int>(theory::kMoonCount); ++moon) moonIn(f, moons_, moon);
  return f.geometry;
}

SkyGeometry ModernTheory::jupiterGeometry(theory::Instant t) const { return frameAt(t).geometry; }

}  // namespace galilean::modern
