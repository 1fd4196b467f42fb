// The PC character set (code page 437) to and from UTF-8: the one codec of the
// text dumps, the terminal's screen and the keys typed in a window or a
// terminal.
//
// To UTF-8: the glyph the PC shows for each code, as the code page's standard
// table maps it (255 is the non-breaking space).  Code 0 shows as a blank, as
// the PC draws it; the control codes 1-31 and 127 show their glyphs.
//
// From UTF-8: printable ASCII stands for itself, and the Latin-1 letters and
// signs that the PC's character set has (accented letters, pound, yen,
// degree, ...) map to their PC codes, the inverse of the table above, so that
// the keyboard and the screen agree on every character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace galilean::platform {

std::string_view cp437ToUtf8(std::uint8_t code);
// The Unicode code point of the glyph of `code`.
char32_t codePointOfCp437(std::uint8_t code);

// The code page 437 character of a Unicode code point typed on the keyboard;
// no value for control characters and code points the PC cannot show.
std::optional<std::uint8_t> cp437OfCodePoint(char32_t codePoint);

// One UTF-8 sequence read strictly (no overlong forms, no surrogates, nothing
// past U+10FFFF).
struct Utf8Step {
  enum Kind {
    CodePoint,   // `codePoint` is the character
    Malformed,   // no character; `length` bytes are to be skipped
    Incomplete,  // the text ends inside the sequence; more bytes may follow
  } kind = Malformed;
  char32_t codePoint = 0;
  std::size_t length = 1;  // bytes taken from `at`; 0 when Incomplete
};
// Decodes the sequence at `at` (< text.size()).  A malformed sequence takes
// its lead byte and the continuation bytes that fit, so that the next step
// starts at the first byte that cannot belong to it.
Utf8Step decodeUtf8(std::string_view text, std::size_t at);

}  // namespace galilean::platform
