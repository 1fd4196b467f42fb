// The command line: the interactive program by default, or a subcommand;
// see src/cli.
#include <iostream>
#include <string_view>

#include "cli/commands.h"
#include "cli/events_command.h"
#include "cli/usage.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "events") {
    return galilean::cli::runEventsCommand(argc - 1, argv + 1, std::cout, std::cerr);
  }
  CLI::App app("", "galilean");
  galilean::cli::Action action;
  galilean::cli::registerCommands(app, action);
  if (const int status = galilean::cli::parse(app, argc, argv); status >= 0) return status;
  return action();
}
