/*
 * Turns input from a window into key presses for the emulated program, by two separate routes.
 * Typed UTF-8 is decoded to code points, each code point is looked up as a PC character, and those
 * found become character keys in the order typed. Keys without text go through a plain switch that
 * yields an action. The only state kept is the Latin-1 table, filled on first use with the same
 * decoder that reads typed text.
 */
#include "platform/keymap.h"

#include <array>
#include <utility>

#include "platform/cp437.h"

namespace galilean::platform {

namespace {

// Decodes one UTF-8 sequence at `pos`; returns the code point, or no value for a
// malformed sequence (then `pos` has moved past the bad byte).
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos) {
  // The caller must make sure that pos is inside the text. The lead byte is consumed before it is
  // checked, so every call moves forward and a loop over bad input still ends.
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    // C3 A9 leaves 3 from the lead byte, then (3 << 6) | 0x29 = 0xE9. The least value exposes
    // characters written with more bytes than they need: C0 80 would give 0, below 0x80.
    more = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= text.size()) return std::nullopt;
    const auto next = static_cast<unsigned char>(text[pos]);
    // The offending byte is not consumed, as it may begin the next character: C3 41 gives no
    // value, and the next call returns the letter A.
    if ((next & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (next & 0x3F);
    ++pos;
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return value;
}

// Latin-1 letters and signs (U+00A0 to U+00FF) as the PC's codes, 0 where the
// PC has none: the inverse of the upper half of the code page's table, so
// that the keyboard and the screen agree on every character.
const std::array<std::uint8_t, 96>& latin1ToCp437() {
  static const std::array<std::uint8_t, 96> table = [] {
    // Zero can mean "none" because the loop stores only codes from 128 up.
    std::array<std::uint8_t, 96> t{};
    for (int code = 128; code <= 255; ++code) {
      const std::string_view utf8 = cp437ToUtf8(static_cast<std::uint8_t>(code));
      std::size_t pos = 0;
      const auto codePoint = decodeUtf8(utf8, pos);
      if (codePoint && *codePoint >= 0xA0 && *codePoint <= 0xFF) {
        t[*codePoint - 0xA0] = static_cast<std::uint8_t>(code);
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

std::optional<std::uint8_t> cp437OfCodePoint(char32_t codePoint) {
  // Control codes and 0x7F have no value here, so a line end or tab inside typed text yields no
  // key; those keys arrive as named keys.
  if (codePoint >= 0x20 && codePoint <= 0x7E) return static_cast<std::uint8_t>(codePoint);
  if (codePoint >= 0xA0 && codePoint <= 0xFF) {
    const std::uint8_t code = latin1ToCp437()[codePoint - 0xA0];
    if (code != 0) return code;
  }
  return std::nullopt;
}

std::vector<console::Key> keysOfTypedText(std::string_view utf8) {
  std::vector<console::Key> keys;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto codePoint = decodeUtf8(utf8, pos);
    if (!codePoint) continue;
    if (const auto code = cp437OfCodePoint(*codePoint)) {
      keys.push_back(console::Key::ofCharacter(*code));
    }
  }
  return keys;
}

KeyAction actionOfNamedKey(NamedKey key) {
  using console::Key;
  namespace scan = console::scan;
  switch (key) {
    case NamedKey::Enter:
      return {KeyAction::ToProgram, Key::ofCharacter(console::kEnter)};
    case NamedKey::Backspace:
      return {KeyAction::ToProgram, Key::ofCharacter(console::kBackspace)};
    case NamedKey::Escape:
      return {KeyAction::ToProgram, Key::ofCharacter(console::kEscape)};
    case NamedKey::Tab:
      return {KeyAction::ToProgram, Key::ofCharacter(9)};
    case NamedKey::F1:
    case NamedKey::F2:
    case NamedKey::F3:
    case NamedKey::F4:
    case NamedKey::F5:
    case NamedKey::F6:
    case NamedKey::F7:
    case NamedKey::F8:
    case NamedKey::F9:
    case NamedKey::F10: {
      // F1 to F10 must stay consecutive in the enumeration, as their scan codes are: F3 has offset
      // 2 and gets kF1 + 2.
      const int offset = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
      return {KeyAction::ToProgram, Key::ofScanCode(static_cast<std::uint8_t>(scan::kF1 + offset))};
    }
    case NamedKey::F11:
      // The key stays empty for the pace actions, so a caller has to look at the kind before using
      // it.
      return {KeyAction::SlowerPace, {}};
    case NamedKey::F12:
      return {KeyAction::FasterPace, {}};
    case NamedKey::Home:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kHome)};
    case NamedKey::End:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kEnd)};
    case NamedKey::PageUp:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kPageUp)};
    case NamedKey::PageDown:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kPageDown)};
    case NamedKey::Up:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kUp)};
    case NamedKey::Down:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kDown)};
    case NamedKey::Left:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kLeft)};
    case NamedKey::Right:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kRight)};
    case NamedKey::Insert:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kInsert)};
    case NamedKey::Delete:
      return {KeyAction::ToProgram, Key::ofScanCode(scan::kDelete)};
  }
  // Reached only by a value that no case above names.
  return {};
}

}  // namespace galilean::platform
