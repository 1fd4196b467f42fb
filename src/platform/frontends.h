// Factories of the interactive front ends.  The window front end exists when
// the build found SDL2 (GALILEAN_HAVE_SDL), the terminal front end when it
// found ncursesw (GALILEAN_HAVE_CURSES); their sources are in window/ and
// terminal/.  Each is a module of its own (galilean-window.so,
// galilean-terminal.so), opened only when the interactive program needs it, so
// that the subcommands never load SDL2 or ncurses.
#pragma once

#include <memory>
#include <string>

#include "console/frontend.h"

namespace galilean::platform {

struct FrontendOptions {
  double paceStepsPerSecond = 8;  // continuous run with delay 0; 0 = unlimited
};

// True when DISPLAY or WAYLAND_DISPLAY is set and SDL's video starts.
bool windowAvailable();
// Null with `error` set when the window cannot be opened.
std::unique_ptr<console::Frontend> makeWindowFrontend(const FrontendOptions& options,
                                                      std::string& error);

// Null with `error` set when the terminal cannot be used.
std::unique_ptr<console::Frontend> makeTerminalFrontend(const FrontendOptions& options,
                                                        std::string& error);

// What a front end module exports: `galilean_frontend_module`, an extern "C"
// function returning its table.  `build` is the version of galilean the
// module was built with; a module of another version is refused.
struct FrontendModule {
  const char* build;
  bool (*available)();  // null when the module has no such test
  std::unique_ptr<console::Frontend> (*make)(const FrontendOptions& options, std::string& error);
};
using FrontendModuleEntry = const FrontendModule* (*)();
inline constexpr const char* kFrontendModuleEntry = "galilean_frontend_module";

}  // namespace galilean::platform
