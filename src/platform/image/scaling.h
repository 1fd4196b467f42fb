// The window's geometry and pace, as pure functions.  The emulated screen
// stands in the window as the 4:3 picture of a PC monitor, as large as the
// window allows, centred, with black bars on the sides left over (letterbox).
#pragma once

#include <string>

namespace galilean::platform {

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest 4:3 rectangle that fits in an output of the given size, centred.
// Whatever the mode (320x200 or 640x200 pixels), the picture fills this
// rectangle: the pixels are not square on a PC monitor.
Viewport letterbox(int outputWidth, int outputHeight);

struct WindowSize {
  int width = 0, height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// The window's first size: the largest whole multiple of 320x240 that fits in
// the usable area of the display (every emulated pixel then covers the same
// number of window columns), at least 320x240.
WindowSize initialWindowSize(int usableWidth, int usableHeight);

// The pace of a continuous run (steps a second; 0 is unlimited) after the
// emulator's keys "slower" (halves) and "faster" (doubles).  The pace stays
// within kSlowestPace to kFastestPace; faster than the fastest is unlimited,
// and slower than unlimited is the fastest.
constexpr double kSlowestPace = 0.25;
constexpr double kFastestPace = 1024;
double slowerPace(double stepsPerSecond);
double fasterPace(double stepsPerSecond);

// The window's title, with the pace shown.
inline constexpr const char* kWindowName = "Phenomena of Jupiter Satellites";
std::string windowTitle(double stepsPerSecond);

}  // namespace galilean::platform
