// The run screen on a real Console: the date-time line, the W-E ordering, the
// dots by state and display, their erasing, and the shadow dot's track.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "screens/fake_frontend.h"

namespace galilean::program {
namespace {

using testing::TestProgram;

int countColour(const console::Console& c, int colour) {
  int n = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) n += c.readPoint(x, y) == colour;
  }
  return n;
}

TEST(DateTimeLine, TwoDigitFieldsAndTheJulianMark) {
  struct Case {
    double year, month, day, hour, minute, gregorian;
    const char* expected;
  };
  const Case cases[] = {
      {1990, 5, 17, 21, 5, 1, " 1990/05/17  21h 05m UT "},
      {1582, 10, 4, 12, 0, 0, " 1582/10/04(JC)  12h 00m UT "},
      {-44, 3, 15, 0, 59, 0, "-44/03/15(JC)  00h 59m UT "},
      {9998, 12, 31, 24, 0, 1, " 9998/12/31  24h 00m UT "},
  };
  for (const Case& k : cases) {
    TestProgram t;
    t.p.clock.currentYear = k.year;
    t.p.clock.currentMonth = k.month;
    t.p.clock.currentDay = k.day;
    t.p.clock.hourUT = k.hour;
    t.p.clock.minuteUT = k.minute;
    t.p.clock.gregorianFlag = k.gregorian;
    buildDateTimeLine(t.p);
    EXPECT_EQ(t.p.screen.dateTimeLine, k.expected);
  }
}

TEST(WeConfiguration, OrdersWestToEastAndLeavesXAlone) {
  struct Case {
    double x1, x2, x3, x4;
    const char* expected;
  };
  const Case cases[] = {
      {1, -2, 3, -4, "31J24"},
      {2, 2, -1, -1, "12J34"},  // a tie keeps the lower number first
      {0, 5, -5, 0, "214J3"},   // X exactly 0 stands before Jupiter
      {-1, -2, -3, -4, "J1234"},
  };
  for (const Case& k : cases) {
    TestProgram t;
    const double x[] = {k.x1, k.x2, k.x3, k.x4};
    for (std::size_t i = 1; i <= 4; ++i) t.next.moon[i].X = x[i - 1];
    const theory::Configuration before = t.next;
    computeWeConfiguration(t.p, t.next);
    EXPECT_EQ(t.p.screen.weConfiguration, k.expected);
    for (std::size_t i = 1; i <= 4; ++i) EXPECT_EQ(t.next.moon[i].X, before.moon[i].X) << i;
  }
}

// The pixel of a satellite's dot: round(128 - 4.5 X), round(97 + 4.5 Y).
TEST(RunScreen, DotsByStateAndDisplay) {
  struct Case {
    DisplayChoice display;
    int state;
    double x, y;   // on the disk for the transits, off it otherwise
    int px, py;    // the dot's pixel
    int expected;  // its colour number after the step
  };
  const auto C = DisplayChoice::Colour;
  const auto B = DisplayChoice::BlackWhite;
  const Case cases[] = {
      {C, 0, 3, 0.5, 114, 99, 3},   {C, 1, 0.4, 0.2, 126, 98, 1}, {C, 2, -3, 0.5, 142, 99, 0},
      {C, 3, 3, 0.5, 114, 99, 3},   {C, 4, 0.4, 0.2, 126, 98, 1}, {C, 5, 3, -0.5, 114, 95, 0},
      {C, 7, -3, -0.5, 142, 95, 0}, {B, 0, 3, 0.5, 114, 99, 3},   {B, 1, 0.4, 0.2, 126, 98, 0},
      {B, 2, -3, 0.5, 142, 99, 0},  {B, 3, 3, 0.5, 114, 99, 3},   {B, 4, 0.4, 0.2, 126, 98, 0},
      {B, 5, 3, -0.5, 114, 95, 0},  {B, 7, -3, -0.5, 142, 95, 0},
  };
  for (const Case& k : cases) {
    TestProgram t(k.display);
    t.place(1, k.x, k.y, k.state);
    t.step();
    EXPECT_EQ(t.console.readPoint(k.px, k.py), k.expected)
        << (k.display == C ? "C" : "B") << " state " << k.state;
    EXPECT_EQ(t.console.readPoint(128, 97), 3) << "the planet's centre";
  }
}

