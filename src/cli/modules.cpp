#include "cli/modules.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

namespace galilean::cli {

namespace {

// A module as it was found: its table (the value of its entry function), or
// why there is none.
struct Loaded {
  bool tried = false;
  const void* table = nullptr;
  std::string error;
};

// The folder of the running executable, with its final slash.
std::string executableFolder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "";
  std::string text(path.data(), static_cast<std::size_t>(length));
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? "" : text.substr(0, slash + 1);
}

// A module: its file, its name in the errors ("the picture writer is not
// installed"), its entry function's name, and `open`, which calls the entry
// function found and gives its table with the version of galilean the table
// says it was built with (null when the table lacks a function).
struct ModuleFile {
  const char* file;
  const char* what;
  const char* entry;
  const char* (*open)(void* entry, const void*& table);
};

template <typename Table, bool (*complete)(const Table&)>
const char* openTable(void* entry, const void*& table) {
  const Table* module = reinterpret_cast<const Table* (*)()>(entry)();
  table = module;
  return module != nullptr && complete(*module) ? module->build : nullptr;
}

Loaded load(const ModuleFile& module) {
  Loaded out;
  const std::string folder = executableFolder();
  const std::string path = folder + GALILEAN_MODULE_DIR "/" + module.file;
  struct stat info {};
  if (folder.empty() || ::stat(path.c_str(), &info) != 0) {
    out.error = std::string("the ") + module.what + " is not installed";
    return out;
  }
  // The module is bound whole now (it is linked with -z now), so that a
  // symbol it misses is said here; the system libraries it brings (cairo,
  // X11, SDL2...) bind each function at its first call, as the executable's
  // own do.
  void* handle = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = ::dlerror();
    out.error = std::string("the ") + module.what +
                " cannot be loaded: " + (why != nullptr ? why : path.c_str());
    return out;
  }
  void* entry = ::dlsym(handle, module.entry);
  const void* table = nullptr;
  const char* build = entry != nullptr ? module.open(entry, table) : nullptr;
  if (build == nullptr || std::strcmp(build, GALILEAN_VERSION) != 0) {
    out.error = std::string("the ") + module.what + " installed is not the one of galilean " +
                GALILEAN_VERSION;
    ::dlclose(handle);
    return out;
  }
  // The handle stays open: the module's code runs until the process ends.
  out.table = table;
  return out;
}

// The module's table from its slot, loaded the first time.
template <typename Table>
const Table* loadOnce(Loaded& slot, const ModuleFile& module, std::string& error) {
  if (!slot.tried) {
    slot = load(module);
    slot.tried = true;
  }
  if (slot.table == nullptr) error = slot.error;
  return static_cast<const Table*>(slot.table);
}

bool frontendComplete(const platform::FrontendModule& module) { return module.make != nullptr; }

bool picturesComplete(const pictures::PicturesModule& module) {
  return module.renderChart != nullptr && module.renderView != nullptr &&
         module.apparentEquatorialRadiusArcsec != nullptr && module.writeScreenshot != nullptr;
}

constexpr auto kOpenFrontend = &openTable<platform::FrontendModule, frontendComplete>;
constexpr ModuleFile kWindow{"galilean-window.so", "window front end",
                             platform::kFrontendModuleEntry, kOpenFrontend};
constexpr ModuleFile kTerminal{"galilean-terminal.so", "terminal front end",
                               platform::kFrontendModuleEntry, kOpenFrontend};
constexpr ModuleFile kPictures{"galilean-pictures.so", "picture writer",
                               pictures::kPicturesModuleEntry,
                               &openTable<pictures::PicturesModule, picturesComplete>};

}  // namespace

const platform::FrontendModule* loadFrontendModule(FrontendModuleKind kind, std::string& error) {
  static Loaded window, terminal;
  return kind == FrontendModuleKind::Window
             ? loadOnce<platform::FrontendModule>(window, kWindow, error)
             : loadOnce<platform::FrontendModule>(terminal, kTerminal, error);
}

const pictures::PicturesModule* loadPicturesModule(std::string& error) {
  static Loaded pictures;
  return loadOnce<pictures::PicturesModule>(pictures, kPictures, error);
}

}  // namespace galilean::cli
