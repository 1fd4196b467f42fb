// The PC character set (code page 437) as UTF-8, for text dumps and the
// terminal: the glyph the PC shows for each code, as the code page's standard
// table maps it (255 is the non-breaking space).  Code 0 shows as a blank, as
// the PC draws it; the control codes 1-31 and 127 show their glyphs.
#pragma once

#include <cstdint>
#include <string_view>

namespace galilean::platform {

std::string_view cp437ToUtf8(std::uint8_t code);

}  // namespace galilean::platform
