// The program-wide state: plain records gathered in one Program that main
// creates and passes by reference.  Flow and screens both read and write
// these records; neither keeps state of its own elsewhere.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "classic/ephemeris.h"
#include "console/console.h"
#include "program/labels.h"
#include "theory/theory.h"

namespace galilean::program {

enum class DisplayChoice : char { Colour = 'C', BlackWhite = 'B' };

// Colour numbers of the 320x200 mode.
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
  double durationTotal = 0;  // minutes
  double elapsedMinutes = 0;
  RunMode runMode = RunMode::Continuous;
  bool printerOn = false;
  std::int16_t delaySeconds = 0;
  std::string lastKey;
  std::int16_t screenDrawn = 0;  // 1 while the run screen stands and needs no redraw
};

// The state of the printed predictions; outlasts runs.
struct PrinterLog {
  std::int16_t printerLineCount = 0;
  std::int16_t printerHeaderState = 0;  // 0 heading due, -1 accuracy line due, 1 logging
  std::int16_t printerUsed = 0;
  std::array<std::int16_t, theory::kMoonCount + 1> printedState{};  // index 1-4: last logged
};

// A shadow's passage across the disk, tracked from the first step that sees it.
struct ShadowTrack {
  std::int16_t trackSet = 0;
  double halfChord = 0;  // pixels
  double trackDays = 0;
  double trackStart = 0;  // dayCount
  double eastEnd = 0;     // pixel columns
  double westEnd = 0;
};

struct RunScreen {
  std::string dateTimeLine;
  std::string weConfiguration;
  console::Image planetImage;
  std::array<ShadowTrack, theory::kMoonCount + 1> track{};    // index 1-4
  std::array<double, theory::kMoonCount + 1> crossingDays{};  // index 1-4, set at start-up
  // Where each satellite's dot was last drawn, in Jupiter radii (index 1-4).
  std::array<double, theory::kMoonCount + 1> prevX{};
  std::array<double, theory::kMoonCount + 1> prevY{};
  std::int16_t dotColour = 0;
};

struct Program {
  // The run takes its configurations from `theory`; the program's own
  // classic theory unless another is given.
  explicit Program(console::Console& c);
  Program(console::Console& c, const theory::Theory& t) : console(c), theory(t) {}

  console::Console& console;
  const theory::Theory& theory;
  // When set, a step whose instant lies beyond the theory's range ends the
  // program (StepBeyondTheoryRange, flow/program.h) before it is computed or
  // shown.  The program's own classic theory keeps going past its nominal
  // years, as the program always has; a theory that does not answer there
  // truthfully must not put its numbers on the screen.
  bool keepsToTheoryRange = false;
  DisplayChoice display = DisplayChoice::Colour;
  ColourSet colours;
  RunSettings run;
  classic::SimulationClock clock;
  LabelTables labels;
  PrinterLog printer;
  RunScreen screen;
};

}  // namespace galilean::program
