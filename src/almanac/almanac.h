// The almanac: what the observer's tables list, between the theories and the
// command line.  It merges the planet's phenomena and the moons' mutual
// events into one stream in time order, places each in the user's zone,
// gives it Jupiter's and the Sun's altitudes at the site, and keeps the ones
// the user can see (or all of them, marked).  The writers of src/report
// format the stream; the command line only says what to ask.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

#include "almanac/theories.h"
#include "civil/civil_time.h"
#include "events/finder.h"
#include "mutual/finder.h"
#include "observer/red_spot.h"
#include "observer/sky_at_site.h"
#include "theory/result.h"

namespace galilean::almanac {

// One event of the stream: a contact of a phenomenon with the planet, a
// mutual event of two moons (placed at its maximum), or a transit of the
// Great Red Spot across the central meridian.
using Happening = std::variant<events::Event, mutual::MutualEvent, observer::RedSpotTransit>;

// The lambdas of a std::visit of a Happening, one an alternative:
//   std::visit(Overloaded{[](const events::Event&) {...}, [](const mutual::MutualEvent&) {...}}, h)
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

theory::Instant instantOf(const Happening& happening);
// False for what nobody can watch: an occultation's contact while the moon
// is eclipsed (and the reverse), a mutual event whose target is hidden.
bool observable(const Happening& happening);

struct Entry {
  Happening happening;
  std::int64_t utcSeconds = 0;                   // its instant rounded to the second
  civil::Offset offset;                          // of the zone at that instant
  std::optional<observer::Altitudes> altitudes;  // at the site, when one is given
  bool visible = true;  // Jupiter high enough and the Sun low enough at the site
};

struct Request {
  theory::Instant from, until;  // the span, until excluded
  events::Selection selection;  // the planet's phenomena, and the moons of the mutual events
  mutual::MutualSelection mutualKinds{false, false};
  civil::Zone zone;
  std::optional<observer::Site> site;
  double minAltitudeDegrees = 5;
  double maxSunAltitudeDegrees = -6;
  bool all = false;  // hidden and invisible events too
  // The Great Red Spot's transits, with the spot's longitude, when asked.
  std::optional<observer::RedSpot> redSpot;

  bool wantsMutual() const { return mutualKinds.occultations || mutualKinds.eclipses; }
};

class Almanac {
 public:
  // The request checked against the theory: its span within the range,
  // mutual events only from a theory that predicts them, altitudes only
  // where they can be computed.
  static Result<Almanac> plan(const MadeTheory& theory, Request request);

  using Sink = std::function<void(const Entry&)>;
  using Progress = std::function<void(theory::Instant)>;
  // Hands every entry to `sink` in time order as it is found (memory does
  // not grow with the span), and each instant reached to `progress`.
  // `leftOut`, when given, is handed the entries not listed (hidden, or not
  // visible from the site).
  void run(const Sink& sink, const Progress& progress = {}, const Sink& leftOut = {}) const;

  const Request& request() const { return request_; }

 private:
  Almanac(const MadeTheory& theory, Request request)
      : theory_(&theory), request_(std::move(request)) {}
  const MadeTheory* theory_;
  Request request_;
};

}  // namespace galilean::almanac
