/*
 * Maps typed text and named keys to PC keys, leaving UTF-8 decoding and the character lookup to
 * the code page module. Text yields a list that may be shorter than its input, while a named key
 * yields exactly one action. Neither function keeps state between calls.
 */
#include "platform/keys/keymap.h"

#include "platform/text/codepage.h"

namespace galilean::platform {

std::vector<console::Key> keysOfTypedText(std::string_view utf8) {
  std::vector<console::Key> keys;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // A window system delivers whole characters: a cut-off one is malformed.
    const Utf8Step step = decodeUtf8(utf8, pos);
    // No later bytes can complete the character, so the loop ends here and the keys found so far
    // are still returned.
    if (step.kind == Utf8Step::Incomplete) break;
    // The step is taken before its kind is tested; otherwise a malformed byte would be read again
    // forever.
    pos += step.length;
    if (step.kind != Utf8Step::CodePoint) continue;
    if (const auto code = cp437OfCodePoint(step.codePoint)) {
      keys.push_back(console::Key::ofCharacter(*code));
    }
  }
  return keys;
}

KeyAction actionOfNamedKey(NamedKey key) {
  using console::Key;
  namespace scan = console::scan;
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a newly added key.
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
      // Relies on F1 to F10 being declared in sequence: F10 has offset 9, which makes scan code 59
      // + 9 = 68.
      const int offset = static_cast<int>(key) - static_cast<int>(NamedKey::F1);
      return {KeyAction::ToProgram, Key::ofScanCode(static_cast<std::uint8_t>(scan::kF1 + offset))};
    }
    case NamedKey::F11:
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
  // A value outside the enumeration ends here and gives the default action, whose kind is
  // ToProgram with a default key.
  return {};
}

}  // namespace galilean::platform
