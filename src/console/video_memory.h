// The memory the text grid and the pixel plane both write: the VideoState the
// front ends read, and for each cell of the graphics modes the glyph its
// pixels still show.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/video.h"

namespace galilean::console {

struct VideoMemory {
  VideoState video;
  // Graphics modes: per cell, glyphKey of the character and colour that the
  // text grid last wrote there while its 8x8 pixels still show exactly that
  // glyph; kNoGlyph once any pixel of the cell was written, or the cell
  // cleared, scrolled or reset.  Lets the grid skip a character written over
  // the same character (a run step rewrites most of its text unchanged).
  static constexpr std::uint16_t kNoGlyph = 0xFFFF;
  std::array<std::uint16_t, kTextRows * kMaxColumns> glyphShown{};

  static constexpr std::uint16_t glyphKey(std::uint8_t character, std::uint8_t colour) {
    return static_cast<std::uint16_t>(colour << 8 | character);
  }
  static std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kMaxColumns + (column - 1));
  }
  void changed() { ++video.generation; }
  void forgetGlyphs() { glyphShown.fill(kNoGlyph); }
  // The graphics modes' colour of text and of drawing without a colour.
  int foregroundColour() const { return video.colourMask(); }  // the mode's last colour
};

}  // namespace galilean::console
