// The run loop through the real binary: steps and their times, pacing, the
// commands, the end screens and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/flow/flow_support.h"

namespace galilean::testing {
namespace {

// 2000 January 1, 12h 0m UT, the interval, 60 minutes: then the run keys, then
// polls that find nothing and the Enter of the exit prompt.
std::string script(const std::string& interval, const std::string& runKeys,
                   const std::string& duration = "0,1,0") {
  return kToDialog + "2000,1,1\\r12,0\\r" + interval + "\\r" + duration + "\\r" + runKeys +
         "{9999}\\r";
}

// The input points of the run: the polls and key waits on the run screen.
std::vector<Snapshot> steps(const std::vector<Snapshot>& all) {
  std::vector<Snapshot> out;
  for (const auto& s : all) {
    const auto i = info(s);
    if ((i.what == "poll" || i.what == "key-wait") && i.mode == "gfx320") out.push_back(s);
  }
  return out;
}

// The date-time line of every step, from row 9 of the run screen.
std::vector<std::string> stepTimes(const std::vector<Snapshot>& all) {
  std::vector<std::string> out;
  for (const auto& s : steps(all)) out.push_back(s.row(9));
  return out;
}

std::string at(const std::string& hhmm) { return "      2000/01/01  " + hhmm + "m UT"; }

TEST(RunLoop, FullDurationForwardsAndBackwards) {
  struct Case {
    const char* interval;
    std::vector<std::string> times;
  };
  const Case cases[] = {
      {"10",
       {at("12h 00"), at("12h 10"), at("12h 20"), at("12h 30"), at("12h 40"), at("12h 50"),
        at("13h 00")}},
      {"-10",
       {at("12h 00"), at("11h 50"), at("11h 40"), at("11h 30"), at("11h 20"), at("11h 10"),
        at("11h 00")}},
  };
  for (const auto& c : cases) {
    const auto result = runGalilean(script(c.interval, ""));
    ASSERT_EQ(result.status, 0) << c.interval << result.err;
    const auto snapshots = parseTrace(result.trace);
    EXPECT_EQ(stepTimes(snapshots), c.times) << c.interval;

    const auto exit = lastInput(snapshots);
    EXPECT_EQ(info(exit).mode, "text80");
    EXPECT_EQ(exit.row(11), "Simulated time elapsed. Program terminated.");
    EXPECT_EQ(exit.row(12), "");
    EXPECT_EQ(exit.row(13), std::string(43, '-'));
    EXPECT_NE(exit.row(15), "");
    EXPECT_NE(exit.row(17), "");
    EXPECT_EQ(exit.row(22).find_first_not_of(' '), 62u);
    EXPECT_EQ(exit.row(25), "To return to the system - press any key.");
    // Nothing was printed, so no form feed either.
    EXPECT_EQ(result.printer, "");
  }
}

// Which steps wait for a key ("key-wait") and which only look for one ("poll").
TEST(RunLoop, Pacing) {
  struct Case {
    const char* name;
    const char* runKeys;
    std::vector<std::string> kinds;
  };
  const std::string P = "poll", K = "key-wait";
  const Case cases[] = {
      {"continuous", "", {P, P, P, P, P, P, P}},
      {"manual_every_step", "Maaaaaa", {P, K, K, K, K, K, K}},
      {"manual_then_continuous", "MaC", {P, K, K, P, P, P, P}},
      {"wait_at_the_next_step", "Wx", {P, K, P, P, P, P, P}},
      {"wait_again", "WWx", {P, K, K, P, P, P, P}},
      {"wait_ended_by_manual", "WMaaaaa", {P, K, K, K, K, K, K}},
      {"wait_is_nothing_in_manual", "MWC", {P, K, K, P, P, P, P}},
      {"unknown_keys_ignored", "xyz\\F1", {P, P, P, P, P, P, P}},
      {"lower_case", "mac", {P, K, K, P, P, P, P}},
  };
  for (const auto& c : cases) {
    const auto result = runGalilean(script("10", c.runKeys));
    ASSERT_EQ(result.status, 0) << c.name << result.err;
    std::vector<std::string> kinds;
    for (const auto& s : steps(parseTrace(result.trace))) kinds.push_back(info(s).what);
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
}

// The help screen shows the delay: "S" adds a second up to 10, "F" takes one
// away down to 0.
TEST(RunLoop, SlowerAndFasterStayWithinTheirBounds) {
  const std::string twelve(12, 'S');
  const auto result = runGalilean(
      script("10", twelve + "H\\r" + "sfff" + "H\\r" + std::string(12, 'F') + "H\\r", "0,6,0"));
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> delays;
  for (const auto& s : ofKind(parseTrace(result.trace), "prompt")) {
    if (s.row(1).rfind("HELP and CURRENT VALUES:", 0) == 0)
      delays.push_back(s.row(5).substr(0, 27));
  }
  EXPECT_EQ(delays,
            (std::vector<std::string>{"Delay value (in secs):  10 ", "Delay value (in secs):  7  ",
                                      "Delay value (in secs):  0  "}));
}

// After the help screen, a declined termination and a new interval the next
// step sets up the run screen in full.
TEST(RunLoop, RedrawAfterAnotherScreen) {
  struct Case {
    const char* name;
    const char* runKeys;
  };
  const Case cases[] = {
      {"help", "H\\r"},
      {"declined_termination_empty", "T\\r"},
      {"declined_termination_twice_at", "T@@\\r"},
      {"declined_termination_other", "tx\\r"},
      {"new_interval", "I10\\r"},
  };
  for (const auto& c : cases) {
    const auto result = runGalilean(script("10", c.runKeys));
    ASSERT_EQ(result.status, 0) << c.name << result.err;
    const auto snapshots = parseTrace(result.trace);
    const auto run = steps(snapshots);
    ASSERT_EQ(run.size(), 7u) << c.name;
    // The second step shows the whole run screen again: title and key line.
    EXPECT_EQ(run[1].row(1), "Phenomena of Jupiter's Satellites:") << c.name;
    EXPECT_EQ(run[1].row(25), "{C  M}{W ◄┘}{P  Q}{F  S}{H  I  N  T}") << c.name;
    EXPECT_EQ(run[1].row(9), at("12h 10")) << c.name;
    // A declined termination leads to the end of the duration as usual.
    EXPECT_EQ(lastInput(snapshots).row(11), "Simulated time elapsed. Program terminated.")
        << c.name;
  }
}

TEST(RunLoop, TerminationQuestion) {
  const auto result = runGalilean(kToDialog + "2000,1,1\\r12,0\\r10\\r0,1,0\\r{2}T");
  ASSERT_EQ(result.status, 3) << result.err;
  const auto question = lastInput(parseTrace(result.trace));
  EXPECT_EQ(info(question).mode, "text80");
  EXPECT_EQ(question.row(12), "To verify proram termination type @.");
  EXPECT_EQ(question.row(13), "");
  EXPECT_EQ(question.row(14), "Any other key will resume the program.");
  EXPECT_EQ(info(question).cursorRow, 14);
  EXPECT_EQ(info(question).cursorColumn, 40);
}

TEST(RunLoop, TerminationConfirmedEndsWithoutTheEndMessage) {
  const auto result = runGalilean(script("10", "{2}T@\\r"));
  ASSERT_EQ(result.status, 0) << result.err;
  const auto snapshots = parseTrace(result.trace);
  EXPECT_EQ(steps(snapshots).size(), 3u);
  const auto exit = lastInput(snapshots);
  EXPECT_EQ(info(exit).mode, "text80");
  for (int row = 1; row <= 14; ++row) {
    EXPECT_EQ(exit.row(row), "") << row;
  }
  EXPECT_NE(exit.row(15), "");
  EXPECT_EQ(exit.row(25), "To return to the system - press any key.");
}

// "I" from +10 to -10 at elapsed 50 of 60: the run goes back until the
// elapsed minutes fall below -60.
TEST(RunLoop, NewIntervalChangesDirection) {
  const auto result = runGalilean(script("10", "{5}I-10\\r"));
  ASSERT_EQ(result.status, 0) << result.err;
  const auto snapshots = parseTrace(result.trace);
  std::vector<std::string> expected;
  for (int m = 0; m <= 50; m += 10)
    expected.push_back(at("12h " + std::to_string(m) + (m ? "" : "0")));
  for (int m = 40; m >= 0; m -= 10)
    expected.push_back(at("12h " + std::to_string(m) + (m ? "" : "0")));
  for (int m = 50; m >= 0; m -= 10)
    expected.push_back(at("11h " + std::to_string(m) + (m ? "" : "0")));
  EXPECT_EQ(stepTimes(snapshots), expected);

  // The interval is asked on the cleared run screen, its prompt on row 3.
  int asked = 0;
  for (const auto& s : ofKind(snapshots, "prompt")) {
    if (info(s).mode != "gfx320" || !shows(s, "Interval")) continue;
    ++asked;
    EXPECT_EQ(s.row(3), "Interval (+- 1 to 60 minutes) ?");
    for (int row : {1, 2, 4, 25}) {
      EXPECT_EQ(s.row(row), "") << row;
    }
  }
  EXPECT_EQ(asked, 1);
}

// "N" goes back to the dialog; the new run starts with the printer off, in
// continuous mode, with the delay of the last run.
TEST(RunLoop, NewRunKeepsTheDelay) {
  const auto result = runGalilean(kToDialog + "2000,1,1\\r12,0\\r10\\r0,1,0\\r" + "SPMN" +
                                  "1999,12,31\\r6,30\\r5\\r0,0,20\\r" + "H\\r{9999}\\r");
  ASSERT_EQ(result.status, 0) << result.err;
  const auto snapshots = parseTrace(result.trace);
  const auto prompts = ofKind(snapshots, "prompt");
  const Snapshot* help = nullptr;
  for (const auto& s : prompts) {
    if (s.row(1).rfind("HELP", 0) == 0) help = &s;
  }
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->row(2).substr(0, 52), "Start of run (UT):      1999 / 12 / 31     6 h  30 m");
  EXPECT_EQ(help->row(5).substr(0, 26), "Delay value (in secs):  1 ");
  EXPECT_EQ(help->row(6).substr(0, 33), "Program mode is:        Continous");
  EXPECT_EQ(help->row(7).substr(0, 27), "Printer is:             Off");
  // The second run: 5-minute steps from 6h 30m, four of them after the help.
  const auto times = stepTimes(snapshots);
  ASSERT_EQ(times.size(), 4u + 5u);
  EXPECT_EQ(times[4], "      1999/12/31  06h 30m UT");
  EXPECT_EQ(times.back(), "      1999/12/31  06h 50m UT");
}

// The form feed at the exit goes out only when something was printed.
TEST(RunLoop, FormFeedAtTheExitOnlyAfterPrinting) {
  struct Case {
    const char* name;
    const char* interval;
    const char* runKeys;
    bool formFeed;
  };
  const Case cases[] = {
      {"printed", "10", "P", true},
      {"printed_then_switched_off", "10", "PQ", true},
      {"backwards_prints_nothing", "-10", "P", false},
      {"never_on", "10", "", false},
  };
  for (const auto& c : cases) {
    const auto result = runGalilean(script(c.interval, c.runKeys));
    ASSERT_EQ(result.status, 0) << c.name << result.err;
    const bool endsWithFormFeed =
        result.printer.size() >= 3 && result.printer.substr(result.printer.size() - 3) == "\f\r\n";
    EXPECT_EQ(endsWithFormFeed, c.formFeed) << c.name;
    if (!c.formFeed) {
      EXPECT_EQ(result.printer, "") << c.name;
    }
  }
}

TEST(RunLoop, PrinterFailureEndsTheRun) {
  const auto dir = scratchDirectory();
  const auto missing = (dir / "no-such-directory" / "printer.txt").string();
  const auto result = runGalilean(script("10", "P"), {"--printer", missing}, false);
  EXPECT_EQ(result.status, 4);
  EXPECT_NE(result.err.find("Device unavailable"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace galilean::testing
