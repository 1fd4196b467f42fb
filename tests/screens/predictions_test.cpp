// The printed predictions on a real Console with the printer in memory: the
// heading state machine, the longitude line, the event line's layout and the
// page lengths.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "screens/fake_frontend.h"

namespace galilean::program {
namespace {

using testing::TestProgram;

// Seven line ends, which is why the line count stands at 7 after a heading alone.
const std::string kHeading =
    "Predictions for the Phenomena of the Satellites of Jupiter.\r\n"
    "===========================================================\r\n"
    "Accuracy and proper sequence of events are a function of the\r\n"
    "interval of inquiry and the periods of the printer activity.\r\n"
    "\r\n"
    "   Date       Time                Configuration         Phenomena\r\n"
    "\r\n";
// The line counter takes this block as 3: the cases below go from 20 to 23, from 0 to 3, and to 10
// when it follows the heading.
const std::string kAccuracy60 = "::: Current accuracy (interval) =  60 mins\r\n\r\n";

// Puts the satellites at X with their states, ordered as the run screen
// orders them; `printed` are the states last logged.
void setStep(TestProgram& t, std::array<double, 4> x, std::array<int, 4> state,
             std::array<int, 4> printed) {
  for (std::size_t i = 1; i <= 4; ++i) {
    t.next.moon[i].X = x[i - 1];
    t.next.moon[i].state = static_cast<std::int16_t>(state[i - 1]);
    // An event is a difference between this state and the moon's new one, so equal values here
    // mean nothing to log for that satellite.
    t.p.printer.printedState[i] = static_cast<std::int16_t>(printed[i - 1]);
  }
  computeWeConfiguration(t.p, t.next);
  // The date line is built here from the clock, so a test that changes the clock, such as its
  // gregorianFlag, must do so before calling setStep.
  buildDateTimeLine(t.p);
}

// Positions count from 1 and must lie within 1 to 29, as they index the string directly. Position
// 15, the middle, is Jupiter's.
std::string lineWith(std::map<int, char> at) {
  std::string line(29, ' ');
  for (auto [position, symbol] : at) line[static_cast<std::size_t>(position - 1)] = symbol;
  return line;
}

TEST(Predictions, HeadingStateMachineOnAStepWithoutChange) {
  struct Case {
    const char* name;
    std::int16_t headerState, used, lineCount;
    std::string expected;
    std::int16_t countAfter;
  };
  const Case cases[] = {
      {"first call of the program", 0, 0, 0, kHeading + kAccuracy60, 10},
      {"after N or I", -1, 1, 20, kAccuracy60, 23},
      {"page break pending", 0, 1, 58, kHeading, 7},
      {"logging", 1, 1, 20, "", 20},
      {"N before anything was printed", -1, 0, 0, kAccuracy60, 3},
  };
  for (const Case& k : cases) {
    TestProgram t;
    // The order is line count, header state, used flag, printed states, which differs from the
    // order in Case. It replaces the whole struct, so setStep must come after it to fill the
    // printed states.
    t.p.printer = {k.lineCount, k.headerState, k.used, {}};
    setStep(t, {5, 6, 7, 8}, {0, 0, 0, 0}, {0, 0, 0, 0});
    printPredictions(t.p, t.next);
    EXPECT_EQ(t.printer.bytes(), k.expected) << k.name;
    EXPECT_EQ(t.p.printer.printerLineCount, k.countAfter) << k.name;
    EXPECT_EQ(t.p.printer.printerHeaderState, 1) << k.name;
    EXPECT_EQ(t.p.printer.printerUsed, 1) << k.name;
  }
}

// The states differ for three satellites, so a positive interval would print here. With a negative
// one the call must leave everything as it was, down to the 2 last logged for satellite 2.
TEST(Predictions, NegativeIntervalPrintsAndChangesNothing) {
  TestProgram t;
  t.p.run.intervalSigned = -10;
  setStep(t, {5, 6, 7, 8}, {1, 0, 3, 0}, {0, 2, 0, 0});
  printPredictions(t.p, t.next);
  EXPECT_EQ(t.printer.bytes(), "");
  EXPECT_EQ(t.p.printer.printerHeaderState, 0);
  EXPECT_EQ(t.p.printer.printerUsed, 0);
  EXPECT_EQ(t.p.printer.printedState, (std::array<std::int16_t, 5>{0, 0, 2, 0, 0}));
}

// One position of the longitude line stands for two radii, west to the left;
// position p = round(15 - X/2), halves to even; "J" at 15 over everything.
TEST(Predictions, LongitudeLine) {
  struct Case {
    const char* name;
    std::array<double, 4> x;
    std::array<int, 4> state;
    std::string expected;
  };
  // In the first case X = 1 gives 14.5 and goes to 14, while X = -1 gives 15.5 and goes to 16. A
  // place held by several satellites shows one X. Each case has at least one changed state, since
  // without a change no line is printed.
  const Case cases[] = {
      {"halves to even",
       {1, -1, 20, -20},
       {1, 0, 0, 0},
       lineWith({{5, '3'}, {14, '1'}, {15, 'J'}, {16, '2'}, {25, '4'}})},
      {"two at one place",
       {3, 1, -3, -1},
       {1, 0, 0, 0},
       lineWith({{14, 'X'}, {15, 'J'}, {16, 'X'}})},
      {"three at one place, one under J",
       {4.2, 4.4, 3.8, -0.5},
       {1, 0, 0, 0},
       lineWith({{13, 'X'}, {15, 'J'}})},
      {"eclipse letter in state 5 only",
       {10, -10, 12, -12},
       {5, 7, 0, 5},
       lineWith({{9, '3'}, {10, 'a'}, {15, 'J'}, {20, '2'}, {21, 'd'}})},
  };
  for (const Case& k : cases) {
    TestProgram t;
    // A run already logging in mid-page, so no heading comes first and byte 0 belongs to the event
    // line.
    t.p.printer = {20, 1, 1, {}};
    setStep(t, k.x, k.state, {0, 0, 0, 0});
    printPredictions(t.p, t.next);
    const std::string& bytes = t.printer.bytes();
    // The line has 25 characters of date and time, 29 of longitude and one blank. Stopping here on
    // shorter output keeps the reads below within the string.
    ASSERT_GE(bytes.size(), 55u) << k.name;
    EXPECT_EQ(bytes.substr(0, 25), " 2000/01/01  12h 00m UT  ") << k.name;
    EXPECT_EQ(bytes.substr(25, 29), k.expected) << k.name;
    EXPECT_EQ(bytes[54], ' ') << k.name;
  }
}

TEST(Predictions, EventLineLayout) {
  struct Case {
    const char* name;
    double gregorian;
    std::array<int, 4> state;
    std::string expected;
  };
  const std::string line = " 2000/01/01  12h 00m UT " + std::string(" ") +
                           lineWith({{5, '4'}, {6, '3'}, {7, '2'}, {8, '1'}, {15, 'J'}}) + " ";
  const std::string julian = " 2000/01/01(JC)  12h 00m UT " + std::string(" ") +
                             lineWith({{5, '4'}, {6, '3'}, {7, '2'}, {8, '1'}, {15, 'J'}}) + " ";
  // One event takes 9 characters, as in " 1: Oc D ". Two make 18 and fit in the 25 left after
  // column 55 of an 80-column line; three make 27 and move to a line of their own. The four extra
  // characters of "(JC)" send even a single event to the next line, indented by 55.
  const Case cases[] = {
      {"two changes make one line", 1, {2, 0, 3, 0}, line + " 1: Oc D  3: Sh I \r\n"},
      {"a Julian date pushes the events to the next line",
       0,
       {2, 0, 0, 0},
       julian + "\r\n" + std::string(55, ' ') + " 1: Oc D \r\n"},
      {"events longer than 25 start a line of their own",
       1,
       {1, 2, 3, 0},
       line + "\r\n 1: Tr I  2: Oc D  3: Sh I \r\n"},
  };
  for (const Case& k : cases) {
    TestProgram t;
    t.p.printer = {20, 1, 1, {}};
    t.p.clock.gregorianFlag = k.gregorian;
    setStep(t, {14, 16, 18, 20}, k.state, {0, 0, 0, 0});
    printPredictions(t.p, t.next);
    EXPECT_EQ(t.printer.bytes(), k.expected) << k.name;
    // The counter goes up by one in all three cases, also where the text takes two lines.
    EXPECT_EQ(t.p.printer.printerLineCount, 21) << k.name;
    for (std::size_t i = 1; i <= 4; ++i) {
      // The new states are stored as logged, so a further call with the same states would find no
      // change.
      EXPECT_EQ(t.p.printer.printedState[i], k.state[i - 1]) << k.name;
    }
  }
}

// Event lines on each page, the pages split at the form-feed lines.
std::vector<int> eventLinesPerPage(const std::string& bytes) {
  // Starts with one page, so text without a form feed still gives one count.
  std::vector<int> pages{0};
  std::size_t start = 0;
  while (start < bytes.size()) {
    // Expects text in which every line, the form feed's included, ends in CRLF, as the next line
    // is taken to start two bytes after the end found.
    const std::size_t end = bytes.find("\r\n", start);
    const std::string line = bytes.substr(start, end - start);
    if (line == "\f") {
      pages.push_back(0);
    } else if (line.find(" 1: ") != std::string::npos) {
      ++pages.back();
    }
    start = end + 2;
  }
  return pages;
}

// A page is full when its count reaches 58: 10 + 48 after heading and accuracy block, 3 + 55 after
// the accuracy line alone, 7 + 51 on later pages. Either way the numbers add up to the 160 steps.
TEST(Predictions, PageLengths) {
  struct Case {
    const char* name;
    std::int16_t headerState, used;
    std::vector<int> expected;  // event lines per page; the last page unfinished
  };
  const Case cases[] = {
      {"heading and accuracy block first", 0, 0, {48, 51, 51, 10}},
      {"N before anything was printed: the accuracy line alone", -1, 0, {55, 51, 51, 3}},
  };
  for (const Case& k : cases) {
    TestProgram t;
    t.p.printer = {0, k.headerState, k.used, {}};
    for (int n = 0; n < 160; ++n) {
      // Satellite 1 switches between states 0 and 1, with the printed state set to the opposite
      // one, so each step logs exactly one event.
      setStep(t, {5, 6, 7, 8}, {n % 2 == 0 ? 1 : 0, 0, 0, 0}, {n % 2 == 0 ? 0 : 1, 0, 0, 0});
      printPredictions(t.p, t.next);
    }
    EXPECT_EQ(eventLinesPerPage(t.printer.bytes()), k.expected) << k.name;
  }
}

}  // namespace
}  // namespace galilean::program
