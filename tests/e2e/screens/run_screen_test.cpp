// The run screen through the real binary: its texts in --trace and its
// pixels in --screenshot, for a colour and a black-and-white display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "e2e/screens/screens_e2e.h"

namespace galilean::testing {
namespace {

// Starts a run one hour before `instant` at an interval of 60 minutes; "M" at
// the first step's poll makes the second step, at `instant`, wait for a key,
// where the script ends: the dumps then show that step.
RunResult runToSecondStep(const std::string& display, const std::string& date,
                          const std::string& hourBefore) {
  return runGalilean(display + "\\rS\\r" + date + "\\r" + hourBefore + "\\r60\\r0,4,0\\rM");
}

struct Satellite {
  double x = 0, y = 0;
  int state = 0;
};

// The table of rows 20 to 23: X in columns 3-10, Y in 12-18, the label in 23-27.
std::array<Satellite, 5> readTable(const Snapshot& s) {
  static const std::map<std::string, int> kStates = {
      {"", 0}, {"Tr", 1}, {"Oc", 2}, {"Sh", 3}, {"Tr+Sh", 4}, {"Ec", 5}, {"Oc+Ec", 7}};
  std::array<Satellite, 5> table{};
  for (int i = 1; i <= 4; ++i) {
    const std::string row = s.row(19 + i) + std::string(40, ' ');
    std::string label = row.substr(22, 5);
    label.erase(label.find_last_not_of(' ') + 1);
    Satellite& sat = table[static_cast<std::size_t>(i)];
    sat.x = std::stod(row.substr(2, 8));
    sat.y = std::stod(row.substr(11, 7));
    EXPECT_TRUE(kStates.count(label)) << "row " << 19 + i << ": " << row;
    sat.state = kStates.count(label) ? kStates.at(label) : -1;
  }
  return table;
}

int pixelColumn(double x) { return static_cast<int>(std::nearbyint(128 - 4.5 * x)); }
int pixelRow(double y) { return static_cast<int>(std::nearbyint(97 + 4.5 * y)); }

TEST(RunScreenE2E, TextsOfAStep) {
  struct Case {
    const char* display;
    const char* date;
    const char* dateRow;                // row 9: column 6 (Gregorian) or 4 (Julian, with "(JC)")
    std::map<int, std::string> labels;  // known phenomena of the instant
  };
  const Case cases[] = {
      {"C", "2000,1,2", "      2000/01/02  11h 20m UT", {{1, "Tr+Sh"}}},
      {"B", "2000,1,2", "      2000/01/02  11h 20m UT", {{1, "Tr+Sh"}}},
      {"C", "1500,1,2", "    1500/01/02(JC)  11h 20m UT", {}},
  };
  for (const Case& k : cases) {
    const RunResult r = runToSecondStep(k.display, k.date, "10,20");
    ASSERT_EQ(r.status, 3) << r.err;
    const auto waits = snapshotsOf(r.trace, "key-wait");
    ASSERT_FALSE(waits.empty());
    const Snapshot& s = waits.back();
    EXPECT_NE(s.header.find("gfx320"), std::string::npos) << s.header;

    const std::map<int, std::string> fixedRows = {
        {1, "Phenomena of Jupiter's Satellites:"},
        {2, "=================================="},
        {3, ""},
        {4, "   1 = Io       3 = Ganymede"},
        {5, "   2 = Europa   4 = Callisto"},
        {9, k.dateRow},
        {11, "               S-Y"},
        {12, "W                              E"},
        {13, "+                              -"},
        {14, "X                              X"},
        {15, "               N+Y"},
        {19, "       X       Y"},
        {24, ""},
        {25, "{C  M}{W \u25C4\u2518}{P  Q}{F  S}{H  I  N  T}"},
    };
    for (const auto& [row, text] : fixedRows) {
      EXPECT_EQ(s.row(row), text) << k.display << " " << k.date << ", row " << row;
    }

    const auto table = readTable(s);
    std::string expectedOrder;  // by decreasing X, Jupiter at 0, a tie to the lower number
    std::vector<std::pair<double, int>> bodies = {{0.0, 5}};
    for (int i = 1; i <= 4; ++i) bodies.push_back({table[static_cast<std::size_t>(i)].x, i});
    std::stable_sort(bodies.begin(), bodies.end(), [](auto a, auto b) {
      return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    for (auto [x, i] : bodies) expectedOrder += i == 5 ? 'J' : static_cast<char>('0' + i);
    EXPECT_EQ(s.row(17), "   (W-E Configuration: " + expectedOrder + ")");

    for (int i = 1; i <= 4; ++i) {
      const std::string& row = s.row(19 + i);
      ASSERT_GE(row.size(), 32u) << row;
      EXPECT_EQ(row[0], '0' + i) << row;
      EXPECT_EQ(row[31], '0' + i) << row;
      EXPECT_EQ(row.find('.', 2), 6u) << "X with three decimals in columns 3-10: " << row;
      EXPECT_EQ(row.find('.', 11), 14u) << "Y with three decimals in columns 12-18: " << row;
    }
    for (const auto& [i, label] : k.labels) {
      EXPECT_EQ(s.row(19 + i).substr(22), label + std::string(5 - label.size(), ' ') +
                                              std::string(4, ' ') + static_cast<char>('0' + i))
          << "satellite " << i;
    }
  }
}

// Every visible satellite is a dot at (round(128 - 4.5 X), round(97 + 4.5 Y));
// each shadow on the disk is one more dot in the disk's box, at the row of its
// satellite.  2000 January 2, 11h 20m: satellite 1 in transit with its shadow;
// 2000 January 1, 13h: satellite 1 occulted, satellite 2's shadow on the disk.
TEST(RunScreenE2E, PixelsOfThePlanetAndTheDots) {
  struct Case {
    const char* display;
    const char* date;
    const char* hourBefore;
    int shadowDots;
  };
  const Case cases[] = {
      {"C", "2000,1,2", "10,20", 1},
      {"B", "2000,1,2", "10,20", 1},
      {"C", "2000,1,1", "12,0", 1},
      {"B", "2000,1,1", "12,0", 1},
  };
  for (const Case& k : cases) {
    const std::string name = std::string(k.display) + " " + k.date;
    const RunResult r = runToSecondStep(k.display, k.date, k.hourBefore);
    ASSERT_EQ(r.status, 3) << r.err;
    const auto table = readTable(snapshotsOf(r.trace, "key-wait").back());
    const PngImage png = readPng(r.screenshot().string());
    ASSERT_TRUE(png.ok()) << png.error;
    ASSERT_EQ(png.width, 320);
    ASSERT_EQ(png.height, 200);

    const bool colour = std::string(k.display) == "C";
    const Rgb background = colour ? kBlue : kBlack;
    const Rgb planet = colour ? kBrown : kGrey;
    const Rgb free = colour ? kBrown : kGrey;
    const Rgb transit = colour ? kGreen : kBlack;
    EXPECT_EQ(png.at(4, 60), background) << name;
    EXPECT_EQ(png.at(128, 99), planet) << name << ": the disk";

    int shadowsExpected = 0;
    for (int i = 1; i <= 4; ++i) {
      const Satellite& sat = table[static_cast<std::size_t>(i)];
      const int x = pixelColumn(sat.x);
      const int y = pixelRow(sat.y);
      const bool inBox = x >= 124 && x <= 132 && y >= 93 && y <= 101;
      if (x < 0 || x >= 320 || y < 0 || y >= 200) continue;
      const std::string what = name + ", satellite " + std::to_string(i) + " in state " +
                               std::to_string(sat.state) + " at " + std::to_string(x) + "," +
                               std::to_string(y);
      switch (sat.state) {
        case 0:
        case 3:
          EXPECT_EQ(png.at(x, y), free) << what << ": " << rgbText(png.at(x, y));
          break;
        case 1:
        case 4:
          EXPECT_EQ(png.at(x, y), transit) << what << ": " << rgbText(png.at(x, y));
          break;
        default:  // hidden: no dot
          if (!inBox) {
            EXPECT_EQ(png.at(x, y), background) << what;
          } else if (colour) {
            EXPECT_NE(png.at(x, y), transit) << what;
          }
          break;
      }
      if (sat.state == 3 || sat.state == 4) {
        ++shadowsExpected;
        if (colour) {
          int red = 0;
          for (int px = 124; px <= 132; ++px) red += png.at(px, y) == kRed;
          EXPECT_EQ(red, 1) << what << ": one shadow dot in the box at the satellite's row";
        }
      }
    }
    EXPECT_EQ(shadowsExpected, k.shadowDots) << name;
    if (colour) {
      int red = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) red += png.at(x, y) == kRed;
      }
      EXPECT_EQ(red, k.shadowDots) << name << ": red only for shadows";
    }
  }
}

}  // namespace
}  // namespace galilean::testing
