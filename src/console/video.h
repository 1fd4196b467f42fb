// Video memory of the emulated PC: what the Console writes and the front ends read.
#pragma once

#include <array>
#include <cstdint>

namespace galilean::console {

enum class ScreenMode { Text40, Text80, Graphics320, Graphics640 };

constexpr int kTextRows = 25;
constexpr int kMaxColumns = 80;
constexpr int kMaxPixelWidth = 640;
constexpr int kPixelHeight = 200;

// One cell of the 25-row text grid.  In the text modes `foreground` (0-15) and
// `background` (0-7) are the cell's attribute.  In the graphics modes the cell's
// pixels hold the picture; `character` and `foreground` remember the character
// last written there (in the mode's text colour), and `written` says that the
// program wrote a character there since the cell was last cleared or scrolled in.
struct TextCell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  bool written = false;
};

struct VideoState {
  ScreenMode mode = ScreenMode::Text80;
  bool colourBurst = true;  // the 320x200 mode's colour-burst setting
  // Text modes: the border colour (0-15).  320x200: colour 0's CGA colour
  // (0-15, also the border; 8-15 select the bright palette) and `palette` (0/1).
  std::uint8_t border = 0;
  std::uint8_t graphicsBackground = 0;
  std::uint8_t palette = 1;
  int cursorRow = 1;     // 1-25
  int cursorColumn = 1;  // 1-width; width + 1 after the last column is filled
  // Row-major, kMaxColumns cells per row whatever the mode's width.
  std::array<TextCell, kTextRows * kMaxColumns> cells{};
  // Row-major colour numbers, kMaxPixelWidth per row whatever the mode's width.
  std::array<std::uint8_t, kMaxPixelWidth * kPixelHeight> pixels{};
  // Grows at every change of the picture, so a front end can skip redundant
  // presentations.
  std::uint64_t generation = 0;

  int columns() const {
    return (mode == ScreenMode::Text40 || mode == ScreenMode::Graphics320) ? 40 : 80;
  }
  bool isGraphics() const {
    return mode == ScreenMode::Graphics320 || mode == ScreenMode::Graphics640;
  }
  // The bits of a colour number the graphics mode keeps: two colours at
  // 640x200, four at 320x200.
  int colourMask() const { return mode == ScreenMode::Graphics640 ? 1 : 3; }
  int pixelWidth() const {
    return mode == ScreenMode::Graphics320 ? 320 : (mode == ScreenMode::Graphics640 ? 640 : 0);
  }
  const TextCell& cell(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * kMaxColumns + (column - 1))];
  }
  TextCell& cell(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * kMaxColumns + (column - 1))];
  }
  std::uint8_t pixel(int x, int y) const {
    return pixels[static_cast<std::size_t>(y * kMaxPixelWidth + x)];
  }
};

}  // namespace galilean::console
