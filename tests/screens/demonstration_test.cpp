// The demonstration with a virtual clock: one second for each of the sixteen
// marks of a pass, the repeat reply, and the page screen it hands back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "screens/fake_frontend.h"
#include "screens/pages.h"

namespace galilean::program {
namespace {

using testing::TestProgram;

// The first letter of a reply decides, in either case: "Rest" repeats, "nR" does not. The last
// reply in each list must end the demonstration, because the fake front end throws ProgramExit
// when a wait finds no keys left.
TEST(Demonstration, EveryPassWaitsSixteenSecondsAndRIsRepeat) {
  struct Case {
    const char* keys;
    int passes;
  };
  const Case cases[] = {
      {"\r", 1},    {"x\r", 1},      {"nR\r", 1},     {"R\r\r", 2},
      {"r\r\r", 2}, {"Rest\r\r", 2}, {"R\rr\r\r", 3},
  };
  for (const Case& k : cases) {
    TestProgram t(DisplayChoice::Colour, k.keys);
    const double start = t.frontend.clock;
    showDemonstration(t.p);
    // Only sleeps move the virtual clock. Rounding down leaves room for short extra sleeps, as
    // long as they add up to less than a second.
    EXPECT_EQ(std::floor(t.frontend.clock - start), 16 * k.passes) << k.keys;
    EXPECT_EQ(std::floor(t.frontend.waitTimes.at(0) - start), 16)
        << k.keys << ": the prompt of the first pass";
  }
}

TEST(Demonstration, HandsBackThePageScreenWithItsHeading) {
  for (const auto display : {DisplayChoice::Colour, DisplayChoice::BlackWhite}) {
    TestProgram t(display, "\r");
    showDemonstration(t.p);
    const auto& video = t.console.video();
    EXPECT_EQ(video.mode, console::ScreenMode::Text80);
    std::string heading;
    // The heading has 47 characters, so it fills columns 16 to 62 of the 80. Reading cell by cell
    // checks its place as well as its words.
    for (int c = 16; c <= 62; ++c) heading += static_cast<char>(video.cell(1, c).character);
    EXPECT_EQ(heading, "Phenomena of the Galilean Satellites of Jupiter");
    EXPECT_EQ(video.cell(2, 16).character, '=');
    EXPECT_EQ(video.cursorRow, 3);
    EXPECT_EQ(video.cursorColumn, 1);
    const bool colour = display == DisplayChoice::Colour;
    EXPECT_EQ(video.cell(1, 16).foreground, colour ? 0 : 7);
    EXPECT_EQ(video.cell(10, 40).background, colour ? 6 : 0);
  }
}

}  // namespace
}  // namespace galilean::program
