// The program-wide state of one program run, gathered in one record that main
// creates and passes by reference, and the screens of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "console/console.h"
#include "ephemeris/ephemeris.h"

namespace galilean::program {

enum class DisplayChoice : char { Colour = 'C', BlackWhite = 'B' };

struct ColourSet {
  std::int16_t jupiterColour = 0;
  std::int16_t transitColour = 0;
  std::int16_t shadowColour = 0;
  std::int16_t freeColour = 0;
};

enum class RunMode { Continuous, Manual };

struct RunSettings {
  double startYear = 0, startMonth = 0, startDay = 0;
  double startHour = 0, startMinute = 0;
  double intervalMinutes = 0;
  std::int16_t intervalSigned = 0;
  std::int16_t backwards = 0;
  double durationDays = 0, durationHours = 0, durationMinutes = 0;
  double durationTotal = 0;
  double elapsedMinutes = 0;
  RunMode runMode = RunMode::Continuous;
  bool printerOn = false;
  std::int16_t delaySeconds = 0;
  std::string lastKey;
  std::int16_t screenDrawn = 0;
};

// The state of the printed predictions; outlasts runs.
struct PrinterLog {
  std::int16_t printerLineCount = 0;
  std::int16_t printerHeaderState = 0;  // 0 heading due, -1 accuracy line due, 1 logging
  std::int16_t printerUsed = 0;
};

struct ShadowTrack {
  std::int16_t trackSet = 0;
  double halfChord = 0;
  double trackDays = 0;
  double trackStart = 0;
  double eastEnd = 0;
  double westEnd = 0;
};

struct RunScreen {
  std::string dateTimeLine;
  std::string weConfiguration;
  console::Image planetImage;
  std::array<ShadowTrack, 5> track{};        // index 1-4
  std::array<double, 5> crossingDays{};      // index 1-4, set at start-up
  std::int16_t dotColour = 0;
};

struct Program {
  explicit Program(console::Console& c) : console(c) {}

  console::Console& console;
  DisplayChoice display = DisplayChoice::Colour;
  ColourSet colours;
  RunSettings run;
  ephemeris::SimulationClock clock;
  ephemeris::SatelliteElements elements;
  ephemeris::PlanetGeometry planet;
  ephemeris::SatelliteState satellites;
  ephemeris::LabelTables labels;
  PrinterLog printer;
  RunScreen screen;
};

// How a run ends: the run loop hands back to the top-level loop of main, so a
// thousand "N" commands use no more stack than one.
enum class RunOutcome { NewRun, Exit };

// ---- src/flow ------------------------------------------------------------
// The whole program from start-up to the exit screen; returns when the exit
// prompt has been answered.
void runProgram(Program& p);
void startUp(Program& p);  // tables, banner, display choice, menu, printer state
void showTitleBanner(Program& p);
void enlargeTitleWord(Program& p, std::int16_t firstRow, std::int16_t fromX, std::int16_t toX,
                      std::int16_t blockCode);
void chooseDisplay(Program& p);
void openingMenu(Program& p);
void startingValuesDialog(Program& p);  // fills the run; the caller then enters runLoop
void askInterval(Program& p);
void askDuration(Program& p);
RunOutcome runLoop(Program& p);
void endScreens(Program& p, bool durationUsedUp);
void waitSeconds(Program& p, std::int16_t n);

// ---- src/screens -----------------------------------------------------------
void buildDateTimeLine(Program& p);
void drawRunStep(Program& p);
void drawShadowDot(Program& p, int i, int dotRow);
void computeWeConfiguration(Program& p);
void printPredictions(Program& p);
void showHelpScreen(Program& p);
void showInstructions(Program& p);
void printPageHeading(Program& p);
void pausePage(Program& p, console::FieldKind kind);
void showDemonstration(Program& p);

}  // namespace galilean::program
