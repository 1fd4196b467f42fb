// The event finder: the contacts of the four phenomena of each Galilean
// satellite (transit, shadow transit, occultation, eclipse), found from any
// theory's contact margins and handed out one by one in time order.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

#include "theory/theory.h"

namespace galilean::events {

enum class Kind { Transit, Shadow, Occultation, Eclipse };
// The start (ingress, disappearance) or the end (egress, reappearance).
enum class Edge { Start, End };

constexpr std::size_t kKindCount = 4;

struct Event {
  int moon = 1;  // 1 Io, 2 Europa, 3 Ganymede, 4 Callisto
  Kind kind = Kind::Transit;
  Edge edge = Edge::Start;
  theory::Instant instant;  // UT, to about 0.05 s of the theory's own root
  // False for an occultation contact while the satellite is eclipsed and for
  // an eclipse contact while it is occulted: nobody can see those.
  bool observable = true;
};

struct Selection {
  std::array<bool, theory::kMoonCount + 1> moons{false, true, true, true, true};  // 1-4
  std::array<bool, kKindCount> kinds{true, true, true, true};                     // by Kind
  bool wants(int moon, Kind kind) const {
    return moons[static_cast<std::size_t>(moon)] && kinds[static_cast<std::size_t>(kind)];
  }
};

using EventSink = std::function<void(const Event&)>;

// Every selected event with from <= instant < to, in time order (events at
// the same instant by satellite, then kind), handed to `sink` as it is found:
// memory does not grow with the span.  Phenomena already on at `from` or
// still on at `to` contribute only their contacts inside the span.  The span
// must lie within the theory's range; an empty or reversed span gives nothing.
// With Threads::PerStream (for a theory whose prepare() of the span said
// readers on several threads gain) each moon's conjunctions, as seen from
// the Earth and from the Sun, are followed on threads of their own over a
// month or more; the events are still handed to `sink` on the caller's
// thread, in the same order and the same to the bit.
enum class Threads { One, PerStream };
void findEvents(const theory::Theory& theory, theory::Instant from, theory::Instant to,
                const Selection& selection, const EventSink& sink, Threads threads = Threads::One);

// The margin of one phenomenon in a configuration: negative while it is on.
double marginOf(const theory::MoonConfiguration& moon, Kind kind);

}  // namespace galilean::events
