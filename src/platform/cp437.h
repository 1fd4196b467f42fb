// The PC character set (code page 437) as UTF-8, for text dumps and the
// terminal: the glyph the PC shows for each code.  Code 0 shows as a blank,
// as the PC draws it (and 255 as a plain blank); the control codes 1-31 and
// 127 show their glyphs.
#pragma once

#include <cstdint>
#include <string_view>

namespace galilean::platform {

std::string_view cp437ToUtf8(std::uint8_t code);

}  // namespace galilean::platform
