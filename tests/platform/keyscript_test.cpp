/*
 * Pins the key script notation: which text parses to which keys and poll skips, and which text is
 * refused. Two parameterised suites run tables of scripts through parseKeyScript, one comparing
 * the items, the other expecting a message and no items. The PrintTo overloads stand in the
 * namespaces of their types, where GoogleTest finds them by argument-dependent lookup when it
 * prints a failed comparison.
 */
#include "platform/keys/keyscript.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace galilean::console {
// The codes are widened to int because a byte would be streamed as a character, unreadable for
// control codes.
void PrintTo(const Key& key, std::ostream* out) {
  *out << "key(" << int{key.character} << "," << int{key.scanCode} << ")";
}
}  // namespace galilean::console

namespace galilean::platform {
void PrintTo(const SkipPolls& skip, std::ostream* out) { *out << "{" << skip.polls << "}"; }

namespace {

using console::Key;

Key ch(char c) { return Key::ofCharacter(static_cast<std::uint8_t>(c)); }
// Holds for n from 1 to 10: F1 is scan code 59 and F10 is 68.
Key fn(int n) { return Key::ofScanCode(static_cast<std::uint8_t>(58 + n)); }
const Key kEnter = Key::ofCharacter(13);

struct ParseCase {
  std::string script;
  std::vector<ScriptItem> items;
};

class KeyScriptParses : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyScriptParses, ToItems) {
  const KeyScript parsed = parseKeyScript(GetParam().script);
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  EXPECT_EQ(parsed.items, GetParam().items);
}

// A bare } is an ordinary character, while { must be escaped. The third script has four Enters:
// the two escapes count separately, then each real CR LF pair counts once. Byte 0xe9 passes
// through as one key, with no UTF-8 decoding.
INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScriptParses,
    ::testing::Values(
        ParseCase{"", {}}, ParseCase{"Cs 1", {ch('C'), ch('s'), ch(' '), ch('1')}},
        // Every way of writing Enter, a real CR LF counting once.
        ParseCase{"\\r\\n\r\n\r\n", {kEnter, kEnter, kEnter, kEnter}},
        ParseCase{"\n\r", {kEnter, kEnter}},
        ParseCase{"a\\bb", {ch('a'), Key::ofCharacter(8), ch('b')}},
        ParseCase{"\\\\\\{}", {ch('\\'), ch('{'), ch('}')}},
        ParseCase{"\\x40\\x1b\\xFF", {ch('@'), Key::ofCharacter(27), Key::ofCharacter(255)}},
        // \F10 is read greedily; F1 then the digit 1.
        ParseCase{"\\F1\\F9\\F10\\F11", {fn(1), fn(9), fn(10), fn(1), ch('1')}},
        ParseCase{"{3}M{0}{12}\\r", {SkipPolls{3}, ch('M'), SkipPolls{0}, SkipPolls{12}, kEnter}},
        ParseCase{"\xe9\t", {Key::ofCharacter(0xe9), ch('\t')}}),
    [](const auto& param) {
      // GoogleTest wants unique names of letters, digits and underscores. The index keeps scripts
      // apart that differ in punctuation alone.
      std::string name = std::to_string(param.index) + "_";
      for (const char c : std::string(param.param.script))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

class KeyScriptRejects : public ::testing::TestWithParam<std::string> {};

TEST_P(KeyScriptRejects, WithAMessage) {
  const KeyScript parsed = parseKeyScript(GetParam());
  EXPECT_FALSE(parsed.ok());
  // A script is refused whole: "ab\" has two good keys before its fault, yet yields none.
  EXPECT_TRUE(parsed.items.empty());
  EXPECT_NE(parsed.error.find("key script"), std::string::npos) << parsed.error;
}

// Code 0 is refused both as \x00 and as a raw byte. The raw one needs the explicit length 3, since
// a plain literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(Malformed, KeyScriptRejects,
                         ::testing::Values("\\q", "ab\\", "\\x4", "\\x4g", "\\x00", "\\F", "\\F0",
                                           "\\f1", "\\}", "{abc}", "{", "{12", "{}", "{-1}",
                                           "{99999999999}", std::string("a\0b", 3)),
                         [](const auto& param) {
                           std::string name = std::to_string(param.index) + "_";
                           for (const char c : std::string(param.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Characters count from 1, and the place is that of the backslash: C is 1, S is 2, the escape
// starts at 3.
TEST(KeyScript, ErrorNamesThePlace) {
  EXPECT_EQ(parseKeyScript("CS\\q").error, "key script: unknown escape \\q at character 3");
}

}  // namespace
}  // namespace galilean::platform
