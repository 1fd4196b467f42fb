// `galilean tonight`: the observer's coming night; `galilean now`: what is
// happening at this instant.
#pragma once

#include "cli/usage.h"

namespace galilean::cli {

void addTonightCommand(CLI::App& app, Action& action);
void addNowCommand(CLI::App& app, Action& action);

}  // namespace galilean::cli
