// The starting values dialog in process: the screen it leaves and the run
// settings it fills (the run screen replaces the dialog at once in a real
// run, so its last picture is seen only here).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "platform/dumps/dumps.h"
#include "platform/headless/headless.h"
#include "platform/keys/keyscript.h"

namespace galilean::program {
namespace {

struct DialogFixture {
  explicit DialogFixture(const std::string& keys)
      : frontend(platform::parseKeyScript(keys).items) {}
  platform::HeadlessFrontend frontend;
  console::MemoryPrinter printer;
  console::Console console{frontend, printer};
  Program p{console};
};

TEST(StartingValuesDialog, ScreenWithEveryAnswerAccepted) {
  DialogFixture f("2000,1,1\\r12,0\\r60\\r0,4,0\\r");
  f.p.display = DisplayChoice::Colour;
  startingValuesDialog(f.p);

  std::vector<std::string> expected(25);
  expected[0] = "Specify Starting Values of Iquiry:";
  expected[1] = "==================================";
  expected[3] = "Year, Month, UT_Day";
  expected[5] = "(Years: -9998 to +9998) ? 2000,1,1";
  expected[8] = "UT_Hours, UT_Minutes ? 12,0";
  expected[11] = "Interval (+- 1 to 60 minutes) ? 60";
  expected[14] = "Simulated duration should be:";
  expected[16] = "Days, Hours, Minutes ? 0,4,0";
  expected[19] = "Initial run mode is continous";
  expected[22] = "Initial printer state is off";
  EXPECT_EQ(platform::screenLines(f.console.video()), expected);

  const auto& video = f.console.video();
  EXPECT_EQ(video.mode, console::ScreenMode::Text40);
  EXPECT_EQ(video.cell(1, 1).foreground, 7);
  EXPECT_EQ(video.cell(1, 1).background, 4);
  EXPECT_EQ(video.border, 5);
}

TEST(StartingValuesDialog, BlackAndWhiteKeepsTheModeColours) {
  DialogFixture f("2000,1,1\\r12,0\\r60\\r0,4,0\\r");
  f.p.display = DisplayChoice::BlackWhite;
  startingValuesDialog(f.p);
  const auto& video = f.console.video();
  EXPECT_EQ(video.cell(1, 1).foreground, 7);
  EXPECT_EQ(video.cell(1, 1).background, 0);
  EXPECT_EQ(video.border, 0);
}

// A new run ("N") starts from whatever the last run left behind.
TEST(StartingValuesDialog, FillsTheRunAndResetsWhatANewRunResets) {
  DialogFixture f("2000,1,1\\r24,0\\r-10\\r1,2,3\\r");
  auto& r = f.p.run;
  r.printerOn = true;
  r.screenDrawn = 1;
  r.delaySeconds = 3;
  r.runMode = RunMode::Manual;
  r.elapsedMinutes = 70;
  r.lastKey = "N";
  for (auto& t : f.p.screen.track) t.trackSet = 1;
  startingValuesDialog(f.p);

  EXPECT_EQ(r.startYear, 2000);
  EXPECT_EQ(r.startMonth, 1);
  EXPECT_EQ(r.startDay, 1);
  EXPECT_EQ(r.startHour, 24);
  EXPECT_EQ(r.startMinute, 0);
  EXPECT_EQ(r.intervalMinutes, 10);
  EXPECT_EQ(r.intervalSigned, -10);
  EXPECT_EQ(r.backwards, 1);
  EXPECT_EQ(r.durationDays, 1);
  EXPECT_EQ(r.durationHours, 2);
  EXPECT_EQ(r.durationMinutes, 3);
  EXPECT_EQ(r.durationTotal, (24 + 2) * 60 + 3);
  EXPECT_EQ(r.elapsedMinutes, 0);
  EXPECT_EQ(r.runMode, RunMode::Continuous);
  EXPECT_FALSE(r.printerOn);
  EXPECT_EQ(r.screenDrawn, 0);
  EXPECT_EQ(r.delaySeconds, 3);  // kept across runs
  EXPECT_EQ(r.lastKey, "N");     // kept across runs
  for (std::size_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(f.p.screen.track[i].trackSet, 0) << i;
    EXPECT_EQ(f.p.screen.prevX[i], 128) << i;
    EXPECT_EQ(f.p.screen.prevY[i], 97) << i;
  }
  // 2000 January 1.0 is Julian day 2451544.5; hour 24 adds one whole day,
  // added once.
  EXPECT_DOUBLE_EQ(f.p.clock.dayCount, 2451544.5 - 2415020.0 + 1.0);
  EXPECT_EQ(f.p.labels.bodyNames[5], "J");
}

}  // namespace
}  // namespace galilean::program
