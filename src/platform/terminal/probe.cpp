// Kept in its own file: <term.h> defines a macro for every capability name.
#include "platform/terminal/probe.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace galilean::platform {

bool probeTerminal(std::string& error) {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set, so the kind of terminal is not known";
    return false;
  }
  const std::string name = term;
  int status = 0;
  // Because status is given, setupterm reports failure here instead of printing a message and
  // ending the program.
  if (::setupterm(nullptr, STDOUT_FILENO, &status) != OK) {
    error = status == -1 ? "the terminal database cannot be found"
                         : "the terminal type " + name + " is not known";
    return false;
  }
  // tigetstr gives null for a capability the terminal lacks and -1 for a name that is no string
  // capability. The test comes before del_curterm, which frees the entry the string belongs to.
  const char* move = ::tigetstr(const_cast<char*>("cup"));
  const bool canMove = move != nullptr && move != reinterpret_cast<char*>(-1);
  ::del_curterm(cur_term);
  if (!canMove) {
    error = "the terminal " + name + " cannot place its cursor";
    return false;
  }
  return true;
}

}  // namespace galilean::platform
