// The interactive program as a command: its options at the top level of the
// command line, and the run of the program with its front end and dumps.
#pragma once

#include "cli/usage.h"

namespace galilean::cli {

// Adds the interactive program's options to `app` (the program itself) and
// makes its run the action, which a subcommand given later replaces.
void addInteractiveProgram(CLI::App& app, Action& action);

}  // namespace galilean::cli
