#include "cli/commands.h"

#include "cli/interactive.h"

namespace galilean::cli {

// A subcommand is one more line here: a function of its own file that adds
// its CLI::App with app.add_subcommand(), gives it setManners(), and in the
// subcommand's callback sets `action` to its work.
void registerCommands(CLI::App& app, Action& action) { addInteractiveProgram(app, action); }

}  // namespace galilean::cli
