// galilean positions: the places of Jupiter and its moons, instant by
// instant, as JPL Horizons' observer and vector tables give them.
#pragma once

#include <CLI/CLI.hpp>

#include "cli/usage.h"

namespace galilean::cli {

void addPositionsCommand(CLI::App& app, Action& action);

}  // namespace galilean::cli
