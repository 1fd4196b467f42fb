/*
 * Finds a front end's shared library in a folder next to the executable, opens it and hands out
 * its table of functions. The first request for a kind makes the whole attempt, and its outcome,
 * good or bad, stays in a static slot that answers later requests, so a failed load is not tried
 * again in the same process. A module whose build string differs from the program's own is
 * refused.
 */
#include "cli/frontend_modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

namespace galilean::cli {

namespace {

struct Loaded {
  bool tried = false;
  const platform::FrontendModule* module = nullptr;
  std::string error;
};

// The folder of the running executable, with its final slash.
std::string executableFolder() {
  std::array<char, 4096> path{};
  // readlink writes no terminating null, so the text is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  std::string text(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

Loaded load(const char* file, const char* name) {
  Loaded out;
  const std::string folder = executableFolder();
  const std::string path = folder + GALILEAN_MODULE_DIR "/" + file;
  struct stat info {};
  // Tested before dlopen, so that an absent file gives the plain "not installed" message rather
  // than the loader's own text.
  if (folder.empty() || ::stat(path.c_str(), &info) != 0) {
    out.error = std::string("the ") + name + " front end is not installed";
    return out;
  }
  // RTLD_NOW resolves the module's functions here: a missing symbol fails the load with a message
  // instead of ending the run at a first call.
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    out.error = std::string("the ") + name +
                " front end cannot be loaded: " + (why != nullptr ? why : path.c_str());
    return out;
  }
  auto entry = reinterpret_cast<platform::FrontendModuleEntry>(
      ::dlsym(handle, platform::kFrontendModuleEntry));
  const platform::FrontendModule* module = entry != nullptr ? entry() : nullptr;
  // The table lies inside the library, so it must not be read after dlclose; the message uses only
  // the program's own strings.
  if (module == nullptr || module->make == nullptr || module->build == nullptr ||
      std::strcmp(module->build, GALILEAN_VERSION) != 0) {
    out.error = std::string("the ") + name + " front end installed is not the one of galilean " +
                GALILEAN_VERSION;
    ::dlclose(handle);
    return out;
  }
  // The handle stays open: the front end's code runs until the process ends.
  out.module = module;
  return out;
}

}  // namespace

const platform::FrontendModule* loadFrontendModule(FrontendModuleKind kind, std::string& error) {
  static Loaded window, terminal;
  Loaded& slot = kind == FrontendModuleKind::Window ? window : terminal;
  if (!slot.tried) {
    slot = kind == FrontendModuleKind::Window ? load("galilean-window.so", "window")
                                              : load("galilean-terminal.so", "terminal");
    slot.tried = true;
  }
  // Set again on each failing call, not just the first; on success the caller's text is left as it
  // was.
  if (slot.module == nullptr) error = slot.error;
  return slot.module;
}

}  // namespace galilean::cli
