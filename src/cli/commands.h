// Every command of galilean, registered in one place.
#pragma once

#include "cli/usage.h"

namespace galilean::cli {

// Adds the interactive program (the default, with no subcommand) and each
// subcommand to `app`; parsing the command line then sets `action`.
void registerCommands(CLI::App& app, Action& action);

}  // namespace galilean::cli
