// Asks the terminal database about the terminal before curses takes it over,
// so that an unknown or unsuitable terminal is a clear error.
#pragma once

#include <string>

namespace galilean::platform {

// False with `error` set when TERM is unset or unknown, or the terminal
// cannot place its cursor.
bool probeTerminal(std::string& error);

}  // namespace galilean::platform
