#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "console/console.h"
#include "console/font.h"
#include "platform/image/renderer.h"
#include "platform/image/termview.h"

namespace galilean::platform {
namespace {

using console::ScreenMode;
using console::VideoState;

// The glyphs of one view row from `column` on, as UTF-8.
std::string glyphs(const TermView& view, int row, int column, int count) {
  std::string out;
  for (int c = column; c < column + count; ++c) {
    const char32_t g = view.at(row, c).glyph;
    if (g < 0x80) {
      out += static_cast<char>(g);
    } else if (g < 0x800) {
      out += static_cast<char>(0xC0 | (g >> 6));
      out += static_cast<char>(0x80 | (g & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (g >> 12));
      out += static_cast<char>(0x80 | ((g >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (g & 0x3F));
    }
  }
  return out;
}

VideoState graphics320() {
  VideoState video;
  video.mode = ScreenMode::Graphics320;
  video.graphicsBackground = 1;  // blue, palette 0: green, red, brown
  video.palette = 0;
  return video;
}

void plot(VideoState& video, int x, int y, int colour) {
  video.pixels[static_cast<std::size_t>(y * console::kMaxPixelWidth + x)] =
      static_cast<std::uint8_t>(colour);
}

TEST(TerminalView, TextCellsAreTheirCharactersInTheirColours) {
  VideoState video;  // 80 columns
  video.cell(1, 1) = {'A', 14, 1, false};
  video.cell(25, 80) = {0xB0, 7, 0, false};
  video.cell(2, 3) = {0, 7, 0, false};
  video.border = 5;
  const TermView view = composeView(video);
  EXPECT_EQ(glyphs(view, 0, 0, 1), "A");
  EXPECT_EQ(view.at(0, 0).foreground, cgaColour(14));
  EXPECT_EQ(view.at(0, 0).background, cgaColour(1));
  EXPECT_EQ(glyphs(view, 24, 79, 1), "░");
  EXPECT_EQ(glyphs(view, 1, 2, 1), " ");  // code 0 shows blank
  EXPECT_EQ(view.border, cgaColour(5));
}

TEST(TerminalView, FortyColumnCellsTakeTwoTerminalColumns) {
  struct Case {
    std::uint8_t code;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {'A', "A "},  {0xDB, "██"}, {0xB1, "▒▒"}, {0xC4, "──"}, {0xC9, "╔═"},
      {0xBB, "╗ "}, {0xDD, "█ "}, {0xDE, " █"}, {0xB3, "│ "},
  };
  VideoState video;
  video.mode = ScreenMode::Text40;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    video.cell(3, static_cast<int>(i) + 1) = {cases[i].code, 15, 4, false};
  }
  video.cursorRow = 3;
  video.cursorColumn = 5;
  const TermView view = composeView(video);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const int column = 2 * static_cast<int>(i);
    EXPECT_EQ(glyphs(view, 2, column, 2), cases[i].shown) << "code " << int{cases[i].code};
    EXPECT_EQ(view.at(2, column + 1).background, cgaColour(4));
  }
  EXPECT_EQ(view.cursorRow, 2);
  EXPECT_EQ(view.cursorColumn, 8);
}

// The quadrant blocks of view row `row`, columns `column` to `column + count - 1`,
// as two lines (upper and lower halves) of two letters per terminal column,
// each quadrant the letter of its colour in `legend` (colour numbers 0-3 of
// the mode), '?' for a colour not in the legend.
std::string quadrants(const TermView& view, const VideoState& video, int row, int column, int count,
                      const std::string& legend) {
  static const std::u32string kGlyphs =
      U" \u2598\u259D\u2580\u2596\u258C\u259E\u259B"
      U"\u2597\u259A\u2590\u259C\u2584\u2599\u259F\u2588";
  auto letter = [&](Rgb colour) {
    for (std::size_t c = 0; c < legend.size(); ++c) {
      if (graphicsColour(video, static_cast<int>(c)) == colour) return legend[c];
    }
    return '?';
  };
  std::string upper, lower;
  for (int c = column; c < column + count; ++c) {
    const TermCell& cell = view.at(row, c);
    const std::size_t mask = kGlyphs.find(cell.glyph);
    if (mask == std::u32string::npos) return "not a block at column " + std::to_string(c);
    for (unsigned q = 0; q < 4; ++q) {
      const char l = letter((mask >> q) & 1 ? cell.foreground : cell.background);
      (q < 2 ? upper : lower) += l;
    }
  }
  return upper + "/" + lower;
}

TEST(TerminalView, ASingleLitPixelShowsInItsQuadrantAndColour) {
  // The cell at row 13, column 17 of 320x200 covers pixels 128-135, 96-103:
  // terminal columns 32 and 33 (4 pixels each) of view row 12.
  struct Case {
    int dx, dy;
    std::string picture;
  };
  const std::vector<Case> cases = {
      {0, 0, "r.../...."}, {3, 0, ".r../...."}, {1, 7, "..../r..."},
      {3, 4, "..../.r.."}, {4, 0, "..r./...."}, {7, 7, "..../...r"},
  };
  for (const Case& c : cases) {
    VideoState video = graphics320();
    plot(video, 128 + c.dx, 96 + c.dy, 2);
    EXPECT_EQ(quadrants(composeView(video), video, 12, 32, 2, ".grb"), c.picture)
        << "pixel +" << c.dx << ",+" << c.dy;
  }
}

TEST(TerminalView, ADotKeepsItsColourBesideALargerShape) {
  struct Case {
    std::string what;
    std::vector<std::array<int, 3>> pixels;  // x, y, colour within a 4x8 block at 0,0
    std::string picture;
  };
  auto area = [](int x1, int y1, int x2, int y2, int colour) {
    std::vector<std::array<int, 3>> out;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) out.push_back({x, y, colour});
    }
    return out;
  };
  auto join = [](std::vector<std::array<int, 3>> a, const std::vector<std::array<int, 3>>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Case> cases = {
      {"a shadow on the disk", join(area(0, 0, 3, 7, 3), {{2, 5, 2}}), "bb/br"},
      {"a disk's edge", area(0, 2, 3, 7, 3), "../bb"},
      {"a dot at the disk's edge", join(area(0, 0, 1, 7, 3), {{3, 0, 2}}), "rr/r."},
      {"a thin line", area(0, 6, 3, 6, 1), "../gg"},
      {"a block of one colour", area(0, 0, 3, 7, 1), "gg/gg"},
  };
  for (const Case& c : cases) {
    VideoState video = graphics320();
    for (const auto& [x, y, colour] : c.pixels) plot(video, x, y, colour);
    EXPECT_EQ(quadrants(composeView(video), video, 0, 0, 1, ".grb"), c.picture) << c.what;
  }
}

TEST(TerminalView, WrittenTextShowsAsCharactersUntilDrawnOver) {
  VideoState video = graphics320();
  auto write = [&](int row, int column, std::uint8_t code) {
    video.cell(row, column) = {code, 3, 0, true};
    for (int gy = 0; gy < 8; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        plot(video, (column - 1) * 8 + gx, (row - 1) * 8 + gy,
             console::glyphPixel(code, gy, gx) ? 3 : 0);
      }
    }
  };
  write(1, 1, 'P');
  write(1, 2, 0xC4);
  const TermView view = composeView(video);
  EXPECT_EQ(glyphs(view, 0, 0, 4), "P ──");
  EXPECT_EQ(view.at(0, 0).foreground, graphicsColour(video, 3));
  EXPECT_EQ(view.at(0, 0).background, graphicsColour(video, 0));
  EXPECT_EQ(view.cursorRow, -1);
  EXPECT_EQ(view.border, graphicsColour(video, 0));

