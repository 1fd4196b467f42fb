// The help screen through the real binary, with the values of the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/flow/flow_support.h"

namespace galilean::testing {
namespace {

// A value row: the letters of its commands start in column 71.
std::string valueRow(const std::string& text, const std::string& letters) {
  return text + std::string(70 - text.size(), ' ') + letters;
}

std::vector<std::string> helpScreen(const std::string& interval, const std::string& mode,
                                    const std::string& printer, const std::string& delay) {
  return {
      "HELP and CURRENT VALUES:                      To be changed using the . command",
      valueRow("Start of run (UT):      2000 / 1 / 1     9 h  5 m", "N"),
      valueRow("Interval of inquiry:   " + interval + "  mins", "I"),
      valueRow("Simulated Duration:     0 d  1 h  0 m", "N"),
      valueRow("Delay value (in secs): " + delay, "F / S"),
      valueRow("Program mode is:        " + mode, "C / M"),
      valueRow("Printer is:             " + printer, "P / Q"),
      "",
      "COMMANDS",
      " C  -  Switch to the Continous mode",
      " M  -  Switch to the Manual mode",
      " W  -  Temporarily Wait in the continous mode",
      " ◄┘ -  Exit wait state /  produce next result in manual mode",
      " P  -  Activate the Printer",
      " Q  -  Quiesce the printer",
      " F  -  Will decrease the delay valued; the program will run Faster",
      " S  -  Slow the program, by incrementing the delay",
      " H  -  Bring up the Help (this) screen",
      " I  -  Change the Interval of inquiry",
      " N  -  Set the values for a New run",
      " T  -  Terminate the run",
      "",
      " Because of inner timming switching among the continous/manual/wait states",
      " might be dealyed by one iteration.",
      "To resume, press the ENTER key.",
  };
}

TEST(HelpScreen, ShowsTheValuesOfTheRun) {
  struct Case {
    const char* name;
    const char* interval;
    const char* runKeys;  // ending with the "H" that shows the screen
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"backwards_manual_printer_off", "-10", "MH", helpScreen("-10", "Manual", "Off", " 0 ")},
      {"forwards_continuous_printer_on", "10", "PSSH", helpScreen(" 10", "Continous", "On", " 2 ")},
  };
  for (const auto& c : cases) {
    const auto result =
        runGalilean(kToDialog + "2000,1,1\\r9,5\\r" + c.interval + "\\r0,1,0\\r" + c.runKeys);
    ASSERT_EQ(result.status, 3) << c.name << result.err;
    const auto help = lastInput(parseTrace(result.trace));
    EXPECT_EQ(info(help).what, "prompt") << c.name;
    EXPECT_EQ(info(help).mode, "text80") << c.name;
    EXPECT_EQ(info(help).cursorRow, 25) << c.name;
    EXPECT_EQ(info(help).cursorColumn, 32) << c.name;
    EXPECT_EQ(help.rows, c.rows) << c.name;
  }
}

// Any accepted reply ends the screen; one the text field refuses is asked
// again, on row 24 since the line end on row 25 scrolls the rows above.
TEST(HelpScreen, RefusedReplyIsAskedAgainOnRow24) {
  const auto result = runGalilean(kToDialog + "2000,1,1\\r9,5\\r10\\r0,1,0\\r" + "H\"a\"b\\r");
  ASSERT_EQ(result.status, 3) << result.err;
  const auto last = lastInput(parseTrace(result.trace));
  EXPECT_EQ(last.row(23), "Redo from start");
  EXPECT_EQ(last.row(24), "To resume, press the ENTER key.");
  EXPECT_EQ(info(last).cursorRow, 24);
}

}  // namespace
}  // namespace galilean::testing
