// The keyboard: askLine's line editor and field splitter, readKey, waitKey,
// the type-ahead buffer, the bell and the clock.
#include <gtest/gtest.h>

#include <array>

#include "fake_frontend.h"

namespace galilean::console::fake {
namespace {

using K = FieldKind;
// Field layouts shared by the tests below. The length of the array sets how many fields an input
// line must hold, as well as the kind of each one.
constexpr std::array<FieldKind, 3> kThreeNumbers{K::Double, K::Double, K::Double};
constexpr std::array<FieldKind, 1> kOneText{K::Text};

// Takes the number of each field and ignores its text, so it suits layouts made up of numeric
// kinds.
std::vector<double> numbers(const std::vector<FieldValue>& values) {
  std::vector<double> out;
  for (const auto& v : values) out.push_back(v.number);
  return out;
}

// The field count must match exactly, and an empty field counts as 0, so ",," gives three zeros
// while "1,2" is refused.
TEST(SplitFields, NumericLines) {
  struct Case {
    const char* line;
    std::optional<std::vector<double>> values;  // none: redo
    bool overflow = false;
  };
  // Blanks and tabs around a number are skipped, but a blank inside one, as in "1 2", is refused.
  // D works as an exponent letter like E, so 2D2 is 200. A number too small for a double becomes
  // 0, while one too large is refused and also sets the overflow flag.
  const Case cases[] = {
      {"1,2,3", std::vector<double>{1, 2, 3}},
      {"  1 ,\t2 ,  3  ", std::vector<double>{1, 2, 3}},
      {"1,2", std::nullopt},
      {"1,2,3,4", std::nullopt},
      {",,", std::vector<double>{0, 0, 0}},
      {"-1.5,+.25,6.02E23", std::vector<double>{-1.5, 0.25, 6.02e23}},
      {"1e-999,2D2,3.", std::vector<double>{0, 200, 3}},
      {"12abc,1,2", std::nullopt},
      {"1 2,3,4", std::nullopt},
      {"+,1,2", std::nullopt},
      {"1e,1,2", std::nullopt},
      {"1e999,1,2", std::nullopt, true},
      {"1,2,-99999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999"
       "9999999999999999999999999999999999999999999999999999999999999999999999999999999999999",
       std::nullopt, true},
  };
  for (const Case& c : cases) {
    const SplitResult r = splitFields(c.line, kThreeNumbers);
    // This must be an ASSERT: the comparison below dereferences r.values, which is undefined when
    // the optional is empty.
    ASSERT_EQ(r.values.has_value(), c.values.has_value()) << c.line;
    if (c.values) {
      EXPECT_EQ(numbers(*r.values), *c.values) << c.line;
    }
    // Checked for accepted and malformed lines too, so an ordinary redo must leave the flag clear.
    EXPECT_EQ(r.overflow, c.overflow) << c.line;
  }
}

// Fractions are rounded before they are stored, so 2.6 gives 3. A value outside -32768 to 32767 is
// refused as an overflow, not wrapped or clamped.
TEST(SplitFields, Integer16Range) {
  constexpr std::array<FieldKind, 1> kInteger{K::Integer16};
  const std::pair<const char*, double> accepted[] = {
      {"32767", 32767}, {"-32768", -32768}, {"2.6", 3}, {"", 0}};
  for (const auto& [line, value] : accepted) {
    const SplitResult r = splitFields(line, kInteger);
    ASSERT_TRUE(r.values) << line;
    EXPECT_EQ(r.values->front().number, value) << line;
  }
  for (const char* line : {"40000", "-32769", "1e10"}) {
    const SplitResult r = splitFields(line, kInteger);
    EXPECT_FALSE(r.values) << line;
    EXPECT_TRUE(r.overflow) << line;
  }
}

// Unquoted text loses its outer blanks but keeps inner ones, so " d e " gives "d e". A quoted
// field may hold commas, and a missing closing quote lets it run to the end of the line. Text
// after a closing quote is refused, while a quote that is not at the start of the field is an
// ordinary character.
TEST(SplitFields, TextFields) {
  constexpr std::array<FieldKind, 3> kMixed{K::Text, K::Double, K::Text};
  struct Case {
    const char* line;
    // The expected texts of fields 0 and 2; the number between them is not compared.
    std::optional<std::array<const char*, 2>> texts;
  };
  const Case cases[] = {
      {"  abc  ,1, d e ", std::array{"abc", "d e"}},
      {"\"a, b\" , 2 ,\"x,y", std::array{"a, b", "x,y"}},
      {"\"\",3,", std::array{"", ""}},
      {"\"a\"b,1,c", std::nullopt},
      {"a\"b,1,c", std::array{"a\"b", "c"}},
  };
  for (const Case& c : cases) {
    const SplitResult r = splitFields(c.line, kMixed);
    ASSERT_EQ(r.values.has_value(), c.texts.has_value()) << c.line;
    if (!c.texts) continue;
    EXPECT_EQ((*r.values)[0].text, (*c.texts)[0]) << c.line;
    EXPECT_EQ((*r.values)[2].text, (*c.texts)[1]) << c.line;
  }
  const SplitResult letter = splitFields("  e  ", kOneText);
  ASSERT_TRUE(letter.values);
  EXPECT_EQ(letter.values->front().text, "e");
  // An empty line is one empty text field, not a missing one, so it does not cause a redo.
  const SplitResult empty = splitFields("", kOneText);
  ASSERT_TRUE(empty.values);
  EXPECT_EQ(empty.values->front().text, "");
}

// GoogleTest builds a new fixture for each test, so queued keys, cursor and screen contents do not
// carry over from one test to the next.
class Keyboard : public ::testing::Test, public ConsoleFixture {};

// With the flag true, "? " follows the prompt; with false the prompt stands bare, as in "(E or
// S)S". The echo shows the line as typed, blanks included, and Enter leaves the cursor at the
// start of the next row.
TEST_F(Keyboard, AskLineShowsThePromptAndReturnsTheFields) {
  std::vector<InputPoint> points;
  console.setInputObserver([&](InputPoint p) { points.push_back(p); });
  frontend.type("1, 2 ,3\r");
  const auto values = console.askLine("Values", true, kThreeNumbers);
  EXPECT_EQ(numbers(values), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(rowText(console, 1), "Values? 1, 2 ,3");
  EXPECT_EQ(cursorOf(console), (Cursor{2, 1}));
  EXPECT_EQ(points, std::vector<InputPoint>{InputPoint::Prompt});

  console.moveCursor(5, 1);
  frontend.type("S\r");
  console.askLine("(E or S)", false, kOneText);
  EXPECT_EQ(rowText(console, 5), "(E or S)S");
}

TEST_F(Keyboard, AskLineRedoesFromStartWithTheSamePrompt) {
  int prompts = 0;
  // The comparison yields 0 or 1, so this counts the Prompt reports, one for each time the
  // question is asked.
  console.setInputObserver([&](InputPoint p) { prompts += p == InputPoint::Prompt; });
  frontend.type("1,2\r1,2,3\r");
  EXPECT_EQ(numbers(console.askLine("N", true, kThreeNumbers)), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(prompts, 2);
  // Enter ends row 1, row 2 stays blank, and the message on row 3 is followed by the repeated
  // prompt.
  const std::array<std::string, 5> screen{"N? 1,2", "", "Redo from start", "N? 1,2,3", ""};
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(rowText(console, row), screen[row - 1]) << row;
}

TEST_F(Keyboard, AskLineReportsOverflowOfAnInteger) {
  constexpr std::array<FieldKind, 1> kInteger{K::Integer16};
  frontend.type("40000\r7\r");
  EXPECT_EQ(console.askLine("I", true, kInteger).front().number, 7);
  // "Overflow" takes the row that is blank in a plain redo, so the rows after it stay where they
  // were.
  const std::array<std::string, 5> screen{"I? 40000", "Overflow", "Redo from start", "I? 7", ""};
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(rowText(console, row), screen[row - 1]) << row;
}

TEST_F(Keyboard, LineEditing) {
  console.setTextMode(40);
  // The two backspaces remove x and then b, so the c lands right after the a.
  frontend.type("abx\b\bc");
  frontend.typed.push_back(Key::ofScanCode(scan::kLeft));  // ignored
  frontend.type("\r");
  EXPECT_EQ(console.askLine("", false, kOneText).front().text, "ac");
  EXPECT_EQ(rowText(console, 1), "ac");

  // Echo wraps at the row's end; backspace goes back across the wrap.
  console.moveCursor(10, 38);
  // From column 38 of 40, "123" fills row 10 and "45" goes to row 11. Three backspaces remove 5, 4
  // and 3, the last of them back on row 10.
  frontend.type("12345\b\b\b\r");
  EXPECT_EQ(console.askLine("", false, kOneText).front().text, "12");
  EXPECT_EQ(rowText(console, 10), std::string(37, ' ') + "12");
  EXPECT_EQ(rowText(console, 11), "");
}

// "ab" fills row 24 to column 40, so c scrolls the window and "ab" moves up to row 23. After d and
// c are erased, the third backspace must remove b from row 23, not from the row where it was
// typed.
TEST_F(Keyboard, BackspaceFindsItsEchoAfterTheWindowScrolled) {
  console.setTextMode(40);
  console.moveCursor(24, 39);
  frontend.type("abcd\b\b\b\r");
  EXPECT_EQ(console.askLine("", false, kOneText).front().text, "a");
  EXPECT_EQ(rowText(console, 23), std::string(38, ' ') + "a");
  EXPECT_EQ(rowText(console, 24), "");
}

// Characters beyond the 255th are dropped, but Enter is still accepted and ends the line.
TEST_F(Keyboard, LinesStopAt255Characters) {
  frontend.type(std::string(300, 'x') + "\r");
  EXPECT_EQ(console.askLine("", false, kOneText).front().text, std::string(255, 'x'));
}

TEST_F(Keyboard, ReadKeyPollsWithoutWaiting) {
  EXPECT_EQ(console.readKey(), "");
  frontend.typed.push_back(Key::ofScanCode(scan::kF1));
  frontend.type("q");
  // A key without a character comes back as two bytes, a zero and its scan code. The expected
  // string is built from a list because a plain literal would end at the zero byte.
  EXPECT_EQ(console.readKey(), std::string({'\0', char{59}}));
  EXPECT_EQ(console.readKey(), "q");
  EXPECT_EQ(console.readKey(), "");
  EXPECT_EQ(frontend.waits, 0);
}

TEST_F(Keyboard, WaitKeyPresentsThenBlocks) {
  std::vector<InputPoint> points;
  console.setInputObserver([&](InputPoint p) { points.push_back(p); });
  frontend.type("w");
  EXPECT_EQ(console.waitKey(), "w");
  // Compared before the second waitKey below, which could add another report to the list.
  EXPECT_EQ(points, std::vector<InputPoint>{InputPoint::KeyWait});
  EXPECT_EQ(frontend.presentsBeforeWait, 1);
  EXPECT_THROW(console.waitKey(), ProgramExit);  // nothing more will be typed
}

// The keys sit in two places when the flush comes: y and z in the console's buffer, and "!" still
// with the front end. Both must be emptied, and keys typed afterwards must arrive whole.
TEST_F(Keyboard, FlushTypeAheadDiscardsEveryKeyTypedSoFar) {
  frontend.type("xyz");
  EXPECT_EQ(console.readKey(), "x");  // y and z now wait in the buffer
  frontend.type("!");
  console.flushTypeAhead();
  EXPECT_EQ(console.readKey(), "");
  frontend.type("ok\r");
  EXPECT_EQ(console.askLine("", false, kOneText).front().text, "ok");
}

TEST_F(Keyboard, BellAndClock) {
  console.beep();
  console.beep();
  EXPECT_EQ(console.beepCount(), 2);
  EXPECT_EQ(frontend.bells, 2);

  // The clock reads 3659.75 seconds, and clockSeconds gives the whole seconds within the minute,
  // here 59. Idling must carry it past 3660, where the count returns to 0, but by less than 0.1
  // second.
  frontend.clock = 3600 + 59.75;
  EXPECT_EQ(console.clockSeconds(), 59);
  console.idleUntilNextSecond();
  EXPECT_EQ(console.clockSeconds(), 0);
  EXPECT_LT(frontend.clock, 3600 + 60.1);
}

}  // namespace
}  // namespace galilean::console::fake