  plot(video, 0, 0, 1);  // a dot drawn over the character
  const TermView drawn = composeView(video);
  EXPECT_NE(glyphs(drawn, 0, 0, 1), "P");

  VideoState title;  // 640x200: the block characters of the title
  title.mode = ScreenMode::Graphics640;
  title.cell(5, 80) = {0xB2, 1, 0, true};
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      plot(title, 632 + gx, 32 + gy, console::glyphPixel(0xB2, gy, gx) ? 1 : 0);
    }
  }
  plot(title, 7, 7, 1);  // a lone pixel of the 640 mode: one 8x8 block
  const TermView titleView = composeView(title);
  EXPECT_EQ(glyphs(titleView, 4, 79, 1), "▓");
  EXPECT_EQ(titleView.at(4, 79).foreground, (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(glyphs(titleView, 0, 0, 1), "▗");
}

// The Console's own drawing: the planet of the run screen, a disk of radius 4
// filled around (128, 97), and a satellite's dot a few pixels to its west.
class NullFrontend : public console::Frontend {
 public:
  void collectKeys(console::KeyBuffer&, console::KeyDemand) override {}
  void present(const VideoState&, bool) override {}
  double secondsOfDay() override { return 0; }
  void sleepFor(double) override {}
  void bell() override {}
};

TEST(TerminalView, ThePlanetAndASatelliteAreDrawnAroundTheirCell) {
  NullFrontend frontend;
  console::MemoryPrinter printer;
  console::Console c(frontend, printer);
  c.setGraphicsMode(320, true);
  c.setColours(1, 0);
  c.drawCircle(128, 97, 4, 3);
  c.fillArea(128, 97, 3, 3);
  c.plotPoint(110, 97, 1);
  const VideoState& video = c.video();
  const TermView view = composeView(video);
  // Pixels 124-135 are terminal columns 31-33; rows 88-95 view row 11 and
  // 96-103 view row 12, in quadrants of 2x4 pixels.  The disk covers rows 94-100
  // and columns 124-132.
  EXPECT_EQ(quadrants(view, video, 11, 31, 3, ".grb"), "....../bbbb..");
  EXPECT_EQ(quadrants(view, video, 12, 31, 3, ".grb"), "bbbbb./......");
  // x 110 is in terminal column 27, its right half; y 97 in the upper half.
  EXPECT_EQ(quadrants(view, video, 12, 27, 1, ".grb"), ".g/..");
}

TEST(TerminalView, ColoursMapToWhatTheTerminalCanShow) {
  struct Case {
    int cga;
    ColourDepth depth;
    TermColour expected;
  };
  const std::vector<Case> cases = {
      {1, ColourDepth::Colours256, {19, false}},    // 0,0,175
      {6, ColourDepth::Colours256, {130, false}},   // brown: 175,95,0
      {7, ColourDepth::Colours256, {248, false}},   // light grey from the grey ramp
      {15, ColourDepth::Colours256, {231, false}},  // white
      {1, ColourDepth::Colours16, {4, false}},      // CGA blue is ANSI 4
      {6, ColourDepth::Colours16, {3, false}},
      {9, ColourDepth::Colours16, {12, false}},
      {14, ColourDepth::Colours16, {11, false}},
      {14, ColourDepth::Colours8, {3, true}},  // bright needs bold on 8 colours
      {4, ColourDepth::Colours8, {1, false}},
      {12, ColourDepth::Direct, {0xFF5555, false}},
      {12, ColourDepth::Mono, {-1, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminalColour(cgaColour(c.cga), c.depth), c.expected)
        << "CGA " << c.cga << " depth " << static_cast<int>(c.depth);
  }
  // A grey of the black-and-white display finds its nearest neighbour too.
  EXPECT_EQ(terminalColour({0x80, 0x80, 0x80}, ColourDepth::Colours256).number, 244);
  EXPECT_EQ(terminalColour({0x60, 0x60, 0x60}, ColourDepth::Colours16).number, 8);
}

// The message of a terminal too small for the view fits its width, whole
// words on each line, the size it asks for never cut off.
TEST(TermView, EnlargeMessageFitsTheTerminal) {
  const std::vector<std::tuple<int, int, std::vector<std::string>>> cases = {
      {79, 24, {"Please enlarge the terminal to at least 80x25 (it is 79x24 now)"}},
      {40, 25, {"Please enlarge the terminal to at least", "80x25 (it is 40x25 now)"}},
      {20, 10, {"Please enlarge the", "terminal to at least", "80x25 (it is 20x10", "now)"}},
      {5, 2, {"Pleas", "enlar"}},
      {0, 0, {}}};
  for (const auto& [columns, lines, expected] : cases) {
    EXPECT_EQ(enlargeMessage(columns, lines), expected) << columns << "x" << lines;
  }
}

}  // namespace
}  // namespace galilean::platform
