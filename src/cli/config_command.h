// `galilean config set|get|unset|list|path`: the settings file.
#pragma once

#include "cli/usage.h"

namespace galilean::cli {

void addConfigCommand(CLI::App& app, Action& action);

}  // namespace galilean::cli
