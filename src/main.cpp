// The command line: the interactive program by default, or a subcommand;
// see src/cli.
#include <csignal>

#include "cli/commands.h"
#include "cli/usage.h"
#include "platform/output/signals.h"

// Cairo's text goes through fontconfig, which keeps its configuration and font
// list until the process ends: memory held once, not a growing leak, that the
// leak checker of the sanitizer builds would otherwise report at every picture.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  // Signals ignored by whoever started the program (nohup) stay ignored.
  galilean::platform::noteInheritedSignals();
  // A file at the size limit (ulimit -f) is a failed write to report, with
  // the old file kept whole, not a signal that ends the program mid-file.
  std::signal(SIGXFSZ, SIG_IGN);
  CLI::App app("", "galilean");
  galilean::cli::Action action;
  galilean::cli::registerCommands(app, action);
  if (const int status = galilean::cli::parse(app, argc, argv); status >= 0) return status;
  return action();
}
