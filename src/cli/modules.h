// The modules the executable opens when a run needs them: the window and
// terminal front ends for the interactive program, the picture writer for a
// chart, a view or a screenshot.  The modules are looked for in the folder
// GALILEAN_MODULE_DIR relative to the executable's own folder (the library
// folder of the installation, and the same layout in the build tree).
#pragma once

#include <string>

#include "pictures/pictures.h"
#include "platform/frontends.h"

namespace galilean::cli {

enum class FrontendModuleKind { Window, Terminal };

// The module's table, loaded once and kept for the life of the process; null
// with `error` set ("the window front end is not installed", or why it could
// not be loaded).
const platform::FrontendModule* loadFrontendModule(FrontendModuleKind kind, std::string& error);

// The same for the picture writer ("the picture writer is not installed").
const pictures::PicturesModule* loadPicturesModule(std::string& error);

}  // namespace galilean::cli
