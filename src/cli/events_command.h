// `galilean events`: the phenomena of a span as a table, for a place and a
// time zone.
#pragma once

#include <string>

#include "almanac/almanac.h"
#include "cli/observer_options.h"
#include "cli/usage.h"

namespace galilean::cli {

// Adds the subcommand to `app`; given on the command line, it becomes the
// action.  Its status: 0 done, 1 the output could not be written to the end,
// 2 a bad command line.
void addEventsCommand(CLI::App& app, Action& action);

// The least drop of a mutual event's pair's light that is listed by default.
inline constexpr double kDefaultMinDrop = 0.02;

// --moons and --kinds into `request` (the phenomena, the mutual events, the
// Red Spot's transits and the mutual events of at least kDefaultMinDrop, by
// default when `redSpotByDefault`); throws BadInput.
void selectionOf(const std::string& moons, const std::string& kinds, const Observer& ob,
                 bool redSpotByDefault, almanac::Request& request);

}  // namespace galilean::cli
