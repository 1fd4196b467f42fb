// The PC's standard 8x8 character set (code page 437): 256 glyphs of 8 rows,
// one byte per row, the most significant bit leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace galilean::console {

extern const std::array<std::uint8_t, 256 * 8> kFont8x8;

inline bool glyphPixel(std::uint8_t character, int row, int column) {
  return (kFont8x8[static_cast<std::size_t>(character) * 8 + static_cast<std::size_t>(row)] >>
          (7 - column)) &
         1;
}

}  // namespace galilean::console
