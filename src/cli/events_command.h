// `galilean events`: the phenomena of a span as a table, for a place and a
// time zone.
#pragma once

#include "cli/usage.h"

namespace galilean::cli {

// Adds the subcommand to `app`; given on the command line, it becomes the
// action.  Its status: 0 done, 1 the output could not be written to the end,
// 2 a bad command line.
void addEventsCommand(CLI::App& app, Action& action);

}  // namespace galilean::cli
