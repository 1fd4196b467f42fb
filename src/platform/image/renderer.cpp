/*
 * Builds a row-major RGB image from the emulated video state. In the graphics modes the colour of
 * each colour number is worked out once through graphicsColour, then looked up for every pixel; in
 * the text modes each cell is drawn from the font in its own foreground and background. Colour
 * burst matters only to the 320x200 colours, since text cells and 640x200 take theirs straight
 * from the CGA table.
 */
#include "platform/image/renderer.h"

#include <cmath>

#include "console/font.h"

namespace galilean::platform {

using console::ScreenMode;
using console::VideoState;

namespace {

// The CGA's RGBI colours as an RGB monitor shows them (colour 6 is brown: the
// monitor halves its green).
constexpr std::array<Rgb, 16> kCga = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// Colours 1-3 of the two 320x200 palettes, normal form; the bright form adds 8.
constexpr int kPalette[2][3] = {{2, 4, 6}, {3, 5, 7}};

Rgb grey(Rgb c) {
  // A composite monitor without colour burst shows the luminance.
  const double y = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
  // The weights add up to 1, so the result stays within a byte. Brown (AA, 55, 00) gives 100.7 and
  // becomes 101 in all three channels.
  const auto v = static_cast<std::uint8_t>(std::lround(y));
  return {v, v, v};
}

}  // namespace

// The mask keeps the index inside the table: 16 wraps round to 0.
Rgb cgaColour(int index) { return kCga[static_cast<std::size_t>(index & 15)]; }

Rgb graphicsColour(const VideoState& video, int colourNumber) {
  if (video.mode == ScreenMode::Graphics640) {
    return colourNumber ? kCga[15] : kCga[0];
  }
  Rgb c;
  if (colourNumber == 0) {
    c = cgaColour(video.graphicsBackground);
  } else {
    const bool bright = video.graphicsBackground >= 8;
    // A background of 8 or more brightens the other three colours as well: palette 1, colour 2 is
    // index 5, or 13 when bright. The remainder folds colour 4 back to colour 1.
    const int index = kPalette[video.palette & 1][(colourNumber - 1) % 3] + (bright ? 8 : 0);
    c = cgaColour(index);
  }
  return video.colourBurst ? c : grey(c);
}

RgbImage render(const VideoState& video) {
  RgbImage image;
  image.height = console::kPixelHeight;
  if (video.isGraphics()) {
    image.width = video.pixelWidth();
    image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
    const int colours = video.mode == ScreenMode::Graphics320 ? 4 : 2;
    std::array<Rgb, 4> lookup{};
    for (int i = 0; i < colours; ++i)
      lookup[static_cast<std::size_t>(i)] = graphicsColour(video, i);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // The remainder keeps the index within the entries filled above, which are just 0 and 1 in
        // 640x200.
        image.pixels[static_cast<std::size_t>(y * image.width + x)] =
            lookup[static_cast<std::size_t>(video.pixel(x, y) % colours)];
      }
    }
    return image;
  }
  const int columns = video.columns();
  image.width = columns * 8;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (int row = 1; row <= console::kTextRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const console::TextCell& cell = video.cell(row, column);
      const Rgb fg = cgaColour(cell.foreground);
      const Rgb bg = cgaColour(cell.background);
      for (int gy = 0; gy < 8; ++gy) {
        for (int gx = 0; gx < 8; ++gx) {
          // Cells count from 1 and pixels from 0, so column 2 with gx 3 lands on x = 11.
          const int x = (column - 1) * 8 + gx;
          const int y = (row - 1) * 8 + gy;
          image.pixels[static_cast<std::size_t>(y * image.width + x)] =
              console::glyphPixel(cell.character, gy, gx) ? fg : bg;
        }
      }
    }
  }
  return image;
}

}  // namespace galilean::platform
