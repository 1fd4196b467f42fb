// What a theory says of one instant: where each Galilean satellite and its
// shadow stand on the sky plane, and in which phenomenon.  Every reader (the
// run screen, the printed predictions, the event finder, the charts) takes a
// Configuration as a plain value and never writes into it; what a reader must
// remember from one instant to the next lives with that reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace galilean::theory {

// An instant in Universal Time as days from Julian day 2415020.0 (1899
// December 31, 12h UT): the run's own clock (dayCount).  Where leap seconds
// exist, Universal Time is UTC.  Days from this epoch keep a resolution
// better than a microsecond over the theories' ranges.
struct Instant {
  double dayCount = 0;
};

constexpr double kJulianDayOfDayCountZero = 2415020.0;

inline double julianDayUT(Instant t) { return kJulianDayOfDayCountZero + t.dayCount; }
inline Instant instantFromJulianDay(double julianDay) {
  return Instant{julianDay - kJulianDayOfDayCountZero};
}

// Phenomenon state codes, as the program counts them: the sums of 1 transit,
// 2 occultation, 3 shadow transit and 5 eclipse that can occur together.
namespace state {
constexpr std::int16_t kNone = 0;
constexpr std::int16_t kTransit = 1;
constexpr std::int16_t kOccultation = 2;
constexpr std::int16_t kShadowTransit = 3;
constexpr std::int16_t kTransitAndShadow = 4;
constexpr std::int16_t kEclipse = 5;
constexpr std::int16_t kOccultationAndEclipse = 7;
}  // namespace state

// Continuous measures of the four phenomena of one satellite, each negative
// while the phenomenon is on and crossing zero at its contacts: what an event
// finder brackets and refines.  Near a contact each is a smooth function of
// time in Jupiter equatorial radii (about the distance of the centre from the
// limb or the shadow's edge); far from the planet, or on the wrong side of it,
// a measure only has to stay positive.
struct ContactMargins {
  double transit = 1;        // the satellite on the visible (sunlit) disk, in front
  double occultation = 1;    // the satellite behind the disk
  double shadowTransit = 1;  // its shadow on the disk, on the part facing the Earth
  double eclipse = 1;        // the satellite in the planet's shadow
};

struct MoonConfiguration {
  // As seen from the Earth, in Jupiter equatorial radii from the planet's
  // centre: X towards the west, Y towards the north along the projected pole.
  double X = 0;
  double Y = 0;
  // Where the satellite's shadow falls, in the same frame (the classic theory
  // gives the satellite as seen from the Sun, which it uses for the same end).
  double shadowX = 0;
  double shadowY = 0;
  bool inFront = false;        // nearer the Earth than the planet
  bool shadowInFront = false;  // nearer the Sun than the planet: its shadow can fall on the disk
  std::int16_t state = state::kNone;
  ContactMargins margins;
};

constexpr std::size_t kMoonCount = 4;

struct Configuration {
  Instant instant;
  // Indexed 1 to 4 (Io, Europa, Ganymede, Callisto), as the program counts
  // the satellites; element 0 is unused.
  std::array<MoonConfiguration, kMoonCount + 1> moon{};
};

// A theory of the satellites' motions.  Readers ask a theory what it can do
// through these members, never by its type or its name: its range, one
// moon's evaluation, its distance to Jupiter, whether the interactive
// program may run past its range, whether it predicts mutual events.
class Theory {
 public:
  virtual ~Theory() = default;
  virtual std::string_view name() const = 0;
  virtual Configuration at(Instant t) const = 0;
  // One satellite (1 to 4) of at(t), the same values: a theory that can
  // compute one satellite alone for less than four overrides it, for readers
  // that follow one satellite at a time (the event finder).
  virtual MoonConfiguration moonAt(Instant t, int moon) const {
    return at(t).moon[static_cast<std::size_t>(moon)];
  }
  // The range: the first and last instants the theory answers for.
  virtual Instant firstInstant() const = 0;
  virtual Instant lastInstant() const = 0;
  bool covers(Instant t) const {
    return t.dayCount >= firstInstant().dayCount && t.dayCount <= lastInstant().dayCount;
  }
  // The distance from the Earth to Jupiter, astronomical units, as the theory
  // computes it (for Jupiter's apparent size); 0 from a theory that does not
  // say.
  virtual double jupiterDistanceAU(Instant) const { return 0; }
  // True for the interactive program's own theory, which a run steps on with
  // past its range as the program always has; a run on any other theory
  // stops at the range's end.
  virtual bool runsPastRange() const { return false; }
  // True when the moons' places relative to one another are precise enough
  // (tens of kilometres) for the moons' mutual occultations and eclipses.
  virtual bool predictsMutualEvents() const { return false; }
  // A reader about to go over [first, last] (an event finder over its span)
  // says so before it starts: a theory may compute ahead, on threads of its
  // own, what it will need there.  The answers are the same either way.
  // True when readers on several threads at once may go over the span at no
  // more cost each than one reader alone (nothing is computed twice, or held
  // under a lock for long): an event finder may then follow each moon on a
  // thread of its own.
  virtual bool prepare(Instant /*first*/, Instant /*last*/) const { return false; }
  // True when a configuration costs enough (microseconds) that a reader
  // stepping from instant to instant gains by having the next ones worked
  // out on other threads meanwhile.
  virtual bool worthWorkingAhead() const { return false; }
};

}  // namespace galilean::theory
