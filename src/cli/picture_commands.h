// `galilean chart` and `galilean view`: the pictures an observer pins beside
// the telescope, as SVG, PDF or PNG.
#pragma once

#include "cli/usage.h"

namespace galilean::cli {

// Add the subcommands to `app`; given on the command line, one becomes the
// action.  Their status: 0 done, 1 the picture could not be written to the
// end, 2 a bad command line.
void addChartCommand(CLI::App& app, Action& action);
void addViewCommand(CLI::App& app, Action& action);

}  // namespace galilean::cli
