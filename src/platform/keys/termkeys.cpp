#include "platform/keys/termkeys.h"

#include <optional>

#include "platform/text/codepage.h"

namespace galilean::platform {

using console::Key;
namespace scan = console::scan;

namespace {

constexpr unsigned char kEsc = 0x1B;

// What one step of the decoder found at a position.
struct Step {
  enum Kind { Keys, NoKey, Incomplete } kind = NoKey;
  std::optional<KeyAction> key;
  std::size_t length = 1;  // bytes taken
};

Step key(KeyAction k, std::size_t length) { return {Step::Keys, k, length}; }
Step key(Key k, std::size_t length) { return key(KeyAction{KeyAction::ToProgram, k}, length); }
Step nothing(std::size_t length) { return {Step::NoKey, std::nullopt, length}; }
Step incomplete() { return {Step::Incomplete, std::nullopt, 0}; }

KeyAction ext(std::uint8_t scanCode) { return {KeyAction::ToProgram, Key::ofScanCode(scanCode)}; }

// The final letter of ESC [ ... or ESC O ...: cursor keys, Home, End, F1-F4.
std::optional<KeyAction> letterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return ext(scan::kUp);
    case 'B':
      return ext(scan::kDown);
    case 'C':
      return ext(scan::kRight);
    case 'D':
      return ext(scan::kLeft);
    case 'H':
      return ext(scan::kHome);
    case 'F':
      return ext(scan::kEnd);
    case 'P':
      return ext(scan::kF1);
    case 'Q':
      return ext(scan::kF1 + 1);
    case 'R':
      return ext(scan::kF1 + 2);
    case 'S':
      return ext(scan::kF1 + 3);
    default:
      return std::nullopt;
  }
}

// ESC [ n ~ of the vt220 and xterm keypads and function keys.
std::optional<KeyAction> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return ext(scan::kHome);
    case 2:
      return ext(scan::kInsert);
    case 3:
      return ext(scan::kDelete);
    case 4:
    case 8:
      return ext(scan::kEnd);
    case 5:
      return ext(scan::kPageUp);
    case 6:
      return ext(scan::kPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return ext(static_cast<std::uint8_t>(scan::kF1 + (n - 11)));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return ext(static_cast<std::uint8_t>(scan::kF1 + 5 + (n - 17)));
    case 23:
      return KeyAction{KeyAction::SlowerPace, {}};  // F11
    case 24:
      return KeyAction{KeyAction::FasterPace, {}};  // F12
    default:
      return std::nullopt;
  }
}

// ESC [ parameters intermediates final.  `at` is the position of the ESC.
Step controlSequence(std::string_view s, std::size_t at) {
  std::size_t i = at + 2;
  // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
  if (i < s.size() && s[i] == '[') {
    if (i + 1 >= s.size()) return incomplete();
    const auto c = static_cast<unsigned char>(s[i + 1]);
    if (c >= 'A' && c <= 'E') return key(ext(static_cast<std::uint8_t>(scan::kF1 + (c - 'A'))), 4);
    return nothing(4);
  }
  int first = -1;  // the first numeric parameter; modifiers after ';' are ignored
  bool inFirst = true;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= '0' && c <= '9' && inFirst) {
      first = (first < 0 ? 0 : first) * 10 + (c - '0');
      if (first > 9999) first = 9999;
    } else if (c >= 0x30 && c <= 0x3F) {
      inFirst = false;
    } else {
      break;
    }
    ++i;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 &&
         static_cast<unsigned char>(s[i]) <= 0x2F) {
    ++i;
  }
  if (i >= s.size()) return incomplete();
  const auto final = static_cast<unsigned char>(s[i]);
  if (final < 0x40 || final > 0x7E) return nothing(i - at);  // malformed: drop what came
  const std::size_t length = i + 1 - at;
  const std::optional<KeyAction> k = final == '~' ? tildeKey(first) : letterKey(final);
  return k ? key(*k, length) : nothing(length);
}

// ESC O x: the application-mode cursor keys and F1-F4, and the keypad.
Step singleShift(std::string_view s, std::size_t at) {
  std::size_t i = at + 2;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;  // modifiers
  if (i >= s.size()) return incomplete();
  const auto final = static_cast<unsigned char>(s[i]);
  const std::size_t length = i + 1 - at;
  if (final == 'M') return key(Key::ofCharacter(console::kEnter), length);
  // The application keypad: ESC O j .. ESC O y are * + , - . / 0 .. 9.
  if (final >= 'j' && final <= 'y') {
    return key(Key::ofCharacter(static_cast<std::uint8_t>("*+,-./0123456789"[final - 'j'])),
               length);
  }
  if (const auto k = letterKey(final)) return key(*k, length);
  return nothing(length);
}

// A UTF-8 character at `at`.
Step utf8Character(std::string_view s, std::size_t at) {
  const Utf8Step step = decodeUtf8(s, at);
  if (step.kind == Utf8Step::Incomplete) return incomplete();
  if (step.kind == Utf8Step::CodePoint) {
    if (const auto code = cp437OfCodePoint(step.codePoint)) {
      return key(Key::ofCharacter(*code), step.length);
    }
  }
  return nothing(step.length);
}

Step decodeAt(std::string_view s, std::size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c == kEsc) {
    if (at + 1 >= s.size()) return incomplete();
    if (s[at + 1] == '[') return controlSequence(s, at);
    if (s[at + 1] == 'O') return singleShift(s, at);
    return key(Key::ofCharacter(console::kEscape), 1);  // Escape, then what follows as typed
  }
  if (c == '\r' || c == '\n') return key(Key::ofCharacter(console::kEnter), 1);
  if (c == 0x7F || c == 0x08) return key(Key::ofCharacter(console::kBackspace), 1);
  if (c == 0) return nothing(1);  // Ctrl-@: the PC has no such character
  if (c < 0x80) return key(Key::ofCharacter(c), 1);
  return utf8Character(s, at);
}

}  // namespace

DecodedInput decodeTerminalInput(std::string_view bytes, bool complete) {
  DecodedInput out;
  std::size_t at = 0;
  while (at < bytes.size()) {
    Step step = decodeAt(bytes, at);
    if (step.kind == Step::Incomplete) {
      if (!complete) break;
      // Nothing more is coming: an ESC that starts it is the Escape key, a
      // cut-off UTF-8 character is dropped.
      step = static_cast<unsigned char>(bytes[at]) == kEsc
                 ? key(Key::ofCharacter(console::kEscape), 1)
                 : nothing(bytes.size() - at);
    }
    if (step.key) out.keys.push_back(*step.key);
    at += step.length;
    out.consumed = at;
  }
  return out;
}

}  // namespace galilean::platform