TEST(RunScreen, OldDotsAreErasedAndThePlanetRestored) {
  TestProgram t;
  t.place(1, 10, 0, 0);   // west of the planet, at (83, 97)
  t.place(2, 0.4, 0, 1);  // in transit, at (126, 97)
  t.step();
  EXPECT_EQ(t.console.readPoint(83, 97), 3);
  EXPECT_EQ(t.console.readPoint(126, 97), 1);

  t.place(1, 11, 0, 0);   // moves to (78, 97)
  t.place(2, 1.5, 0, 0);  // leaves the disk for (121, 97)
  t.step();
  EXPECT_EQ(t.console.readPoint(83, 97), 0);
  EXPECT_EQ(t.console.readPoint(78, 97), 3);
  EXPECT_EQ(t.console.readPoint(126, 97), 3) << "the transit dot vanishes with the image copy";
  EXPECT_EQ(t.console.readPoint(121, 97), 3);
}

std::string rowText(const console::Console& c, int row) {
  std::string text;
  for (int column = 1; column <= 40; ++column) {
    text += static_cast<char>(c.video().cell(row, column).character);
  }
  return text;
}

TEST(RunScreen, TableRowsAndTheBlankLabelOfAnEndedPhenomenon) {
  TestProgram t;
  t.place(1, 0.4, -0.25, 4);
  t.step();
  EXPECT_EQ(rowText(t.console, 20), "1   +0.400  -0.250    Tr+Sh    1        ");
  t.place(1, 1.5, -0.5, 0);
  t.step();
  EXPECT_EQ(rowText(t.console, 20), "1   +1.500  -0.500             1        ");
}

// The shadow dot starts at the east end of the chord (128 + 4.5 at Y = 0) and
// moves west 4.5 x 2.25 pixels per crossing time until it reaches the west end.
TEST(RunScreen, ShadowDotTrack) {
  struct Case {
    DisplayChoice display;
    double daysInCrossings;  // dayCount - trackStart, in crossingDays of satellite 2
    int expectedX;
  };
  const Case cases[] = {
      {DisplayChoice::Colour, 0, 132},    // 132.5 to the even 132
      {DisplayChoice::Colour, 0.5, 127},  // 132.5 - 5.0625
      {DisplayChoice::Colour, 10, 124},   // held at the west end, 123.5 to the even 124
      {DisplayChoice::Colour, -3, 132},   // time running backwards: held at the east end
      {DisplayChoice::BlackWhite, 0.5, 127},
  };
  for (const Case& k : cases) {
    TestProgram t(k.display);
    const int shadow = k.display == DisplayChoice::Colour ? 2 : 0;
    t.place(2, 2, 0, 3);  // the satellite west of the disk, its shadow on it
    t.step();
    t.p.clock.dayCount += k.daysInCrossings * t.p.screen.crossingDays[2];
    t.place(2, 2, 0, 3);
    t.step();
    EXPECT_EQ(t.console.readPoint(k.expectedX, 97), shadow) << k.daysInCrossings;
    // Only one shadow dot: every other pixel of the row inside the box is the disk's.
    for (int x = 125; x <= 131; ++x) {
      if (x != k.expectedX) {
        EXPECT_EQ(t.console.readPoint(x, 97), 3) << x;
      }
    }
  }
}

// A passage first seen with the satellite at or beyond the disk's height has
// no chord to cross: it is tracked without a dot until it ends.
TEST(RunScreen, ShadowPassageWithoutChordDrawsNoDot) {
  for (const double firstY : {1.0, -1.1, 1.6}) {
    TestProgram t;
    t.place(3, 0.5, firstY, 3);
    t.step();
    const ShadowTrack& track = t.p.screen.track[3];
    EXPECT_EQ(track.trackSet, 1);
    EXPECT_FALSE(std::isnan(track.halfChord) || std::isnan(track.trackDays));
    EXPECT_EQ(countColour(t.console, 2), 0) << firstY;

    t.p.clock.dayCount += 0.01;
    t.place(3, 0.5, 0.5, 3);  // the same passage, now at a height the disk has
    t.step();
    EXPECT_EQ(countColour(t.console, 2), 0) << firstY;

    t.place(3, 0.5, 0.5, 0);  // the passage ends
    t.step();
    EXPECT_EQ(track.trackSet, 0);

    t.place(3, 0.5, 0.5, 3);  // a new passage gets its dot
    t.step();
    EXPECT_EQ(countColour(t.console, 2), 1) << firstY;
  }
}

}  // namespace
}  // namespace galilean::program
