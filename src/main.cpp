// The command line: the interactive program by default, or a subcommand;
// see src/cli.
#include "cli/commands.h"
#include "cli/usage.h"

// Cairo's text goes through fontconfig, which keeps its configuration and font
// list until the process ends: memory held once, not a growing leak, that the
// leak checker of the sanitizer builds would otherwise report at every picture.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  CLI::App app("", "galilean");
  galilean::cli::Action action;
  galilean::cli::registerCommands(app, action);
  if (const int status = galilean::cli::parse(app, argc, argv); status >= 0) return status;
  return action();
}
