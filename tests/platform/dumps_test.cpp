/*
 * Checks the dumps a run leaves for later reading: screen text as UTF-8 lines, a trace of
 * snapshots, and PNG images. The text and header tests set a VideoState by hand and compare exact
 * strings, so they pin the format of the trace as well as its content. The trace test goes the
 * whole way instead: scripted keys drive a Console, its input observer hands each input point to
 * the writer, and the closed file is parsed again. The image tests likewise write to a scratch
 * directory and read the pixels back.
 */
#include "platform/dumps/dumps.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless.h"
#include "platform/png/png.h"
#include "platform/text/codepage.h"
#include "support/png_read.h"
#include "support/run_galilean.h"

namespace galilean::platform {
namespace {

using console::FieldKind;
using console::InputPoint;
using console::ScreenMode;
using console::VideoState;

// Against the code page's standard table; 255 is the non-breaking space.
TEST(Cp437, ShowsThePcGlyphsAsUtf8) {
  // Codes 1 to 31 and 127 have pictures here where ASCII has control codes. Both 0 and 255 look
  // blank, but 0 must give a plain space and 255 U+00A0, so the comparison tells them apart.
  const std::vector<std::pair<int, std::string_view>> cases = {
      {0, " "},   {1, "☺"},   {3, "♥"},   {15, "☼"},      {17, "◄"},  {65, "A"},  {127, "⌂"},
      {128, "Ç"}, {130, "é"}, {155, "¢"}, {157, "¥"},     {158, "₧"}, {171, "½"}, {175, "»"},
      {176, "░"}, {177, "▒"}, {178, "▓"}, {196, "─"},     {205, "═"}, {217, "┘"}, {219, "█"},
      {224, "α"}, {225, "ß"}, {227, "π"}, {228, "Σ"},     {230, "µ"}, {236, "∞"}, {237, "φ"},
      {238, "ε"}, {239, "∩"}, {240, "≡"}, {248, "°"},     {249, "∙"}, {250, "·"}, {251, "√"},
      {252, "ⁿ"}, {253, "²"}, {254, "■"}, {255, "\u00a0"}};
  for (const auto& [code, glyph] : cases) {
    EXPECT_EQ(cp437ToUtf8(static_cast<std::uint8_t>(code)), glyph) << "code " << code;
  }
}

// Only trailing blanks go. Blanks before a character stay, so that its place in the string is
// still its column: the Z in column 40 comes after 39 spaces.
TEST(ScreenLines, TrimsTrailingBlanksAndShowsOnlyWrittenCellsInGraphics) {
  VideoState video;
  video.mode = ScreenMode::Text40;
  video.cell(1, 1).character = 'A';
  video.cell(1, 2).character = 0;  // code 0 shows as a blank inside a line
  video.cell(1, 3).character = 217;
  video.cell(25, 40).character = 'Z';
  video.cell(2, 41).character = 'X';  // beyond the mode's 40 columns
  std::vector<std::string> lines = screenLines(video);
  ASSERT_EQ(lines.size(), 25U);
  EXPECT_EQ(lines[0], "A ┘");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[24], std::string(39, ' ') + "Z");

