// The window and terminal front ends, opened from their modules when the
// interactive program needs one.  The modules are looked for in the folder
// GALILEAN_MODULE_DIR relative to the executable's own folder (the library
// folder of the installation, and the same layout in the build tree).
#pragma once

#include <string>

#include "platform/frontends.h"

namespace galilean::cli {

enum class FrontendModuleKind { Window, Terminal };

// The module's table, loaded once and kept for the life of the process; null
// with `error` set ("the window front end is not installed", or why it could
// not be loaded).
const platform::FrontendModule* loadFrontendModule(FrontendModuleKind kind, std::string& error);

}  // namespace galilean::cli
