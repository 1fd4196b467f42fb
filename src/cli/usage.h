// What every galilean command shares on its command line: help in one
// layout, GNU-style reports of a bad command line, the parse itself.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "cli/exit_status.h"

namespace galilean::cli {

// What the command line asks to run, set while it is parsed: the interactive
// program by default, a subcommand's work when one is given.  Returns the
// exit status.
using Action = std::function<int()>;

// Reports a bad command line of `command` ("galilean", "galilean events"):
//   galilean: WHAT
//   Try 'galilean events --help' for more information.
// on standard error, and returns kExitBadCommandLine.  The first line names
// the program, as all its other messages do; the second the command whose
// help explains the options.
int usageError(std::string_view command, std::string_view what);

// Gives `app` (the program or one of its subcommands) galilean's manners:
// -h and --help print `synopsis` (the usage lines, where {theories} and
// {program-theories} stand for the registry's theories, "modern|classic",
// and the same with the program's own first, "classic|modern"), the options
// with their descriptions and `footer`;
// unknown arguments are reported by parse().
void setManners(CLI::App& app, std::string synopsis, std::string footer = {});

// Parses the command line into `app` and the options its commands added.
// Returns -1 when the action is to run; otherwise the exit status, after
// printing the help or the version (0) or reporting a bad command line (2)
// through usageError, naming the subcommand where it went wrong.
int parse(CLI::App& app, int argc, char** argv);

}  // namespace galilean::cli
