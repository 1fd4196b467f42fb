// The window front end's survival of a lost display: Xlib's handlers set
// where SDL loaded Xlib, so that the program does not link it.
#include "platform/window/lost_display.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace galilean::platform {

namespace {

// A lost connection to the X server (the server gone, the client killed by
// xkill or `xdotool windowkill`) ends Xlib's process by default, with no
// dumps and a temporary file left.  Xlib (1.7 and later) lets the program
// live on instead: the display is then dead, every call on it does nothing,
// and the front end ends the run as a closed window ends it.  Xlib is looked
// up where SDL loaded it, so that the program does not link it.
volatile bool gDisplayLost = false;

extern "C" int onDisplayLost(Display*) {
  gDisplayLost = true;
  return 0;
}
extern "C" void keepLivingWithoutDisplay(Display*, void*) { gDisplayLost = true; }

// A request on a window that is already gone (a race with the window's close,
// seen under load) is an error event, which Xlib's default handler turns into
// the end of the process with status 1 and no dumps.  Such an error harms
// nothing: it is passed over; any other goes to the handler before ours.
using ProtocolHandler = int (*)(Display*, XErrorEvent*);
ProtocolHandler gProtocolHandlerBefore = nullptr;

extern "C" int onProtocolError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return gProtocolHandlerBefore != nullptr ? gProtocolHandlerBefore(display, error) : 0;
}

}  // namespace

bool displayLost() { return gDisplayLost; }

void surviveLostDisplay(SDL_Window* window) {
  gDisplayLost = false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using IoHandler = int (*)(Display*);
  using ExitHandler = void (*)(Display*, void*);
  auto setIoHandler =
      reinterpret_cast<IoHandler (*)(IoHandler)>(::dlsym(xlib, "XSetIOErrorHandler"));
  auto setExitHandler = reinterpret_cast<void (*)(Display*, ExitHandler, void*)>(
      ::dlsym(xlib, "XSetIOErrorExitHandler"));
  auto setProtocolHandler =
      reinterpret_cast<ProtocolHandler (*)(ProtocolHandler)>(::dlsym(xlib, "XSetErrorHandler"));
  if (setProtocolHandler != nullptr) gProtocolHandlerBefore = setProtocolHandler(onProtocolError);
  if (setIoHandler != nullptr && setExitHandler != nullptr) {
    setIoHandler(onDisplayLost);  // instead of Xlib's message; the program says why it ends
    setExitHandler(info.info.x11.display, keepLivingWithoutDisplay, nullptr);
  }
  ::dlclose(xlib);
}

}  // namespace galilean::platform
