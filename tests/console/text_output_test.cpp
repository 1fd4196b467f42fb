// Text output: the fit rule, line ends and scrolling, numbers, pictures, tabs,
// the printer routing, modes and text drawn into the pixels of graphics modes.
#include <gtest/gtest.h>

#include "console/font.h"
#include "fake_frontend.h"

namespace galilean::console::fake {
namespace {

// Drives a console with fake devices behind it and compares the resulting cells, cursor, pixels
// and printer bytes with exact expectations. Text rows and columns count from 1 and pixels from 0,
// so the 8 by 8 cell at row r, column c starts at pixel (8(c-1), 8(r-1)). Tests that depend on the
// width set the mode first, because a mode change clears the screen and homes the cursor. Rows 1
// to 24 form the scrolling window, and row 25 stays put when it scrolls. Number and picture
// formatting is tested directly, without a console.
class TextOutput : public ::testing::Test, public ConsoleFixture {};

TEST_F(TextOutput, FitRuleMovesAnItemThatDoesNotFitToTheNextRow) {
  console.setTextMode(40);
  // Six columns, 35 to 40, are left for ten characters, so the whole item moves to row 4 and
  // nothing is split.
  console.moveCursor(3, 35);
  console.printText("0123456789");
  EXPECT_EQ(rowText(console, 3), "");
  EXPECT_EQ(rowText(console, 4), "0123456789");
  EXPECT_EQ(cursorOf(console), (Cursor{4, 11}));

  // At column 1 the item is written where it stands, however long.
  console.moveCursor(10, 1);
  console.printText(std::string(38, 'a'));
  EXPECT_EQ(rowText(console, 10), std::string(38, 'a'));
  // Longer than a row: it continues on the next row.
  console.moveCursor(12, 1);
  console.printText(std::string(45, 'b'));
  EXPECT_EQ(rowText(console, 12), std::string(40, 'b'));
  EXPECT_EQ(rowText(console, 13), std::string(5, 'b'));
}

TEST_F(TextOutput, FillingTheLastColumnWrapsOnlyAtTheNextCharacter) {
  console.setTextMode(40);
  console.moveCursor(5, 31);
  console.printText("0123456789");  // exactly fits
  // Column 41 means that the row is full and the wrap is still pending. The line end that follows
  // uses up that wrap, so the cursor goes to row 6 and no blank row appears.
  EXPECT_EQ(cursorOf(console), (Cursor{5, 41}));
  console.printLine();
  EXPECT_EQ(cursorOf(console), (Cursor{6, 1}));
}

TEST_F(TextOutput, LineEndsOnRows24And25ScrollTheWindowOnly) {
  console.setTextMode(80);
  // The rows are filled with moveCursor and printText because a line end on row 24 would already
  // scroll the window.
  for (int row = 1; row <= 24; ++row) {
    console.moveCursor(row, 1);
    console.printText("row " + std::to_string(row));
  }
  console.moveCursor(25, 1);
  console.printText("status");

  console.moveCursor(24, 10);
  console.printLine();
  EXPECT_EQ(rowText(console, 1), "row 2");
  EXPECT_EQ(rowText(console, 23), "row 24");
  EXPECT_EQ(rowText(console, 24), "");
  EXPECT_EQ(rowText(console, 25), "status");
  EXPECT_EQ(cursorOf(console), (Cursor{24, 1}));

  // The second scroll comes from row 25 itself: the text is written there first, then rows 1 to 24
  // move up. The cursor returns to row 24, so "row 24" has now moved up twice, to row 22.
  console.moveCursor(25, 7);
  console.printLine(" bar");
  EXPECT_EQ(rowText(console, 1), "row 3");
  EXPECT_EQ(rowText(console, 22), "row 24");
  EXPECT_EQ(rowText(console, 25), "status bar");
  EXPECT_EQ(cursorOf(console), (Cursor{24, 1}));
}

TEST_F(TextOutput, ScrollingInGraphicsModesMovesThePixels) {
  console.setGraphicsMode(320, true);
  console.moveCursor(2, 1);
  console.printText("A");
  console.moveCursor(25, 1);
  console.printText("Z");
  // Both corners are included, so this is the 8 by 8 cell of row 2, column 1, which makes 64
  // pixels.
  const Image a = console.saveImage(0, 8, 7, 15);
  const Image z = console.saveImage(0, 192, 7, 199);
  console.moveCursor(24, 1);
  console.printLine();
  // The A moves up exactly 8 pixels, its old cell is filled with 0, and the Z in row 25 does not
  // move. The character cells scroll along with the pixels.
  EXPECT_EQ(console.saveImage(0, 0, 7, 7).pixels, a.pixels);
  EXPECT_EQ(console.saveImage(0, 8, 7, 15).pixels, std::vector<std::uint8_t>(64, 0));
  EXPECT_EQ(console.saveImage(0, 192, 7, 199).pixels, z.pixels);
  EXPECT_EQ(rowText(console, 1), "A");
}

TEST_F(TextOutput, GraphicsTextIsDrawnWithTheFontInTheTextColour) {
  struct Case {
    int width;
    int colour;
  };
  for (const Case c : {Case{320, 3}, Case{640, 1}}) {
    console.setGraphicsMode(c.width);
    // Pixel (32,16) is the top left corner of row 3, column 5. In the 320 mode its colour, 2,
    // differs from the text colour, 3.
    console.plotPoint(8 * 4, 8 * 2, c.colour == 3 ? 2 : 1);  // under the cell: overwritten
    console.moveCursor(3, 5);
    console.printText("J");
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        // Dots outside the glyph must read 0, so drawing a character paints its whole cell and not
        // just the strokes.
        EXPECT_EQ(console.readPoint(32 + x, 16 + y), glyphPixel('J', y, x) ? c.colour : 0)
            << c.width << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(console.video().cell(3, 5).character, 'J');
    EXPECT_TRUE(console.video().cell(3, 5).written);
  }
}

TEST_F(TextOutput, ClearScreenKeepsRow25InTextModesButNotInGraphics) {
  console.setTextMode(40);
  console.setColours(0, 6);
  console.moveCursor(1, 1);
  console.printText("top");
  console.moveCursor(25, 1);
  console.printText("bottom");
  console.clearScreen();
  EXPECT_EQ(rowText(console, 1), "");
  // Cleared cells take the current background, 6, not the default one.
  EXPECT_EQ(console.video().cell(1, 1).background, 6);
  EXPECT_EQ(rowText(console, 25), "bottom");
  EXPECT_EQ(cursorOf(console), (Cursor{1, 1}));

  console.setGraphicsMode(320);
  console.moveCursor(25, 1);
  console.printText("bottom");
  console.clearScreen();
  EXPECT_EQ(rowText(console, 25), "");
  // Row 25 covers pixel rows 192 to 199, so this point lies inside the text that was cleared.
  EXPECT_EQ(console.readPoint(1, 193), 0);
}

TEST_F(TextOutput, ModeChangeClearsAllAndRestoresDefaultColours) {
  console.setTextMode(40);
  console.setColours(7, 4, 5);
  console.moveCursor(25, 3);
  console.printText("x");
  // Setting the mode that is already active must still do a full reset, including row 25, which
  // clearScreen would keep in a text mode.
  console.setTextMode(40);
  EXPECT_EQ(rowText(console, 25), "");
  EXPECT_EQ(cursorOf(console), (Cursor{1, 1}));
  console.printText("y");
  EXPECT_EQ(console.video().cell(1, 1).foreground, 7);
  EXPECT_EQ(console.video().cell(1, 1).background, 0);
  EXPECT_EQ(console.video().border, 0);

  // The colour burst is kept when a later switch into 320x200 gives none.
  console.setGraphicsMode(320, false);
  // These are the reverse of the background 0 and palette 1 expected at the end, so colours left
  // over from here would fail the checks.
  console.setColours(1, 0);
  console.setTextMode(80);
  console.setGraphicsMode(320);
  EXPECT_FALSE(console.video().colourBurst);
  EXPECT_EQ(console.video().graphicsBackground, 0);
  EXPECT_EQ(console.video().palette, 1);
}

TEST_F(TextOutput, EveryChangeBumpsTheGeneration) {
  auto last = console.video().generation;
  // Stores the current generation on every call, so each check covers only the changes made since
  // the previous one.
  const auto changes = [&] {
    const bool grew = console.video().generation > last;
    last = console.video().generation;
    return grew;
  };
  console.printText("a");
  EXPECT_TRUE(changes());
  console.setGraphicsMode(320);
  EXPECT_TRUE(changes());
  console.plotPoint(1, 1, 2);
  EXPECT_TRUE(changes());
  console.setColours(1, 0);
  EXPECT_TRUE(changes());
}

// The place of the minus sign is a blank for zero and positive numbers. No blank follows the
// digits here; printNumber adds that one itself, which gives " 5 |" on the screen.
TEST(FormatNumber, StandardForms) {
  const std::pair<double, const char*> cases[] = {
      {1582, " 1582"}, {-9998, "-9998"}, {100 + 7, " 107"}, {0, " 0"}, {-44, "-44"}, {5, " 5"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(formatNumber(value), text) << value;
}

TEST(FormatPicture, Pictures) {
  struct Case {
    const char* picture;
    double value;
    const char* text;
  };
  // The sign stands right before the first digit, and blanks fill the picture's width on the left.
  // A number too wide for its picture is printed in full after a "%". The width is judged after
  // rounding: 99.9996 becomes 100.000, which no longer fits two places before the point.
  const Case cases[] = {
      {"+###.###", 5.5, "  +5.500"},
      {"+###.###", -12.3456, " -12.346"},
      {"+###.###", 0.04162, "  +0.042"},
      {"+###.###", 123.4, "+123.400"},
      {"+##.###", -0.5, " -0.500"},
      {"+##.###", 0, " +0.000"},
      {"#", 3, "3"},
      {"+##.###", 99.9996, "%+100.000"},
      {"+###.###", -1234.5, "%-1234.500"},
      {"#", 12, "%12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatPicture(c.picture, c.value), c.text) << c.picture << " " << c.value;
  }
}

TEST_F(TextOutput, PrintNumberAndPrintFormatted) {
  console.printNumber(5);
  console.printText("|");
  EXPECT_EQ(rowText(console, 1), " 5 |");
  console.moveCursor(3, 10);
  console.printFormatted("+##.###", -0.5);
  // Nine blanks come from starting at column 10 and the tenth from the picture's own padding.
  // printFormatted also ends the line, hence the cursor on row 4.
  EXPECT_EQ(rowText(console, 3), "          -0.500");
  EXPECT_EQ(cursorOf(console), (Cursor{4, 1}));
}

TEST_F(TextOutput, TabToOnTheScreen) {
  console.setTextMode(40);
  console.printText("ab");
  console.tabTo(10);
  EXPECT_EQ(cursorOf(console), (Cursor{1, 10}));
  console.tabTo(10);  // already there
  EXPECT_EQ(cursorOf(console), (Cursor{1, 10}));
  console.tabTo(5);  // behind the cursor: next line
  EXPECT_EQ(cursorOf(console), (Cursor{2, 5}));
  // 47 modulo 40 is 7, which lies ahead of column 5, so the cursor stays on row 2.
  console.tabTo(47);  // reduced modulo the width
  EXPECT_EQ(cursorOf(console), (Cursor{2, 7}));
  // A column below 1 counts as column 1. That is behind column 7, so the tab goes to the next row.
  console.tabTo(-3);
  EXPECT_EQ(cursorOf(console), (Cursor{3, 1}));
}

TEST_F(TextOutput, PrinterTabsAndLinesApartFromTheScreen) {
  LinePrinter& p = console.printer();
  p.writeText(std::string(59, 'x'));
  EXPECT_EQ(p.column(), 60);
  // Column 56 lies behind column 60, so the printer starts a new line and pads it with 55 blanks,
  // putting the "a" in column 56.
  p.tabTo(56);
  p.writeText("a");
  p.writeLine("b");
  console.printLine("screen");
  p.writeLine("\f");
  // The screen's line is absent from these bytes, and the form feed passes through unchanged with
  // its own line end.
  EXPECT_EQ(printer.bytes(), std::string(59, 'x') + "\r\n" + std::string(55, ' ') + "ab\r\n\f\r\n");
  EXPECT_EQ(rowText(console, 1), "screen");
  EXPECT_EQ(p.column(), 1);
}

TEST_F(TextOutput, PrinterLinesAre80ColumnsAndNeverScroll) {
  LinePrinter& p = console.printer();
  p.writeText(std::string(75, 'a'));
  // 75 and 10 make 85 columns, more than 80, so the item moves whole to a new line. The 85
  // characters below start at column 1 and are split into 80 and 5 instead.
  p.writeText("0123456789");  // does not fit: new line first
  p.writeLine();
  p.writeLine(std::string(85, 'b'));  // longer than a line: continues on the next
  EXPECT_EQ(printer.bytes(), std::string(75, 'a') + "\r\n0123456789\r\n" + std::string(80, 'b') +
                                 "\r\n" + std::string(5, 'b') + "\r\n");
  EXPECT_EQ(cursorOf(console), (Cursor{1, 1}));
}

}  // namespace
}  // namespace galilean::console::fake
