/*
 * Converts between the PC's 256 character codes, UTF-8 text and Unicode code points. kGlyphs is
 * the one source: the code point table and the Latin-1 reverse table are derived from it on first
 * use, so a changed glyph carries through to both. The way back is narrower than the way out,
 * covering printable ASCII and part of Latin-1. decodeUtf8 reads text one step at a time and also
 * decodes the table's own entries.
 */
#include "platform/text/codepage.h"

#include <array>

namespace galilean::platform {

namespace {

// Row by row, 16 codes a row; the comment gives the first code of the row.
constexpr std::array<std::string_view, 256> kGlyphs = {{
    " ", "☺", "☻",  "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀",  "♪", "♫", "☼",       // 00
    "►", "◄", "↕",  "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟",  "↔", "▲", "▼",       // 10
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",",  "-", ".", "/",       // 20
    "0", "1", "2",  "3", "4", "5", "6", "7", "8", "9", ":", ";", "<",  "=", ">", "?",       // 30
    "@", "A", "B",  "C", "D", "E", "F", "G", "H", "I", "J", "K", "L",  "M", "N", "O",       // 40
    "P", "Q", "R",  "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",       // 50
    "`", "a", "b",  "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",  "m", "n", "o",       // 60
    "p", "q", "r",  "s", "t", "u", "v", "w", "x", "y", "z", "{", "|",  "}", "~", "⌂",       // 70
    "Ç", "ü", "é",  "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î",  "ì", "Ä", "Å",       // 80
    "É", "æ", "Æ",  "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£",  "¥", "₧", "ƒ",       // 90
    "á", "í", "ó",  "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼",  "¡", "«", "»",       // A0
    "░", "▒", "▓",  "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝",  "╜", "╛", "┐",       // B0
    "└", "┴", "┬",  "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠",  "═", "╬", "╧",       // C0
    "╨", "╤", "╥",  "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄",  "▌", "▐", "▀",       // D0
    "α", "ß", "Γ",  "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞",  "φ", "ε", "∩",       // E0
    "≡", "±", "≥",  "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ",  "²", "■", "\u00a0",  // F0
}};

}  // namespace

std::string_view cp437ToUtf8(std::uint8_t code) { return kGlyphs[code]; }

char32_t codePointOfCp437(std::uint8_t code) {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (std::size_t c = 0; c < t.size(); ++c) {
      t[c] = decodeUtf8(kGlyphs[c], 0).codePoint;
    }
    return t;
  }();
  return table[code];
}

std::optional<std::uint8_t> cp437OfCodePoint(char32_t codePoint) {
  // Latin-1 letters and signs (U+00A0 to U+00FF) as the PC's codes, 0 where
  // the PC has none.
  static const std::array<std::uint8_t, 96> latin1 = [] {
    std::array<std::uint8_t, 96> t{};
    // Starting at 128 keeps control codes out of the results and leaves 0 free to mean no code.
    // The glyph é is at 0x82, so t[0xE9 - 0xA0] = t[0x49] holds 0x82.
    for (int code = 128; code <= 255; ++code) {
      const char32_t glyph = codePointOfCp437(static_cast<std::uint8_t>(code));
      if (glyph >= 0xA0 && glyph <= 0xFF) t[glyph - 0xA0] = static_cast<std::uint8_t>(code);
    }
    return t;
  }();
  if (codePoint >= 0x20 && codePoint <= 0x7E) return static_cast<std::uint8_t>(codePoint);
  if (codePoint >= 0xA0 && codePoint <= 0xFF) {
    const std::uint8_t code = latin1[codePoint - 0xA0];
    if (code != 0) return code;
  }
  return std::nullopt;
}

// Needs at < text.size(), since the lead byte is read unchecked. C0 and C1 could only start
// overlong forms, and F5 and above would pass U+10FFFF, so they are malformed at once.
Utf8Step decodeUtf8(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {Utf8Step::CodePoint, lead, 1};
  std::size_t more = 0;
  char32_t value = 0;
  char32_t least = 0;  // below it the sequence is an overlong form
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return {Utf8Step::Malformed, 0, 1};
  }
  for (std::size_t k = 1; k <= more; ++k) {
    // Length 0 means nothing was consumed, so the same position can be tried again once more bytes
    // are there.
    if (at + k >= text.size()) return {Utf8Step::Incomplete, 0, 0};
    const auto next = static_cast<unsigned char>(text[at + k]);
    // The byte that breaks the sequence is not counted, as it may start a character itself: for E2
    // 41 the length is 1, which leaves 41 to be read as A.
    if ((next & 0xC0) != 0x80) return {Utf8Step::Malformed, 0, k};
    value = (value << 6) | (next & 0x3F);
  }
  const std::size_t length = more + 1;
  // E0 80 80 gives 0, below 0x800, and ED A0 80 gives the surrogate D800; both are rejected whole,
  // with length 3.
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {Utf8Step::Malformed, 0, length};
  }
  return {Utf8Step::CodePoint, value, length};
}

}  // namespace galilean::platform
