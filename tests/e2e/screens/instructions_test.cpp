// The instruction pages through the real binary: every page's screen at its
// pause against a reference, the pause's replies, and the way on to the
// starting values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/screens/screens_e2e.h"

namespace galilean::testing {
namespace {

bool isMode(const Snapshot& s, const std::string& mode) {
  return s.header.find(" " + mode + " ") != std::string::npos;
}

TEST(InstructionsE2E, FivePagesAndTheDemonstrationThenTheStartingValues) {
  for (const std::string display : {"C", "B"}) {
    const RunResult r = runGalilean(display + R"(\rE\r\r\r\r\r\r\r)");
    ASSERT_EQ(r.status, 3) << r.err;  // the script ends at the date prompt
    const auto prompts = snapshotsOf(r.trace, "prompt");
    ASSERT_EQ(prompts.size(), 9u) << r.trace;
    // display choice, menu, page 1, demonstration, pages 2-5, date prompt
    EXPECT_TRUE(isMode(prompts[1], "gfx320"));
    EXPECT_EQ(prompts[1].row(10), "(E or S)?");
    expectScreen(prompts[2], readLines(dataFile("instructions/page1.txt")), display + " page 1");
    EXPECT_TRUE(isMode(prompts[3], "gfx320")) << prompts[3].header;
    for (int page = 2; page <= 5; ++page) {
      const Snapshot& s = prompts[static_cast<std::size_t>(page + 2)];
      EXPECT_TRUE(isMode(s, "text80")) << s.header;
      expectScreen(s, readLines(dataFile("instructions/page" + std::to_string(page) + ".txt")),
                   display + " page " + std::to_string(page));
    }
    // Straight on to the starting values: the menu is not shown again.
    EXPECT_TRUE(isMode(prompts[8], "text40")) << prompts[8].header;
    EXPECT_EQ(prompts[8].row(1), "Specify Starting Values of Iquiry:");
  }
}

// Pages 1 and 2 pause with a whole-number field: a word is refused and asked
// for again, an empty reply or a number goes on.  Pages 3 to 5 take any text.
TEST(InstructionsE2E, PauseReplies) {
  const RunResult r = runGalilean(R"(C\rE\rabc\r\r\rtwo\r12\rwords\r\r\r)");
  ASSERT_EQ(r.status, 3) << r.err;
  const auto prompts = snapshotsOf(r.trace, "prompt");
  struct Expected {
    const char* mode;
    bool redo;  // "Redo from start" on the screen
  };
  const std::vector<Expected> expected = {
      {"gfx640", false}, {"gfx320", false},  // display choice, menu
      {"text80", false}, {"text80", true},   // page 1, its pause asked again after "abc"
      {"gfx320", false},                     // demonstration
      {"text80", false}, {"text80", true},   // page 2, asked again after "two"
      {"text80", false}, {"text80", false},  // page 3 takes "words"; page 4
      {"text80", false}, {"text40", false},  // page 5; the date prompt
  };
  ASSERT_EQ(prompts.size(), expected.size()) << r.trace;
  for (std::size_t n = 0; n < expected.size(); ++n) {
    const Snapshot& s = prompts[n];
    EXPECT_TRUE(isMode(s, expected[n].mode)) << n << ": " << s.header;
    bool redo = false;
    for (const std::string& row : s.rows) redo = redo || row == "Redo from start";
    EXPECT_EQ(redo, expected[n].redo) << n;
  }
  EXPECT_EQ(prompts[3].row(24), "To continue, press the ENTER key.");
}

}  // namespace
}  // namespace galilean::testing
