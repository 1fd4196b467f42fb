// The run loop in process, on the headless front end's virtual clock: which
// steps wait their delay, and how a run ends.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "platform/headless/headless.h"
#include "platform/keys/keyscript.h"
#include "screens/screens.h"

namespace galilean::program {
namespace {

constexpr int kDelaySeconds = 5;

struct RunFixture {
  // 2000 January 1, 12h 0m, 10-minute steps for 60 minutes: seven steps.
  explicit RunFixture(const std::string& runKeys)
      : frontend(platform::parseKeyScript("2000,1,1\\r12,0\\r10\\r0,1,0\\r" + runKeys).items) {
    p.display = DisplayChoice::Colour;
    initLabelTables(p.labels);
    startingValuesDialog(p);
    p.run.delaySeconds = kDelaySeconds;
  }
  // Virtual seconds spent by the run, in whole delays.
  int delaysWaited() {
    const double seconds = frontend.secondsOfDay() - platform::HeadlessFrontend::kStartSecondsOfDay;
    return static_cast<int>(std::lround(seconds / kDelaySeconds));
  }
  platform::HeadlessFrontend frontend;
  console::MemoryPrinter printer;
  console::Console console{frontend, printer};
  Program p{console};
};

TEST(RunLoop, DelaysOfTheSteps) {
  struct Case {
    const char* name;
    const char* runKeys;
    int delays;
  };
  const Case cases[] = {
      {"every_step", "", 7},
      {"help_skips_one", "H\\r", 6},
      {"declined_termination_skips_one", "T\\r", 6},
      {"new_interval_does_not_skip", "I10\\r", 7},
      {"manual_waits_too", "Maaaaaa", 7},
      {"other_keys_do_not_skip", "xC", 7},
  };
  for (const auto& c : cases) {
    RunFixture f(std::string(c.runKeys) + "{99}\\r");
    const double before = f.frontend.secondsOfDay();
    EXPECT_EQ(before, platform::HeadlessFrontend::kStartSecondsOfDay) << c.name;
    EXPECT_EQ(runLoop(f.p), RunOutcome::Exit) << c.name;
    EXPECT_EQ(f.delaysWaited(), c.delays) << c.name;
    EXPECT_EQ(f.p.run.elapsedMinutes, 70) << c.name;
  }
}

// "N" leaves the run at once: no delay, no advance; the next page of the
// printed report starts with the accuracy line.
TEST(RunLoop, NewRunLeavesAtOnce) {
  RunFixture f("{2}N");
  EXPECT_EQ(runLoop(f.p), RunOutcome::NewRun);
  EXPECT_EQ(f.delaysWaited(), 2);
  EXPECT_EQ(f.p.run.elapsedMinutes, 20);
  EXPECT_EQ(f.p.printer.printerHeaderState, -1);
}

TEST(RunLoop, ConfirmedTerminationLeavesAtOnce) {
  RunFixture f("{2}T@\\r\\r");
  EXPECT_EQ(runLoop(f.p), RunOutcome::Exit);
  EXPECT_EQ(f.delaysWaited(), 2);
  EXPECT_EQ(f.p.run.elapsedMinutes, 20);
}

// A wait that meets a minute boundary starts counting again at the new
// minute, as it counts the seconds field of the clock.
TEST(WaitSeconds, CountsWholeSecondsOfTheClock) {
  struct Case {
    int startSecond;
    std::int16_t n;
    double seconds;
  };
  const Case cases[] = {{0, 1, 1}, {0, 10, 10}, {0, 59, 59}, {56, 3, 3}, {57, 3, 6}, {58, 3, 5}};
  for (const auto& c : cases) {
    RunFixture f("");
    f.frontend.sleepFor(c.startSecond);
    const double before = f.frontend.secondsOfDay();
    waitSeconds(f.p, c.n);
    EXPECT_NEAR(f.frontend.secondsOfDay() - before, c.seconds, 0.5) << c.startSecond << " " << c.n;
  }
}

}  // namespace
}  // namespace galilean::program
