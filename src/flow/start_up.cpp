// Start-up: the label tables, the title banner, the choice of display and the
// opening menu.
#include <array>
#include <string>

#include "flow/flow.h"
#include "screens/screens.h"

namespace galilean::program {

namespace {

using console::kOneText;
using Answer = std::vector<console::FieldValue>;

// The title in the ordinary 8x8 text font on row 25; the banner scans its
// pixels and enlarges them.
constexpr const char* kTitle = "Phenomena of Jupiter Satellites";

// Credit lines of the opening menu, written from column 4 of a 40-column
// screen, so each must stay within 37 characters.
constexpr const char* kCreditLine1 = "Phenomena of Jupiter Satellites";
constexpr const char* kCreditLine2 = "Predicting and picturing the moons";

// The first character of an answer; an empty answer stays empty.
char firstCharacter(const Answer& answer) {
  const std::string& text = answer.at(0).text;
  return text.empty() ? '\0' : text[0];
}

void enlargeTitleWord(Program& p, std::int16_t firstRow, std::int16_t fromX, std::int16_t toX,
                      std::int16_t blockCode);
void showTitleBanner(Program& p);
void chooseDisplay(Program& p);
void openingMenu(Program& p);

}  // namespace

void startUp(Program& p) {
  auto& c = p.console;
  initLabelTables(p.labels);

  // Days a shadow takes to cross the centre of the disk, per satellite.
  p.screen.crossingDays[1] = 0.09180826048067323;
  p.screen.crossingDays[2] = 0.11560084369553461;
  p.screen.crossingDays[3] = 0.14599417688299435;
  p.screen.crossingDays[4] = 0.19340818607805949;

  c.setGraphicsMode(640);
  c.clearScreen();
  showTitleBanner(p);
  chooseDisplay(p);
  openingMenu(p);

  // Once per program: the printed report's page state and the delay carry
  // over from one run to the next.
  p.printer.printerLineCount = 0;
  p.printer.printerHeaderState = 0;
  p.run.delaySeconds = 0;
  p.printer.printerUsed = 0;
}

namespace {

void showTitleBanner(Program& p) {
  auto& c = p.console;
  c.setGraphicsMode(640);
  c.clearScreen();
  c.moveCursor(25, 1);
  c.printText(kTitle);
  c.printText(std::string(17, ' ') + kTitle);

  // Each range reaches one pixel into the blank after its word.
  enlargeTitleWord(p, 1, 0, 72, 176);      // "Phenomena", light shade
  enlargeTitleWord(p, 9, 80, 160, 178);    // "of Jupiter", dark shade
  enlargeTitleWord(p, 17, 168, 248, 177);  // "Satellites", medium shade
}

void enlargeTitleWord(Program& p, std::int16_t firstRow, std::int16_t fromX, std::int16_t toX,
                      std::int16_t blockCode) {
  auto& c = p.console;
  const std::string block(1, static_cast<char>(static_cast<unsigned char>(blockCode)));
  // Row 25 covers pixel rows 192 to 199.
  for (int x = fromX; x <= toX; ++x) {
    for (int y = 192; y <= 199; ++y) {
      if (c.readPoint(x, y) != 0) {
        c.moveCursor(firstRow + (y - 192), (x - fromX) + 1);
        c.printLine(block);
      }
    }
  }
}

void chooseDisplay(Program& p) {
  auto& c = p.console;
  const auto prepare = [&c] {
    c.moveCursor(1, 18);
    c.printLine("For a graphic/colour screen        enter C.");
    c.moveCursor(2, 18);
  };
  askUntilValid(c, prepare, "For a graphic/Black & White screen enter B. ", false, kOneText,
                [&](const Answer& answer) {
                  const char first = firstCharacter(answer);
                  const bool colour = first == 'C' || first == 'c';
                  if (!colour && first != 'B' && first != 'b') return false;
                  p.display = colour ? DisplayChoice::Colour : DisplayChoice::BlackWhite;
                  p.colours = colour ? ColourSet{3, 1, 2, 3} : ColourSet{1, 0, 0, 1};
                  c.setGraphicsMode(320, colour);
                  return true;
                });
}

void openingMenu(Program& p) {
  auto& c = p.console;
  const auto prepare = [&c] {
    c.clearScreen();
    c.moveCursor(5, 1);
    c.printLine("For an Explanations and instructions");
    c.printLine("instructions enter E");
    c.moveCursor(8, 1);
    c.printLine("To Start, enter S ");
    c.moveCursor(20, 4);
    c.printLine(kCreditLine1);
    c.moveCursor(22, 4);
    c.printLine(std::string(35, '-'));
    c.moveCursor(23, 4);
    c.printLine(kCreditLine2);
    c.moveCursor(10, 1);
  };
  bool instructions = false;
  askUntilValid(c, prepare, "(E or S)", true, kOneText, [&instructions](const Answer& answer) {
    const char first = firstCharacter(answer);
    instructions = first == 'E' || first == 'e';
    return instructions || first == 'S' || first == 's';
  });
  if (instructions) showInstructions(p);
}

}  // namespace

}  // namespace galilean::program
