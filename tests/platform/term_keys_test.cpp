#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/termkeys.h"

namespace galilean::platform {
namespace {

using console::Key;
namespace scan = console::scan;

KeyAction ch(int c) {
  return {KeyAction::ToProgram, Key::ofCharacter(static_cast<std::uint8_t>(c))};
}
KeyAction sc(int s) {
  return {KeyAction::ToProgram, Key::ofScanCode(static_cast<std::uint8_t>(s))};
}
// F11 and F12: the emulator's keys, never a PC key.
const KeyAction kSlower{KeyAction::SlowerPace, {}};
const KeyAction kFaster{KeyAction::FasterPace, {}};

std::string describe(const std::vector<KeyAction>& keys) {
  std::string out;
  for (const KeyAction& action : keys) {
    const Key& k = action.key;
    if (action.kind != KeyAction::ToProgram) {
      out += action.kind == KeyAction::SlowerPace ? "[slower]" : "[faster]";
    } else {
      out += k.isExtended() ? "[0," + std::to_string(k.scanCode) + "]"
                            : "[" + std::to_string(k.character) + "]";
    }
  }
  return out;
}

struct Case {
  std::string bytes;
  std::vector<KeyAction> keys;
};

TEST(TerminalKeys, DecodesWhatTerminalsSendForEachKey) {
  const std::vector<Case> cases = {
      {"aZ9 ~", {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
      // Enter, Backspace and the other control keys
      {"\r", {ch(13)}},
      {"\n", {ch(13)}},
      {"\x7f", {ch(8)}},
      {"\b", {ch(8)}},
      {"\t", {ch(9)}},
      {"\x03", {ch(kCtrlC)}},
      {std::string(1, '\0'), {}},
      // F1-F4: xterm's SS3 form, the CSI form, the vt220 and Linux console forms
      {"\x1bOP\x1bOQ\x1bOR\x1bOS", {sc(59), sc(60), sc(61), sc(62)}},
      {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {sc(59), sc(60), sc(61), sc(62), sc(63)}},
      {"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {sc(59), sc(60), sc(61), sc(62), sc(63)}},
      {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {sc(64), sc(65), sc(66), sc(67), sc(68)}},
      {"\x1b[23~\x1b[24~", {kSlower, kFaster}},
      {"\x1b[23;2~\x1b[24;5~", {kSlower, kFaster}},
      // cursor keys in normal and application mode, with a modifier
      {"\x1b[A\x1b[B\x1b[C\x1b[D",
       {sc(scan::kUp), sc(scan::kDown), sc(scan::kRight), sc(scan::kLeft)}},
      {"\x1bOA\x1bOD", {sc(scan::kUp), sc(scan::kLeft)}},
      {"\x1b[1;5A\x1b[1;2D", {sc(scan::kUp), sc(scan::kLeft)}},
      // Home and End in their four forms, the editing keypad
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~",
       {sc(scan::kHome), sc(scan::kHome), sc(scan::kHome), sc(scan::kHome)}},
      {"\x1b[F\x1bOF\x1b[4~\x1b[8~",
       {sc(scan::kEnd), sc(scan::kEnd), sc(scan::kEnd), sc(scan::kEnd)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {sc(scan::kInsert), sc(scan::kDelete), sc(scan::kPageUp), sc(scan::kPageDown)}},
      {"\x1b[3;5~", {sc(scan::kDelete)}},
      // the application keypad
      {"\x1bOM\x1bOq\x1bOk", {ch(13), ch('1'), ch('+')}},
      // keys in a row keep their order
      {"a\x1b[Ab\r", {ch('a'), sc(scan::kUp), ch('b'), ch(13)}},
      // Escape before another key (Alt and a key, or two keys typed at once)
      {"\x1bx", {ch(27), ch('x')}},
      {"\x1b\x1b[A", {ch(27), sc(scan::kUp)}},
      // sequences the program has no key for give nothing, their text is not typed
      {"\x1b[200~x\x1b[201~", {ch('x')}},
      {"\x1b[I\x1b[O\x1b[5n", {}},
      {"\x1bOZ", {}},
      // UTF-8: Latin-1 letters the PC has, others dropped, malformed bytes dropped
      {"\xc3\xa9\xc3\x84\xc2\xa3\xc3\xbc", {ch(130), ch(142), ch(156), ch(129)}},
      {"\xe2\x82\xac\xe6\x97\xa5", {}},
      {"\xff\xc3(", {ch('(')}},
      {"\xc0\xaf", {}},
  };
  for (const Case& c : cases) {
    const DecodedInput decoded = decodeTerminalInput(c.bytes, false);
    EXPECT_EQ(describe(decoded.keys), describe(c.keys))
        << "bytes " << testing::PrintToString(c.bytes);
    EXPECT_EQ(decoded.consumed, c.bytes.size()) << "bytes " << testing::PrintToString(c.bytes);
  }
}

struct CutCase {
  std::string bytes;
  bool complete;
  std::vector<KeyAction> keys;
  std::size_t consumed;
};

TEST(TerminalKeys, WaitsForTheRestOfACutSequenceUnlessNothingMoreComes) {
  const std::vector<CutCase> cases = {
      {"\x1b", false, {}, 0},
      {"\x1b[1", false, {}, 0},
      {"\x1bO", false, {}, 0},
      {"\x1b[[", false, {}, 0},
      {"a\x1b[", false, {ch('a')}, 1},
      {"\xc3", false, {}, 0},
      {"\xe2\x82", false, {}, 0},
      // nothing more is coming: a lone ESC is the Escape key
      {"\x1b", true, {ch(27)}, 1},
      {"\x1b[", true, {ch(27), ch('[')}, 2},
      {"\xc3", true, {}, 1},
  };
  for (const CutCase& c : cases) {
    const DecodedInput decoded = decodeTerminalInput(c.bytes, c.complete);
    EXPECT_EQ(describe(decoded.keys), describe(c.keys))
        << "bytes " << testing::PrintToString(c.bytes) << " complete " << c.complete;
    EXPECT_EQ(decoded.consumed, c.consumed)
        << "bytes " << testing::PrintToString(c.bytes) << " complete " << c.complete;
  }
}

TEST(TerminalKeys, ASequenceSplitAcrossReadsIsOneKey) {
  std::string pending = "x\x1b[2";
  DecodedInput first = decodeTerminalInput(pending, false);
  pending.erase(0, first.consumed);
  pending += "1~";
  const DecodedInput second = decodeTerminalInput(pending, false);
  first.keys.insert(first.keys.end(), second.keys.begin(), second.keys.end());
  EXPECT_EQ(describe(first.keys), describe({ch('x'), sc(68)}));
  EXPECT_EQ(second.consumed, pending.size());
}

}  // namespace
}  // namespace galilean::platform
