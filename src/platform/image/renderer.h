// The one renderer: turns video memory into RGB pixels.  Shared by the window
// and the PNG screenshots, so both show the same colours at the same places.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/video.h"

namespace galilean::platform {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The 16 colours of the CGA palette.
Rgb cgaColour(int index);

// The RGB colour of a colour number of the current graphics mode (0-3 in
// 320x200 with its palette, background and colour burst; 0-1 in 640x200).
Rgb graphicsColour(const console::VideoState& video, int colourNumber);

struct RgbImage {
  int width = 0;            // 320 or 640
  int height = 0;           // 200
  std::vector<Rgb> pixels;  // row-major
  Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// The true pixels of the screen: 320x200 or 640x200 in the graphics modes; in
// the text modes every cell drawn with the 8x8 font (320x200 for 40 columns,
// 640x200 for 80).
RgbImage render(const console::VideoState& video);

}  // namespace galilean::platform
