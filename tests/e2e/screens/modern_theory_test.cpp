// The interactive program with --theory modern, through the real binary: the
// printed predictions of nine days against a published table, the run screen
// at one instant beside the classic theory's, and the runs that reach beyond
// the modern theory's range.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/screens/screens_e2e.h"

namespace galilean::testing {
namespace {

// An event at minutes from 2016 January 1, 0h UT, with its published code
// ("III.Ec.D").
struct TimedEvent {
  int minutes = 0;
  std::string code;
};

// Lines "day hh:mm code" of the published table of 2016 January 1-9.
std::vector<TimedEvent> publishedEvents() {
  std::vector<TimedEvent> events;
  std::istringstream in(dataFile("events/imcce-2016-01.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int day = 0, hour = 0, minute = 0;
    char colon = 0;
    TimedEvent e;
    if (fields >> day >> hour >> colon >> minute >> e.code) {
      e.minutes = ((day - 1) * 24 + hour) * 60 + minute;
      events.push_back(e);
    }
  }
  return events;
}

// The published codes a printed label names: a combined label is two events.
const std::map<std::string, std::vector<std::string>>& codesOfLabel() {
  static const std::map<std::string, std::vector<std::string>> codes = {
      {"Tr I", {"Tr.I"}},
      {"Tr E", {"Tr.E"}},
      {"Sh I", {"Sh.I"}},
      {"Sh E", {"Sh.E"}},
      {"Oc D", {"Oc.D"}},
      {"Oc R", {"Oc.R"}},
      {"Ec D", {"Ec.D"}},
      {"Ec R", {"Ec.R"}},
      {"EC R", {"Ec.R"}},
      {"Tr+Sh I", {"Tr.I", "Sh.I"}},
      {"Tr+Sh R", {"Tr.E", "Sh.E"}},
      {"Oc+Ec D", {"Oc.D", "Ec.D"}},
      {"Oc+EC R", {"Oc.R", "Ec.R"}},
      {"Tr E, Sh I", {"Tr.E", "Sh.I"}},
      {"Sh E, Tr I", {"Sh.E", "Tr.I"}},
      {"Oc R, Ec D", {"Oc.R", "Ec.D"}},
      {"Ec R, Oc D", {"Ec.R", "Oc.D"}},
  };
  return codes;
}

// The events of the printed predictions of January 2016: each line's date
// and time, then from column 56 "N: label" for every satellite that changed.
std::vector<TimedEvent> printedEvents(const std::string& printer) {
  static const char* kNumerals[] = {"", "I", "II", "III", "IV"};
  const std::regex dateTime(R"(^ 2016/01/(\d\d)  (\d\d)h (\d\d)m UT )");
  const std::regex change(R"(([1-4]): (.*?) *(?=[1-4]: |$))");
  std::vector<TimedEvent> events;
  for (std::string line : readLines(printer)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch when;
    if (!std::regex_search(line, when, dateTime) || line.size() < 56) continue;
    const int minutes =
        ((std::stoi(when[1]) - 1) * 24 + std::stoi(when[2])) * 60 + std::stoi(when[3]);
    const std::string changes = line.substr(55);
    for (auto it = std::sregex_iterator(changes.begin(), changes.end(), change);
         it != std::sregex_iterator(); ++it) {
      const auto label = codesOfLabel().find((*it)[2]);
      EXPECT_NE(label, codesOfLabel().end()) << "unknown label in: " << line;
      if (label == codesOfLabel().end()) continue;
      for (const std::string& code : label->second) {
        events.push_back({minutes, std::string(kNumerals[std::stoi((*it)[1])]) + "." + code});
      }
    }
  }
  return events;
}

struct TheoryCase {
  const char* theory;
  int windowMinutes;  // every published event must be printed this near it
};

class PublishedMonth : public ::testing::TestWithParam<TheoryCase> {};

// Nine days at one-minute steps with the printer on: each published event is
// matched with the nearest printed event of its code.  The printer logs the
// first step after a change, so a printed time is up to a minute later than
// the event, and the published times are rounded to the minute.
TEST_P(PublishedMonth, PrintsEveryPublishedEventNearItsTime) {
  const TheoryCase& c = GetParam();
  const RunResult r = runGalileanWith({"--theory", c.theory, "--printer", "printer.txt", "--keys",
                                       R"(C\rS\r2016,1,1\r0,0\r1\r9,0,0\rP{20000}\r)"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<TimedEvent> printed = printedEvents(readFile(r.dir / "printer.txt"));
  std::vector<int> offsetsMinutes;
  for (const TimedEvent& published : publishedEvents()) {
    const TimedEvent* nearest = nullptr;
    for (const TimedEvent& e : printed) {
      if (e.code == published.code &&
          (!nearest || std::abs(e.minutes - published.minutes) <
                           std::abs(nearest->minutes - published.minutes)))
        nearest = &e;
    }
    const int offset = nearest ? nearest->minutes - published.minutes : 100000;
    EXPECT_LE(std::abs(offset), c.windowMinutes)
        << c.theory << ": " << published.code << " published at minute " << published.minutes;
    offsetsMinutes.push_back(std::abs(offset));
  }
  ASSERT_EQ(offsetsMinutes.size(), 60U);
  std::sort(offsetsMinutes.begin(), offsetsMinutes.end());
  const double median = 0.5 * (offsetsMinutes[29] + offsetsMinutes[30]);
  std::cout << c.theory << ": printed minus published, median " << median << " min, worst "
            << offsetsMinutes.back() << " min\n";
}

INSTANTIATE_TEST_SUITE_P(Theories, PublishedMonth,
                         ::testing::Values(TheoryCase{"modern", 2}, TheoryCase{"classic", 8}),
                         [](const auto& param) { return std::string(param.param.theory); });

// The same screen with either theory; only the numbers differ.  At 14h 12m
// Io has just begun its transit (published 14h 10m), with its shadow on the
// disk since 13h 01m; the classic theory has the transit begin at 14h 13m.
// "M" is read after the step of 14h 11m, so the last screen is the next one.
TEST(ModernTheoryE2E, RunScreenShowsTheModernTheorysPhenomena) {
  const std::string keys = R"(C\rS\r2016,1,2\r14,11\r1\r0,1,0\rM)";
  const RunResult modern = runGalilean(keys, {"--theory", "modern"});
  const RunResult classic = runGalilean(keys);
  ASSERT_EQ(modern.status, 3) << modern.err;
  ASSERT_EQ(classic.status, 3) << classic.err;
  const auto modernRows = readLines(modern.screenText);
  const auto classicRows = readLines(classic.screenText);
  ASSERT_EQ(modernRows.size(), 25U);
  ASSERT_EQ(classicRows.size(), 25U);
  for (std::size_t row = 0; row < 19; ++row) {
    if (row + 1 == 17) continue;  // the W-E order may differ
    EXPECT_EQ(modernRows[row], classicRows[row]) << "row " << row + 1;
  }
  EXPECT_EQ(modernRows[24], classicRows[24]);
  EXPECT_EQ(modernRows[19].substr(22, 5), "Tr+Sh") << modernRows[19];
  EXPECT_EQ(classicRows[19].substr(22, 5), "Sh   ") << classicRows[19];
  EXPECT_NE(modernRows[19].substr(0, 20), classicRows[19].substr(0, 20));
  EXPECT_EQ(modern.err, "");
}

// The modern theory's configurations of the coming steps are worked out on
// threads while a step is drawn, with the nodes of the run's seventy days
// shared by them: a run that turns back, changes its interval and waits for
// keys shows and prints the same, to the byte, as on one processor, where
// there are no such threads.
TEST(ModernTheoryE2E, TheSameRunOnOneProcessorAsOnMany) {
  const std::string keys =
      R"(C\rS\r2016,1,1\r0,0\r10\r70,0,0\rP{200}I-30\r{100}Ma{5}aaC{50}I5\r{300}\r)";
  const RunResult many = runGalilean(keys, {"--theory", "modern"});
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  const RunResult alone = runGalilean(keys, {"--theory", "modern"});
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
  // The script ends in the run, long before its seventy days are up.
  ASSERT_EQ(many.status, 3) << many.err;
  ASSERT_EQ(alone.status, 3) << alone.err;
  EXPECT_GT(snapshotsOf(many.trace, "").size(), 600U);
  EXPECT_NE(many.printer.find("2016/01/01"), std::string::npos);
  EXPECT_TRUE(many.trace == alone.trace);
  EXPECT_TRUE(many.printer == alone.printer);
  EXPECT_EQ(many.screenText, alone.screenText);
}

struct RangeCase {
  const char* name;
  std::vector<std::string> args;
  std::string keys;
  int status;
  const char* stepReported;  // in the message; empty when the run ends normally
};

class TheoryRange : public ::testing::TestWithParam<RangeCase> {};

// A run of the modern theory ends at its first step beyond the theory's
// range, before that step is shown, with one line naming the step, the
// range and --theory classic, on standard error and on the screen until a
// key; what was printed before stays.  The
// program's own classic theory runs on past its nominal years.
TEST_P(TheoryRange, EndsAtTheFirstStepBeyondIt) {
  const RangeCase& c = GetParam();
  const RunResult r = runGalilean(c.keys, c.args);
  EXPECT_EQ(r.status, c.status) << r.err;
  if (c.status != 2) {
    EXPECT_EQ(r.err, "");
    return;
  }
  EXPECT_EQ(r.err,
            std::string("galilean: the run's step at ") + c.stepReported +
                " is beyond the modern theory's range, 1130-03-29T11:32Z to 2762-09-26T15:21Z; "
                "--theory classic covers -9998-01-01 to 9998-12-31\n");
  // The last screen is the message, as the program shows its others (until a
  // key), not the numbers of the step beyond.
  std::string screen;
  for (char ch : r.screenText) {
    if (ch != '\n') screen += ch;
  }
  EXPECT_NE(screen.find(std::string("the run's step at ") + c.stepReported +
                        " is beyond the modern theory's range"),
            std::string::npos)
      << r.screenText;
  EXPECT_NE(screen.find("Press any key."), std::string::npos);
  EXPECT_EQ(screen.find("{C  M}"), std::string::npos);  // the run screen's key line is gone
  const bool printerWasOn = c.keys.find('P') != std::string::npos;
  EXPECT_EQ(r.printer.starts_with("Predictions for the Phenomena"), printerWasOn) << r.printer;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TheoryRange,
    ::testing::Values(RangeCase{"StartBefore",
                                {"--theory", "modern"},
                                R"(C\rS\r1000,1,1\r0,0\r60\r1,0,0\r)",
                                2,
                                "1000-01-01T00:00:00Z"},
                      RangeCase{"ForwardsPastTheEnd",
                                {"--theory", "modern"},
                                R"(C\rS\r2762,9,25\r0,0\r60\r3,0,0\rP{200}\r)",
                                2,
                                "2762-09-26T16:00:00Z"},
                      RangeCase{"BackwardsPastTheStart",
                                {"--theory", "modern"},
                                R"(C\rS\r1130,3,30\r12,0\r-60\r3,0,0\r{200}\r)",
                                2,
                                "1130-03-29T11:00:00Z"},
                      RangeCase{"NewIntervalBackwards",
                                {"--theory", "modern"},
                                R"(C\rS\r1130,3,29\r12,0\r60\r3,0,0\rI-60\r{200}\r)",
                                2,
                                "1130-03-29T11:00:00Z"},
                      RangeCase{"ClassicRunsOnPastItsYears",
                                {"--theory", "classic"},
                                R"(C\rS\r9998,12,31\r23,0\r60\r0,5,0\r{200}\r)",
                                0,
                                ""}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace galilean::testing
