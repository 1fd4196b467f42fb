// `galilean events`: the phenomena of a span as a table, for a place and a
// time zone.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cli/observer_options.h"
#include "cli/usage.h"
#include "events/finder.h"
#include "mutual/finder.h"
#include "report/formats.h"

namespace galilean::cli {

// Adds the subcommand to `app`; given on the command line, it becomes the
// action.  Its status: 0 done, 1 the output could not be written to the end,
// 2 a bad command line.
void addEventsCommand(CLI::App& app, Action& action);

// What a table of events is asked for, resolved: the span, the kinds, the
// observer.  `tonight` asks for one too.
struct EventRequest {
  theory::Instant from, until;
  events::Selection selection;
  mutual::MutualSelection mutualKinds;
  bool redSpot = false;
  Observer observer;
  bool all = false;
  report::Format format = report::Format::Text;
};

// --moons and --kinds into `request` (its mutual kinds and Red Spot too).
// Throws BadInput.
events::Selection parseKinds(const std::string& moons, const std::string& kinds,
                             EventRequest& request);
// The theory of the request, checked against its span and kinds; throws
// BadInput.  Without --kinds the classic theory drops the kinds it cannot give.
std::unique_ptr<theory::Theory> checkedTheory(EventRequest& request, bool kindsGiven);
report::Heading headingOf(const EventRequest& request, const theory::Theory& theory);
// Every event of the request in time order to `writer` (add, or leftOut for
// those not listed); `progress` is told the instant reached.
void streamEvents(const EventRequest& request, const theory::Theory& theory, report::Writer& writer,
                  const std::function<void(double)>& progress);
// "2027-01-05 21:30:00 CET"
std::string describeInstant(std::int64_t utc, const civil::Zone& zone);

}  // namespace galilean::cli
