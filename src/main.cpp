// The command line: the interactive program by default, or a subcommand;
// see src/cli.
#include "cli/commands.h"
#include "cli/usage.h"

int main(int argc, char** argv) {
  CLI::App app("", "galilean");
  galilean::cli::Action action;
  galilean::cli::registerCommands(app, action);
  if (const int status = galilean::cli::parse(app, argc, argv); status >= 0) return status;
  return action();
}