  // The same cells are read again under the graphics rule. A and Z have no written flag and turn
  // blank, while code 217 keeps its third column behind two spaces. Row 25 held nothing but the Z
  // and becomes empty.
  video.mode = ScreenMode::Graphics320;
  video.cell(1, 3).written = true;  // the others hold a stale character
  lines = screenLines(video);
  EXPECT_EQ(lines[0], "  ┘");
  EXPECT_EQ(lines[24], "");
}

// A real Console driven by the headless front end records a snapshot at each
// input point, with the header fields in place.
TEST(Trace, RecordsPromptPollAndEnd) {
  const auto dir = testing::scratchDirectory();
  const std::string path = (dir / "trace.txt").string();
  // The script types x and Enter for the prompt, then makes one poll find nothing, which is why
  // readKey returns an empty string below.
  HeadlessFrontend frontend(parseKeyScript("x\\r{1}").items);
  console::MemoryPrinter printer;
  console::Console console(frontend, printer);
  TraceWriter trace;
  std::string error;
  ASSERT_TRUE(trace.open(path, error)) << error;
  // Set before the first prompt, or the snapshots would not start at number 1. The lambda holds
  // the trace by reference, so the trace must stay open until notifyEnd has run.
  console.setInputObserver([&](InputPoint point) { trace.snapshot(console, point); });

  console.setTextMode(40);
  const std::array fields{FieldKind::Text};
  console.askLine("Date", true, fields);
  console.beep();
  EXPECT_EQ(console.readKey(), "");
  console.notifyEnd();
  // Closing comes before the file is read, so that buffered output is in it and a late write error
  // is reported.
  ASSERT_TRUE(trace.close(error)) << error;

  const auto snapshots = testing::parseTrace(testing::readFile(path));
  ASSERT_EQ(snapshots.size(), 3U);
  // "Date? " fills six columns, which leaves the cursor at column 7. The row itself reads "Date?"
  // because its trailing blank is trimmed.
  EXPECT_EQ(snapshots[0].header, "=== 1 text40 cursor 1,7 beeps 0 prompt");
  EXPECT_EQ(snapshots[0].row(1), "Date?");
  EXPECT_EQ(snapshots[1].header, "=== 2 text40 cursor 2,1 beeps 1 poll");
  EXPECT_EQ(snapshots[1].row(1), "Date? x");
  EXPECT_EQ(snapshots[2].header, "=== 3 text40 cursor 2,1 beeps 1 end");
  for (const auto& snapshot : snapshots) EXPECT_EQ(snapshot.rows.size(), 25U);
}

// The sequence number 7 and the 3 beeps are passed straight through. Column 41 is printed as it
// stands even in the 40-column mode: the header does not clamp the cursor.
TEST(Trace, HeaderNamesEveryModeAndInputPoint) {
  VideoState video;
  video.cursorRow = 25;
  video.cursorColumn = 41;
  const std::vector<std::tuple<ScreenMode, InputPoint, std::string>> cases = {
      {ScreenMode::Text40, InputPoint::KeyWait, "=== 7 text40 cursor 25,41 beeps 3 key-wait"},
      {ScreenMode::Text80, InputPoint::Prompt, "=== 7 text80 cursor 25,41 beeps 3 prompt"},
      {ScreenMode::Graphics320, InputPoint::Poll, "=== 7 gfx320 cursor 25,41 beeps 3 poll"},
      {ScreenMode::Graphics640, InputPoint::End, "=== 7 gfx640 cursor 25,41 beeps 3 end"}};
  for (const auto& [mode, point, header] : cases) {
    video.mode = mode;
    EXPECT_EQ(snapshotHeader(7, video, 3, point), header);
  }
}

// Width and height differ, and so do all six pixels, so swapped axes or a shifted row would show.
// The first pixel has three different components, which catches a change in channel order.
TEST(Png, RoundTripKeepsEveryPixel) {
  RgbImage image{
      3, 2, {{1, 2, 3}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {7, 8, 9}, {200, 100, 50}}};
  const auto path = (testing::scratchDirectory() / "small.png").string();
  std::string error;
  ASSERT_TRUE(writePng(path, image, error)) << error;
  const testing::PngImage back = testing::readPng(path);
  ASSERT_TRUE(back.ok()) << back.error;
  ASSERT_EQ(back.width, 3);
  ASSERT_EQ(back.height, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const Rgb p = image.at(x, y);
      EXPECT_EQ(back.at(x, y), (std::array<std::uint8_t, 3>{p.r, p.g, p.b})) << x << "," << y;
    }
  }
}

TEST(Png, ScreenshotHasOnePixelPerScreenPixel) {
  VideoState video;
  video.mode = ScreenMode::Graphics320;
  // Rows lie kMaxPixelWidth apart in every mode, also in this one that uses 320 of them. The pixel
  // set is the last of the picture, x 319 and y 199.
  video.pixels[static_cast<std::size_t>(199 * console::kMaxPixelWidth + 319)] = 2;
  const auto path = (testing::scratchDirectory() / "screen.png").string();
  std::string error;
  ASSERT_TRUE(writeScreenshot(path, video, error)) << error;
  const testing::PngImage back = testing::readPng(path);
  ASSERT_EQ(back.width, 320);
  ASSERT_EQ(back.height, 200);
  const Rgb corner = graphicsColour(video, 2);
  const Rgb background = graphicsColour(video, 0);
  EXPECT_EQ(back.at(319, 199), (std::array<std::uint8_t, 3>{corner.r, corner.g, corner.b}));
  // The neighbour must still be background, which rules out a dot widened or moved by scaling.
  EXPECT_EQ(back.at(318, 199),
            (std::array<std::uint8_t, 3>{background.r, background.g, background.b}));
}

TEST(Png, UnwritablePathIsAnError) {
  std::string error;
  EXPECT_FALSE(writePng("/nonexistent-dir/x.png", RgbImage{1, 1, {{0, 0, 0}}}, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace galilean::platform
