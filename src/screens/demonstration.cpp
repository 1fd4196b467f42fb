// The animated demonstration: Jupiter and the orbits of an outer and an inner
// satellite seen from above the pole, the bands that the planet hides from
// the Earth and shades from the Sun, and, one a second, the marks where each
// phenomenon begins or ends with the legend that names them.
#include <array>
#include <optional>
#include <string>

#include "screens/pages.h"

namespace galilean::program {

namespace {

using console::Console;
using console::FieldKind;

struct LegendRecord {
  int row;
  int column;
  const char* text;
  int markRow;  // 0: a heading, no mark
  int markColumn;
  const char* mark;
};

// Text cells of the 40-column grid of the 320x200 mode.
constexpr LegendRecord kLegendRecords[] = {
    {3, 1, "Outer Sat.", 0, 0, "0"},   {4, 1, "1 - Tr I", 15, 29, "1"},
    {5, 1, "2 - Tr E", 11, 29, "2"},   {6, 1, "3 - Sh I", 9, 28, "3"},
    {7, 1, "4 - Sh E", 6, 24, "4"},    {8, 1, "5 - Oc D", 11, 13, "5"},
    {9, 1, "6 - Oc R", 15, 12, "6"},   {10, 1, "7 - Ec D", 17, 13, "7"},
    {11, 1, "8 - Ec R", 20, 18, "8"},  {16, 29, "Inner Sat.", 0, 0, "0"},
    {17, 29, "a - Tr I", 15, 23, "a"}, {18, 29, "b - Tr+Sh I", 13, 24, "b"},
    {19, 29, "c - Tr E", 11, 23, "c"}, {20, 29, "d - Sh E", 10, 20, "d"},
    {21, 29, "e - Oc D", 11, 18, "e"}, {22, 29, "f - Oc+Ec D", 13, 17, "f"},
    {23, 29, "g - Oc R", 15, 18, "g"}, {24, 29, "h - Ec R", 16, 21, "h"},
};

struct Letter {
  int row;
  int column;
  const char* text;
};

// "Shadow" down the Sun band beyond the planet.
constexpr Letter kShadowLetters[] = {
    {17, 17, "S"}, {18, 16, "h"}, {19, 15, "a"}, {20, 14, "d"}, {21, 13, "o"}, {22, 12, "w"},
};

constexpr Letter kCaption[] = {
    {17, 1, "The"},
    {18, 1, "phenomena"},
    {19, 1, "as observed"},
    {20, 1, "from earth."},
};

constexpr int kCentreX = 160;
constexpr int kCentreY = 100;

void drawDemonstrationFrame(Program& p, bool colour) {
  Console& c = p.console;
  // Colour: the orbits red, the planet brown and filled, its bands in the
  // background colour, the Earth and Sun bands green.  Black-and-white:
  // everything in the foreground colour, the planet an outline.
  const auto pick = [colour](int colourNumber) {
    return colour ? std::optional<int>(colourNumber) : std::nullopt;
  };
  c.drawCircle(kCentreX, kCentreY, 60, pick(2));
  c.drawCircle(kCentreX, kCentreY, 20, pick(2));
  c.drawCircle(kCentreX, kCentreY, 10, pick(3));
  if (colour) c.fillArea(kCentreX, kCentreY, 3, 3);

  c.drawLine(151, 104, 169, 104, pick(0));
  c.drawLine(150, 100, 170, 100, pick(0));
  c.drawLine(151, 96, 169, 96, pick(0));

  // The Earth band, with its name between the lines at the right-hand end.
  c.drawLine(10, 90, 280, 90, pick(1));
  c.moveCursor(13, 34);
  c.printLine("Earth");
  c.drawLine(10, 110, 280, 110, pick(1));

  // The Sun band at 45 degrees, 10.6 pixels either side of the centre; the
  // ends below the bottom row are clipped.
  c.drawLine(10, 235, 235, 10, pick(1));
  c.drawLine(12, 263, 263, 12, pick(1));
  c.moveCursor(2, 31);
  c.printLine("Sun");

  for (const Letter& l : kShadowLetters) {
    c.moveCursor(l.row, l.column);
    c.printLine(l.text);
  }
  c.moveCursor(5, 19);
  c.printLine("West");
  c.moveCursor(21, 19);
  c.printLine("East");
}

}  // namespace

void showDemonstration(Program& p) {
  Console& c = p.console;
  const bool colour = p.display != DisplayChoice::BlackWhite;
  for (;;) {
    c.setGraphicsMode(320);          // the colour burst stays as chosen at start
    if (colour) c.setColours(1, 0);  // blue background; 1 green, 2 red, 3 brown
    c.clearScreen();
    c.moveCursor(1, 4);
    c.printLine("Two of the satellites from above");

    drawDemonstrationFrame(p, colour);

    for (const LegendRecord& r : kLegendRecords) {
      c.moveCursor(r.row, r.column);
      if (r.markRow == 0) {
        if (colour) {
          c.printLine(r.text);
        } else {
          c.printText(r.text);
        }
        continue;
      }
      c.printText(r.text);
      c.moveCursor(r.markRow, r.markColumn);
      c.printText(r.mark);
      waitSeconds(p, 1);
    }

    for (const Letter& l : kCaption) {
      c.moveCursor(l.row, l.column);
      c.printLine(l.text);
    }

    c.flushTypeAhead();
    c.moveCursor(25, 1);
    const auto reply = c.askLine(
        colour ? "To Repeat, type R. ENTER to Continue. " : "Type R to repeat, ENTER to continue. ",
        false, console::kOneText);
    const std::string answer = reply.empty() ? std::string() : reply.front().text;
    if (!answer.empty() && (answer.front() == 'R' || answer.front() == 'r')) continue;
    break;
  }

  setUpTextPage(p);
  printPageHeading(p);
}

}  // namespace galilean::program
