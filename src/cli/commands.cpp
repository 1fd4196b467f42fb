#include "cli/commands.h"

#include "cli/config_command.h"
#include "cli/events_command.h"
#include "cli/interactive.h"
#include "cli/night_commands.h"
#include "cli/picture_commands.h"
#include "cli/positions_command.h"

namespace galilean::cli {

// A subcommand is one more line here: a function of its own file that adds
// its CLI::App with addCommand() (cli/kit.h), its options with the kit's,
// and in the subcommand's callback sets `action` to its work run through
// runCommand().
void registerCommands(CLI::App& app, Action& action) {
  addInteractiveProgram(app, action);
  addEventsCommand(app, action);
  addChartCommand(app, action);
  addViewCommand(app, action);
  addTonightCommand(app, action);
  addNowCommand(app, action);
  addConfigCommand(app, action);
  addPositionsCommand(app, action);
  // One command a run: a second name is an argument the first does not take.
  app.require_subcommand(0, 1);
}

}  // namespace galilean::cli
