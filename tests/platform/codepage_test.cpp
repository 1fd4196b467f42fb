// The one code page codec: what the screen shows, the window and the terminal
// type back as the same PC character.
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/keymap.h"
#include "platform/keys/termkeys.h"

namespace galilean::platform {
namespace {

using console::Key;

TEST(CodePage, AGlyphShownTypesBackAsItsCodeInTheWindowAndTheTerminal) {
  for (int code = 0; code < 256; ++code) {
    const auto pc = static_cast<std::uint8_t>(code);
    const std::string glyph(cp437ToUtf8(pc));
    EXPECT_EQ(codePointOfCp437(pc), decodeUtf8(glyph, 0).codePoint) << "code " << code;

    const std::vector<Key> window = keysOfTypedText(glyph);
    std::vector<Key> terminal;
    for (const KeyAction& action : decodeTerminalInput(glyph, true).keys) {
      EXPECT_EQ(action.kind, KeyAction::ToProgram) << "code " << code;
      terminal.push_back(action.key);
    }
    EXPECT_EQ(window, terminal) << "code " << code;
    // Code 0 shows as a blank; a glyph the keyboard cannot type (box
    // drawing, Greek, the control codes' pictures) gives no key at all.
    const std::uint8_t typed = code == 0 ? ' ' : pc;
    if (!window.empty()) {
      EXPECT_EQ(window, std::vector<Key>{Key::ofCharacter(typed)}) << "code " << code;
    }
    EXPECT_EQ(!window.empty(), cp437OfCodePoint(codePointOfCp437(pc)).has_value())
        << "code " << code;
  }
}

}  // namespace
}  // namespace galilean::platform
