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
#include "sky/modern_theory.h"

#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "sky/l12.h"
#include "sky/time_scales.h"

namespace galilean::sky {

namespace {

constexpr double kAUKm = ERFA_DAU / 1000;
constexpr double kLightAUPerDay = ERFA_DAYSEC / ERFA_AULT;
constexpr double kRadiusAU = kJupiterEquatorialRadiusKm / kAUKm;
// Stretch of the polar axis that makes the spheroid a sphere.
constexpr double kPolarStretch = kJupiterEquatorialRadiusKm / kJupiterPolarRadiusKm;

// ---- the Earth and Jupiter, interpolated over cells of two days -------------
//
// eraEpv00 costs some 30 microseconds; an event finder asks for many nearby
// instants.  A cubic Hermite interpolation between the positions and
// velocities at the ends of a cell of h days errs by at most (w h)^4 r / 384
// for a motion of angular rate w and radius r: over two days 0.5 km for the
// Earth (the Moon's pull, 4670 km at 2 pi / 27.3 d, and the orbit itself)
// and far less for Jupiter, which moves the moons on the sky by a thousandth
// of that.  So each thread keeps the cells it last used.
constexpr double kCellDays = 2;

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

StateVector jupiterFromErfa(double dayTT) {
  double pv[2][3];
  eraPlan94(ERFA_DJ00, dayTT, 5, pv);
  return {{pv[0][0], pv[0][1], pv[0][2]}, {pv[1][0], pv[1][1], pv[1][2]}};
}

// Days from J2000 in TT (TDB: the difference, below 2 ms, moves Jupiter 30 m).
// The states at the cells' ends are kept in a small table, so that a reader
// going back and forth over a few months (an event finder following the four
// moons, Callisto's conjunctions eight days apart) computes each of them once.
class CellCache {
 public:
  explicit CellCache(StateVector (*source)(double)) : source_(source) {
    nodeDay_.fill(std::numeric_limits<double>::quiet_NaN());
  }
  StateVector at(double dayTT) {
    const double start = kCellDays * std::floor(dayTT / kCellDays);
    if (start != start_) {
      start_ = start;
      first_ = node(start);
      last_ = node(start + kCellDays);
    }
    const double s = (dayTT - start) / kCellDays;
    const double s2 = s * s, s3 = s2 * s;
    // The basis for a unit interval; the velocities scale by the cell's
    // length going in and coming out.
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = (s3 - 2 * s2 + s) * kCellDays,
                 h01 = -2 * s3 + 3 * s2, h11 = (s3 - s2) * kCellDays;
    const double d00 = (6 * s2 - 6 * s) / kCellDays, d10 = 3 * s2 - 4 * s + 1, d01 = -d00,
                 d11 = 3 * s2 - 2 * s;
    return {h00 * first_.positionAU + h10 * first_.velocityAUPerDay + h01 * last_.positionAU +
                h11 * last_.velocityAUPerDay,
            d00 * first_.positionAU + d10 * first_.velocityAUPerDay + d01 * last_.positionAU +
                d11 * last_.velocityAUPerDay};
  }

 private:
  static constexpr std::size_t kNodes = 64;

  StateVector node(double day) {
    const double slotDay = std::fmod(day / kCellDays, static_cast<double>(kNodes));
    const auto slot = static_cast<std::size_t>(slotDay < 0 ? slotDay + kNodes : slotDay);
    if (nodeDay_[slot] != day) {
      nodeDay_[slot] = day;
      nodes_[slot] = source_(day);
    }
    return nodes_[slot];
  }

  StateVector (*source_)(double);
  double start_ = std::numeric_limits<double>::quiet_NaN();
  StateVector first_, last_;
  std::array<double, kNodes> nodeDay_;
  std::array<StateVector, kNodes> nodes_{};
};

StateVector earthAt(double dayTT) {
  thread_local CellCache cache(earthFromErfa);
  return cache.at(dayTT);
}

StateVector jupiterAt(double dayTT) {
  thread_local CellCache cache(jupiterFromErfa);
  return cache.at(dayTT);
}

// Jupiter's north pole, IAU working group on cartographic coordinates and
// rotational elements (Archinal et al. 2018, Celest. Mech. Dyn. Astr. 130:22):
// alpha = 268.056595 - 0.006499 T, delta = 64.495303 + 0.002413 T (degrees, T
// in Julian centuries from J2000); the periodic terms (below 0.0001 degree)
// are left out.
Vec3 jupiterPole(double dayTT) {
  const double centuries = dayTT / ERFA_DJC;
  const double ra = (268.056595 - 0.006499 * centuries) * ERFA_DD2R;
  const double dec = (64.495303 + 0.002413 * centuries) * ERFA_DD2R;
  return {std::cos(dec) * std::cos(ra), std::cos(dec) * std::sin(ra), std::sin(dec)};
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
double wrongSide(const AlongView& v) { return std::hypot(v.radius, v.height) - 1; }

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
  f.geometry.julianDayTT = julianDayTT(t);
  const double now = f.geometry.julianDayTT - ERFA_DJ00;
  const Vec3 earth = earthAt(now).positionAU;
  // Jupiter's light time by iteration (3 steps: converged to microseconds).
  double lightTime = norm(jupiterAt(now).positionAU - earth) / kLightAUPerDay;
  StateVector jupiter;
  for (int i = 0; i < 3; ++i) {
    jupiter = jupiterAt(now - lightTime);
    lightTime = norm(jupiter.positionAU - earth) / kLightAUPerDay;
  }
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

theory::MoonConfiguration moonIn(Frame& f, int moon) {
  const MoonState state = l12Moon(moon, f.jupiterInstant + ERFA_DJ00);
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

theory::Instant ModernTheory::firstInstant() const {
  // A day inside the corrections' span, whatever Delta T does.
  return theory::instantFromJulianDay(l12FirstJulianDayTT() + 1);
}

theory::Instant ModernTheory::lastInstant() const {
  return theory::instantFromJulianDay(l12LastJulianDayTT() - 1);
}

theory::Configuration ModernTheory::at(theory::Instant t) const {
  Frame f = frameAt(t);
  theory::Configuration c;
  c.instant = t;
  for (int moon = 1; moon <= static_cast<int>(theory::kMoonCount); ++moon) {
    c.moon[static_cast<std::size_t>(moon)] = moonIn(f, moon);
  }
  return c;
}

theory::MoonConfiguration ModernTheory::moonAt(theory::Instant t, int moon) const {
  Frame f = frameAt(t);
  return moonIn(f, moon);
}

SkyGeometry ModernTheory::geometry(theory::Instant t) const {
  Frame f = frameAt(t);
  for (int moon = 1; moon <= static_cast<int>(theory::kMoonCount); ++moon) moonIn(f, moon);
  return f.geometry;
}

}  // namespace galilean::sky
