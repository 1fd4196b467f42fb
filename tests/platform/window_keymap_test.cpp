// The window's keyboard: typed text to PC characters, and the keys without a
// character to code 0 and the PC scan code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/keymap.h"

namespace galilean::platform {
namespace {

using console::Key;

std::vector<Key> characters(const std::vector<int>& codes) {
  std::vector<Key> keys;
  for (int c : codes) keys.push_back(Key::ofCharacter(static_cast<std::uint8_t>(c)));
  return keys;
}

TEST(WindowKeymap, TypedTextBecomesPcCharactersInOrder) {
  struct Case {
    const char* utf8;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"C", {'C'}},
      {"1987, 3,14", {'1', '9', '8', '7', ',', ' ', '3', ',', '1', '4'}},
      {"~@", {'~', '@'}},
      // Latin-1 letters and signs of the PC character set.
      {"\u00e9\u00c7\u00fc\u00f1\u00df", {0x82, 0x80, 0x81, 0xA4, 0xE1}},
      {"\u00a3\u00a5\u00b0\u00bd\u00ab\u00bb\u00bf\u00a1",
       {0x9C, 0x9D, 0xF8, 0xAB, 0xAE, 0xAF, 0xA8, 0xAD}},
      {"\u00ff\u00c5\u00e6", {0x98, 0x8F, 0x91}},
      // Latin-1 characters the PC lacks, other scripts, emoji: dropped.
      {"a\u00c0b\u00a9c", {'a', 'b', 'c'}},
      {"x\u20acy\u03b1z\U0001F600", {'x', 'y', 'z'}},
      // Control characters and malformed UTF-8 never type anything.
      {"\t\x7f"
       "a",
       {'a'}},
      {"\xc3"
       "a\xff\x80"
       "b\xe2\x82",
       {'a', 'b'}},
      {"\xc0\xaf"
       "c",
       {'c'}},  // an overlong form of '/'
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keysOfTypedText(c.utf8), characters(c.codes)) << c.utf8;
  }
}

TEST(WindowKeymap, KeysWithoutCharacterGiveScanCodes) {
  struct Case {
    NamedKey key;
    Key pc;
  };
  const Case cases[] = {
      {NamedKey::Enter, Key::ofCharacter(13)},  {NamedKey::Backspace, Key::ofCharacter(8)},
      {NamedKey::Escape, Key::ofCharacter(27)}, {NamedKey::Tab, Key::ofCharacter(9)},
      {NamedKey::F1, Key::ofScanCode(59)},      {NamedKey::F2, Key::ofScanCode(60)},
      {NamedKey::F5, Key::ofScanCode(63)},      {NamedKey::F10, Key::ofScanCode(68)},
      {NamedKey::Home, Key::ofScanCode(71)},    {NamedKey::Up, Key::ofScanCode(72)},
      {NamedKey::PageUp, Key::ofScanCode(73)},  {NamedKey::Left, Key::ofScanCode(75)},
      {NamedKey::Right, Key::ofScanCode(77)},   {NamedKey::End, Key::ofScanCode(79)},
      {NamedKey::Down, Key::ofScanCode(80)},    {NamedKey::PageDown, Key::ofScanCode(81)},
      {NamedKey::Insert, Key::ofScanCode(82)},  {NamedKey::Delete, Key::ofScanCode(83)},
  };
  for (const auto& c : cases) {
    const KeyAction action = actionOfNamedKey(c.key);
    EXPECT_EQ(action.kind, KeyAction::ToProgram) << static_cast<int>(c.key);
    EXPECT_EQ(action.key, c.pc) << static_cast<int>(c.key);
  }
  // The function keys read as readKey gives them: code 0, then the scan code.
  EXPECT_EQ(actionOfNamedKey(NamedKey::F1).key.text(), std::string({'\0', '\x3b'}));
}

TEST(WindowKeymap, F11AndF12SteerThePaceAndNeverReachTheProgram) {
  EXPECT_EQ(actionOfNamedKey(NamedKey::F11).kind, KeyAction::SlowerPace);
  EXPECT_EQ(actionOfNamedKey(NamedKey::F12).kind, KeyAction::FasterPace);
}

}  // namespace
}  // namespace galilean::platform
