// The mutual events of the Galilean satellites: one moon in front of another
// as seen from the Earth (an occultation, "AoB"), or one moon's shadow on
// another (an eclipse, "AeB"), from the modern theory.  Close approaches are
// predicted from the moons' positions and velocities every two hours, then
// the maximum and the contacts are refined by root finding on the full
// theory; the events are handed out one by one in time order.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modern/modern_theory.h"
#include "mutual/disc_geometry.h"
#include "theory/theory.h"

namespace galilean::mutual {

enum class Kind { Occultation, Eclipse };

// Why an event cannot be watched, as bits: its target behind the planet, in
// the planet's shadow, or in front of the planet's sunlit disk (lost in its
// glare).  Judged at the maximum.
namespace hidden {
constexpr unsigned kBehindPlanet = 1;
constexpr unsigned kInPlanetShadow = 2;
constexpr unsigned kOnPlanetDisk = 4;
}  // namespace hidden

struct MutualEvent {
  Kind kind = Kind::Occultation;
  int occulter = 1;  // A: the moon in front, or casting the shadow (1..4)
  int target = 2;    // B: the moon occulted or eclipsed
  // UT as seen from the Earth's centre.  For an eclipse, the contacts of the
  // umbra (or antumbra), or of the penumbra when the umbra misses.
  theory::Instant firstContact;
  theory::Instant maximum;
  theory::Instant lastContact;
  // The annular or total phase, between the inner contacts (both the
  // maximum for partial and penumbral events).
  theory::Instant centralStart;
  theory::Instant centralEnd;
  Type type = Type::Partial;  // Partial, Annular, Total, or Penumbral (eclipses)
  double magnitude = 0;       // the fraction of the target's diameter covered at maximum
  double lightDrop = 0;       // the fraction of the target's light lost at maximum
  // The fraction of the two moons' combined light lost at maximum: what
  // photometry of the unresolved pair measures and the published tables list.
  double combinedDrop = 0;
  // The target's distance from Jupiter's centre on the sky, in equatorial
  // radii, at maximum.
  double targetDistanceRadii = 0;
  unsigned hiddenBy = 0;  // bits of `hidden`

  bool observable() const { return hiddenBy == 0; }
  std::string code() const;  // "2o1", "4e3"
};

std::string_view typeName(Type type);  // "partial", "annular", "total", "penumbral"

struct MutualSelection {
  bool occultations = true;
  bool eclipses = true;
  // Events whose combined drop stays below this fraction are left out: no
  // one can measure them.
  double minCombinedDrop = 0;
};

// The events whose maximum lies in [from, to), in order of their maxima
// (ties by kind, occulter, target), including those flagged hidden: callers
// choose whether to show them.  Memory stays bounded whatever the span.
// The span must lie within the theory's range.  With `pieceSteps` (for a
// theory whose prepare() of the span said readers on several threads gain:
// kPieceSteps) a span of three pieces or more is scanned in pieces of that
// many steps on threads of their own, each piece from a day before it so
// that it starts as the one scan would reach it: the same events, in the
// same order, to the bit.
class MutualFinder {
 public:
  // Ten days of the coarse scan's two-hour steps.
  static constexpr std::size_t kPieceSteps = 120;
  MutualFinder(const modern::ModernTheory& theory, theory::Instant from, theory::Instant to,
               MutualSelection selection = {}, std::size_t pieceSteps = 0);
  ~MutualFinder();
  MutualFinder(const MutualFinder&) = delete;
  MutualFinder& operator=(const MutualFinder&) = delete;
  std::optional<MutualEvent> next();

  // One instant's view of the four moons (1..4), km and km/day.
  struct Sample {
    double day = 0;  // dayCount, UT at the Earth
    std::array<modern::Vec3, 5> earthToMoonKm{};
    std::array<modern::Vec3, 5> heliocentricKm{};  // at the moon's retarded instant
    std::array<modern::Vec3, 5> velocityKmPerDay{};
    std::array<double, 5> lightTimeDays{};
  };

  class Scan;
  class Pieces;

 private:
  std::unique_ptr<Scan> scan_;      // the one scan, on the caller's thread
  std::unique_ptr<Pieces> pieces_;  // or the span's pieces on threads
};

}  // namespace galilean::mutual
