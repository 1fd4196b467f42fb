// The starting values dialog through the real binary: every rejected answer
// rings the bell and asks again, a rejected date starting the screen over.
#include <gtest/gtest.h>

#include "e2e/flow/flow_support.h"

namespace galilean::testing {
namespace {

constexpr const char* kDatePrompt = "(Years: -9998 to +9998) ?";
constexpr const char* kTimePrompt = "UT_Hours, UT_Minutes ?";
constexpr const char* kIntervalPrompt = "Interval (+- 1 to 60 minutes) ?";
constexpr const char* kDurationPrompt = "Days, Hours, Minutes ?";

struct DialogCase {
  const char* name;
  const char* answers;  // after the banner and the menu; the script ends at the next prompt
  int beeps;            // bells rung by then
  int promptRow;        // where the prompt that waits stands
  const char* prompt;
  int echoRow;  // 0, or the row that still shows the last answer
  const char* echo;
};

// The script always runs out at the prompt after the last answer, so the
// last snapshot shows where the dialog asks next.
const DialogCase kCases[] = {
    // A rejected date clears the screen and asks for the date again.
    {"year_below_range", "-9999,1,1\\r", 1, 6, kDatePrompt, 0, ""},
    {"year_above_range", "9999,1,1\\r", 1, 6, kDatePrompt, 0, ""},
    {"year_fraction", "2000.5,1,1\\r", 1, 6, kDatePrompt, 0, ""},
    {"month_zero", "2000,0,1\\r", 1, 6, kDatePrompt, 0, ""},
    {"month_13", "2000,13,1\\r", 1, 6, kDatePrompt, 0, ""},
    {"day_zero", "2000,1,0\\r", 1, 6, kDatePrompt, 0, ""},
    {"day_32", "2000,1,32\\r", 1, 6, kDatePrompt, 0, ""},
    {"february_30", "2001,2,30\\r", 1, 6, kDatePrompt, 0, ""},
    {"april_31", "2001,4,31\\r", 1, 6, kDatePrompt, 0, ""},
    {"february_29_1900", "1900,2,29\\r", 1, 6, kDatePrompt, 0, ""},
    {"two_rejections", "2000,13,1\\r2000,1,32\\r", 2, 6, kDatePrompt, 0, ""},
    {"february_29_2000", "2000,2,29\\r", 0, 9, kTimePrompt, 6,
     "(Years: -9998 to +9998) ? 2000,2,29"},
    {"year_lowest", "-9998,1,1\\r", 0, 9, kTimePrompt, 6, "(Years: -9998 to +9998) ? -9998,1,1"},
    {"year_highest", "9998,12,31\\r", 0, 9, kTimePrompt, 6, "(Years: -9998 to +9998) ? 9998,12,31"},
    // A rejected time asks again on the next row, nothing cleared.
    {"hour_24", "2000,1,1\\r24,0\\r", 0, 12, kIntervalPrompt, 9, "UT_Hours, UT_Minutes ? 24,0"},
    {"hour_25", "2000,1,1\\r25,0\\r", 1, 10, kTimePrompt, 9, "UT_Hours, UT_Minutes ? 25,0"},
    {"minute_60", "2000,1,1\\r12,60\\r", 1, 10, kTimePrompt, 9, "UT_Hours, UT_Minutes ? 12,60"},
    {"hour_fraction", "2000,1,1\\r12.5,0\\r", 1, 10, kTimePrompt, 9,
     "UT_Hours, UT_Minutes ? 12.5,0"},
    // A rejected interval asks again after two empty lines.
    {"interval_zero", "2000,1,1\\r12,0\\r0\\r", 1, 15, kIntervalPrompt, 12,
     "Interval (+- 1 to 60 minutes) ? 0"},
    {"interval_61", "2000,1,1\\r12,0\\r61\\r", 1, 15, kIntervalPrompt, 12,
     "Interval (+- 1 to 60 minutes) ? 61"},
    {"interval_minus_61", "2000,1,1\\r12,0\\r-61\\r", 1, 15, kIntervalPrompt, 12,
     "Interval (+- 1 to 60 minutes) ? -61"},
    {"interval_fraction", "2000,1,1\\r12,0\\r2.5\\r", 1, 15, kIntervalPrompt, 12,
     "Interval (+- 1 to 60 minutes) ? 2.5"},
    {"interval_empty", "2000,1,1\\r12,0\\r\\r", 1, 15, kIntervalPrompt, 12,
     "Interval (+- 1 to 60 minutes) ?"},
    {"interval_60", "2000,1,1\\r12,0\\r60\\r", 0, 17, kDurationPrompt, 12,
     "Interval (+- 1 to 60 minutes) ? 60"},
    {"interval_minus_60", "2000,1,1\\r12,0\\r-60\\r", 0, 17, kDurationPrompt, 12,
     "Interval (+- 1 to 60 minutes) ? -60"},
    // A duration out of range asks again on the next row; one shorter than
    // the interval after the two empty lines.
    {"duration_24_hours", "2000,1,1\\r12,0\\r10\\r1,24,0\\r", 1, 18, kDurationPrompt, 17,
     "Days, Hours, Minutes ? 1,24,0"},
    {"duration_60_minutes", "2000,1,1\\r12,0\\r10\\r0,1,60\\r", 1, 18, kDurationPrompt, 17,
     "Days, Hours, Minutes ? 0,1,60"},
    {"duration_negative_days", "2000,1,1\\r12,0\\r10\\r-1,0,0\\r", 1, 18, kDurationPrompt, 17,
     "Days, Hours, Minutes ? -1,0,0"},
    {"duration_zero", "2000,1,1\\r12,0\\r10\\r0,0,0\\r", 1, 20, kDurationPrompt, 17,
     "Days, Hours, Minutes ? 0,0,0"},
    {"duration_below_interval", "2000,1,1\\r12,0\\r10\\r0,0,5\\r", 1, 20, kDurationPrompt, 17,
     "Days, Hours, Minutes ? 0,0,5"},
    {"duration_below_backwards_interval", "2000,1,1\\r12,0\\r-10\\r0,0,5\\r", 1, 20,
     kDurationPrompt, 17, "Days, Hours, Minutes ? 0,0,5"},
};

class DialogAnswers : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogAnswers, AsksAgainWhereExpected) {
  const auto& c = GetParam();
  const auto result = runGalilean(kToDialog + c.answers);
  ASSERT_EQ(result.status, 3) << result.err;
  const auto last = lastInput(parseTrace(result.trace));
  const auto i = info(last);
  EXPECT_EQ(i.what, "prompt");
  EXPECT_EQ(i.mode, "text40");
  EXPECT_EQ(i.beeps, c.beeps);
  EXPECT_EQ(i.cursorRow, c.promptRow);
  EXPECT_EQ(last.row(c.promptRow), c.prompt);
  EXPECT_EQ(last.row(1), "Specify Starting Values of Iquiry:");
  if (c.echoRow != 0) {
    EXPECT_EQ(last.row(c.echoRow), c.echo);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DialogAnswers, ::testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace galilean::testing
