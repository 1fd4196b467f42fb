/*
 * Plans a span of dates and then streams what happens in it, in time order, to a caller's sink.
 * Planning turns a request the theory or the site can't serve into a failure with a message, so
 * that the run can use the geometry and the altitudes without asking again. The run is driven by
 * the finder of the planet's phenomena: before each of its events, the mutual events and Red Spot
 * transits due by then are handed out. All three kinds pass through one step that adds the zone
 * offset and the altitudes and chooses between the sink and the left-out sink.
 */
#include "almanac/almanac.h"

#include <cmath>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "theory/threads.h"

namespace galilean::almanac {

theory::Instant instantOf(const Happening& happening) {
  return std::visit(Overloaded{[](const events::Event& e) { return e.instant; },
                               [](const mutual::MutualEvent& m) { return m.maximum; },
                               [](const observer::RedSpotTransit& g) { return g.instant; }},
                    happening);
}

bool observable(const Happening& happening) {
  return std::visit(Overloaded{[](const events::Event& e) { return e.observable; },
                               [](const mutual::MutualEvent& m) { return m.observable(); },
                               [](const observer::RedSpotTransit&) { return true; }},
                    happening);
}

Result<Almanac> Almanac::plan(const MadeTheory& theory, Request request) {
  if (const auto outside = outsideRange(*theory.theory, request.from, request.until))
    return Failure{*outside};
  // Both conditions matter: the run dereferences the geometry for mutual events with no null test
  // of its own.
  if (request.wantsMutual() && !(theory.theory->predictsMutualEvents() && theory.geometry)) {
    return Failure{"--kinds: mutual events need the modern theory, not --theory " +
                   std::string(theory.theory->name())};
  }
  if (request.redSpot && !theory.geometry) {
    return Failure{"--kinds: the Great Red Spot needs the modern theory, not --theory " +
                   std::string(theory.theory->name())};
  }
  if (request.site) {
    observer::SkyAtSite sky(*request.site);
    if (!sky.at(request.from) || !sky.at(request.until))
      return Failure{"--site: altitudes need dates after 4713 BC"};
  }
  return Almanac(theory, std::move(request));
}

void Almanac::run(const Sink& sink, const Progress& progress, const Sink& leftOut) const {
  const Request& r = request_;
  // The geometry of the mutual events and the Red Spot may be another theory's.
  const bool shared = theory_->theory->prepare(r.from, r.until);
  const bool sharedGeometry = theory_->geometry && theory_->geometry->prepare(r.from, r.until);
  std::unique_ptr<observer::SkyAtSite> sky;
  if (r.site) sky = std::make_unique<observer::SkyAtSite>(*r.site);
  const auto hand = [&](const Happening& happening) {
    const theory::Instant at = instantOf(happening);
    if (progress) progress(at);
    // Visible starts true, so with no site, or no altitudes at this instant, the altitude limits
    // leave nothing out.
    Entry entry{happening, civil::secondsOf(at), {}, std::nullopt, true};
    entry.offset = r.zone.offsetAt(entry.utcSeconds);
    if (sky) {
      entry.altitudes = sky->at(at);
      if (entry.altitudes) {
        entry.visible = entry.altitudes->jupiterDegrees >= r.minAltitudeDegrees &&
                        entry.altitudes->sunDegrees <= r.maxSunAltitudeDegrees;
      }
    }
    if (r.all || (observable(happening) && entry.visible)) {
      sink(entry);
    } else if (leftOut) {
      leftOut(entry);
    }
  };
  // The mutual events (each at its maximum) merged into the stream of the
  // planet's phenomena in time order, both streaming.
  std::optional<mutual::MutualFinder> mutualFinder;
  std::optional<mutual::MutualEvent> nextMutual;
  if (r.wantsMutual()) {
    mutualFinder.emplace(*theory_->geometry, r.from, r.until, r.mutualKinds,
                         sharedGeometry ? mutual::MutualFinder::kPieceSteps : 0);
    nextMutual = mutualFinder->next();
  }
  // And the Red Spot's transits, a few a day: over a span the geometry's
  // readers share, worked out on a thread of their own while the finders
  // start, taken when the first event is handed out.
  std::vector<theory::Instant> spot;
  std::exception_ptr spotFailed;
  // Declared after the vector and the exception pointer the thread writes, so it is destroyed, and
  // joined, before them.
  theory::QuietThread spotAhead;  // joined however the run ends
  if (r.redSpot && theory_->geometry) {
    const auto transits = [&] {
      spot = observer::redSpotTransits(*theory_->geometry, *r.redSpot, r.from, r.until);
    };
    if (sharedGeometry) {
      try {
        // The closure is copied into the thread because the local one ends with this block, while
        // the thread may still be running.
        spotAhead = theory::quietThread([transits, &spotFailed] {
          try {
            transits();
          } catch (...) {
            // An exception leaving a thread's function would end the process; it is kept here and
            // rethrown after the join.
            spotFailed = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
      }
    }
    // Reached without a thread when the span isn't shared or no thread could be started.
    if (!spotAhead.joinable()) transits();
  }
  std::size_t nextSpot = 0;
  const auto mutualsBefore = [&](double dayCount) {
    if (spotAhead.joinable()) {
      spotAhead.join();
      if (spotFailed) std::rethrow_exception(spotFailed);
    }
    for (;;) {
      // An exhausted stream counts as infinitely late; with both exhausted the minimum exceeds any
      // finite day and the loop returns. With m = 10.2, g = 10.1 and a limit of 10.15, only the
      // transit goes out.
      const double m = nextMutual ? nextMutual->maximum.dayCount : INFINITY;
      const double g = nextSpot < spot.size() ? spot[nextSpot].dayCount : INFINITY;
      if (std::min(m, g) > dayCount) return;
      if (g < m) {
        hand(observer::RedSpotTransit{spot[nextSpot++]});
        continue;
      }
      // A reference into nextMutual, so the event is handed on before the next one overwrites it.
      // One selected moon of the pair is enough.
      const mutual::MutualEvent& e = *nextMutual;
      if (r.selection.moons[static_cast<std::size_t>(e.occulter)] ||
          r.selection.moons[static_cast<std::size_t>(e.target)])
        hand(e);
      nextMutual = mutualFinder->next();
    }
  };
  events::findEvents(
      *theory_->theory, r.from, r.until, r.selection,
      [&](const events::Event& e) {
        mutualsBefore(e.instant.dayCount);
        hand(e);
      },
      shared ? events::Threads::PerStream : events::Threads::One);
  // Hands out what follows the last event, and joins the thread if there was no event at all.
  mutualsBefore(r.until.dayCount);
}

}  // namespace galilean::almanac
