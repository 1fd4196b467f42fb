// The window front end on a display that may go away: a lost connection to
// the X server ends the run as a closed window does, rather than the process.
#pragma once

#include <SDL.h>

namespace galilean::platform {

// Sets Xlib's handlers for the window's display (X11 only; elsewhere nothing)
// and counts the display as alive.
void surviveLostDisplay(SDL_Window* window);

// Whether the display was lost since: then no SDL call may wait on it.
bool displayLost();

}  // namespace galilean::platform
