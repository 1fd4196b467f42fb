// The terminal front end's entry as a module.
#include "platform/frontends.h"

extern "C" __attribute__((visibility("default"))) const galilean::platform::FrontendModule*
galilean_frontend_module() {
  static const galilean::platform::FrontendModule module{GALILEAN_VERSION, nullptr,
                                                         &galilean::platform::makeTerminalFrontend};
  return &module;
}
