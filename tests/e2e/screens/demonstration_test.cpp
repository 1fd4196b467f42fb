// The demonstration through the real binary: its text grid against a
// reference, its picture in the screenshot for both displays, and the repeat
// reply.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/screens/screens_e2e.h"

namespace galilean::testing {
namespace {

// Display choice, "E" at the menu, Enter at page 1: the script ends at the
// demonstration's prompt, where the dumps are written.
RunResult runToDemonstration(const std::string& display) {
  return runGalilean(display + R"(\rE\r\r)");
}

TEST(DemonstrationE2E, TextGrid) {
  struct Case {
    const char* display;
    const char* reference;
  };
  for (const Case& k : {Case{"C", "instructions/demonstration-colour.txt"},
                        Case{"B", "instructions/demonstration-bw.txt"}}) {
    const RunResult r = runToDemonstration(k.display);
    ASSERT_EQ(r.status, 3) << r.err;
    const auto prompts = snapshotsOf(r.trace, "prompt");
    ASSERT_EQ(prompts.size(), 4u);
    EXPECT_NE(prompts[3].header.find(" gfx320 "), std::string::npos) << prompts[3].header;
    expectScreen(prompts[3], readLines(dataFile(k.reference)), k.display);
  }
}

// Pixels of the 320x200 picture: circles of radius 60, 20 and 10 around
// (160, 100), vertical radius x 213/256; bands across the planet at rows 96,
// 100 and 104; the Earth band at rows 90 and 110; the Sun band on the
// diagonals x + y = 245 and x + y = 275.
TEST(DemonstrationE2E, Picture) {
  struct Pixel {
    int x, y;
    Rgb colour, blackWhite;
    const char* what;
  };
  const std::vector<Pixel> pixels = {
      {4, 108, kBlue, kBlack, "background"},
      {160, 102, kBrown, kBlack, "planet: filled in colour, an outline in black-and-white"},
      {155, 98, kBrown, kBlack, "planet"},
      {160, 100, kBlue, kGrey, "middle band"},
      {155, 104, kBlue, kGrey, "lower band"},
      {155, 96, kBlue, kGrey, "upper band"},
      {160, 91, kBlue, kBlack, "just outside the planet"},
      {220, 100, kRed, kGrey, "outer orbit, east"},
      {100, 100, kRed, kGrey, "outer orbit, west"},
      {180, 100, kRed, kGrey, "inner orbit, east"},
      {140, 100, kRed, kGrey, "inner orbit, west"},
      {200, 100, kBlue, kBlack, "between the orbits"},
      {50, 90, kGreen, kGrey, "Earth band, upper line"},
      {50, 110, kGreen, kGrey, "Earth band, lower line"},
      {280, 110, kGreen, kGrey, "Earth band's end"},
      {281, 110, kBlue, kBlack, "beyond the Earth band's end"},
      {50, 100, kBlue, kBlack, "inside the Earth band"},
      {100, 145, kGreen, kGrey, "Sun band, first line"},
      {200, 75, kGreen, kGrey, "Sun band, second line"},
      {60, 185, kGreen, kGrey, "Sun band, first line near the bottom"},
  };
  // The top and bottom of each circle, within a pixel of centre -/+ r x 213/256.
  struct Circle {
    int radius;
    Rgb colour, blackWhite;
    bool clearBeyond;  // nothing of the circle two pixels beyond its top and bottom
  };
  // The planet's top and bottom lie two pixels from the Earth band.
  const std::vector<Circle> circles = {
      {60, kRed, kGrey, true}, {20, kRed, kGrey, true}, {10, kBrown, kGrey, false}};

  for (const std::string display : {"C", "B"}) {
    const RunResult r = runToDemonstration(display);
    ASSERT_EQ(r.status, 3) << r.err;
    const PngImage png = readPng(r.screenshot().string());
    ASSERT_TRUE(png.ok()) << png.error;
    ASSERT_EQ(png.width, 320);
    const bool colour = display == "C";
    for (const Pixel& p : pixels) {
      const Rgb expected = colour ? p.colour : p.blackWhite;
      EXPECT_EQ(png.at(p.x, p.y), expected) << display << " " << p.what << " at " << p.x << ","
                                            << p.y << ": " << rgbText(png.at(p.x, p.y));
    }
    for (const Circle& c : circles) {
      const Rgb expected = colour ? c.colour : c.blackWhite;
      const double vertical = c.radius * 213.0 / 256.0;
      for (const int sign : {-1, 1}) {
        const int y = static_cast<int>(std::lround(100 + sign * vertical));
        const bool found = png.at(160, y - 1) == expected || png.at(160, y) == expected ||
                           png.at(160, y + 1) == expected;
        EXPECT_TRUE(found) << display << " radius " << c.radius << " near row " << y;
        if (c.clearBeyond) {
          EXPECT_NE(png.at(160, y + 2 * sign), expected) << display << " radius " << c.radius;
        }
      }
    }
  }
}

// A reply starting with "R" or "r" shows the demonstration again; anything
// else goes on to page 2.
TEST(DemonstrationE2E, RepeatReply) {
  struct Case {
    const char* reply;
    int passes;
  };
  const Case cases[] = {{"R", 2}, {"r", 2}, {"Rest", 2}, {"", 1}, {"x", 1}, {"no R", 1}};
  for (const Case& k : cases) {
    const RunResult r = runGalilean(std::string(R"(C\rE\r\r)") + k.reply + R"(\r\r)");
    ASSERT_EQ(r.status, 3) << r.err;
    const auto prompts = snapshotsOf(r.trace, "prompt");
    int demonstrations = 0;
    std::size_t last = 0;
    for (std::size_t n = 0; n < prompts.size(); ++n) {
      if (prompts[n].row(25) == "To Repeat, type R. ENTER to Continue.") {
        ++demonstrations;
        last = n;
      }
    }
    EXPECT_EQ(demonstrations, k.passes) << '"' << k.reply << '"';
    ASSERT_LT(last + 1, prompts.size());
    EXPECT_EQ(prompts[last + 1].row(4), "THE DISPLAY AND THE PRINTER") << '"' << k.reply << '"';
  }
}

}  // namespace
}  // namespace galilean::testing
