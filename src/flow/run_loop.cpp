// The run loop: one step per interval of inquiry, the command keys, the
// delay and the end screens.
#include <array>
#include <cmath>
#include <string>

#include "flow/flow.h"
#include "screens/screens.h"
#include "theory/configurations_ahead.h"

namespace galilean::program {

namespace {

using console::kOneText;

// The closing notice of the exit screen.  The third line starts at column 63
// of 80, so it holds at most 18 characters.
constexpr const char* kClosingLine1 = "Thank you for using Phenomena of Jupiter Satellites.";
constexpr const char* kClosingLine2 = "May your nights be clear for watching Jupiter's moons.";
constexpr const char* kClosingLine3 = "Good observing!";

// What follows a command: the rest of the step, or leaving the run.
enum class StepEnd { DelayAndAdvance, AdvanceOnly, NewRun, Exit };

bool durationUsedUp(const RunSettings& r) { return std::fabs(r.elapsedMinutes) > r.durationTotal; }

// Reads the key of one step into lastKey; false when a continuous run found
// none.  Manual mode, and the step after a "W" in continuous mode, wait for a
// key with the processor idle.
bool readCommandKey(Program& p) {
  auto& c = p.console;
  auto& r = p.run;
  const bool wait = r.runMode == RunMode::Manual || r.lastKey == "W" || r.lastKey == "w";
  r.lastKey = wait ? c.waitKey() : c.readKey();
  if (r.lastKey.empty()) return false;
  c.flushTypeAhead();
  return true;
}

// True when the user confirms with exactly "@".
bool terminationDialog(Program& p) {
  auto& c = p.console;
  setUpTextPage(p);
  c.clearScreen();
  c.moveCursor(12, 1);
  c.printLine("To verify proram termination type @.");
  c.printLine();
  // No flush here: the "T" that led here has just been read and flushed.
  const auto answer = c.askLine("Any other key will resume the program. ", false, kOneText);
  return answer.at(0).text == "@";
}

StepEnd dispatchCommand(Program& p, const theory::Configuration& now) {
  auto& r = p.run;
  const char key = r.lastKey.size() == 1 ? r.lastKey[0] : '\0';
  switch (key) {
    case 'C':
    case 'c':
      r.runMode = RunMode::Continuous;
      break;
    case 'M':
    case 'm':
      r.runMode = RunMode::Manual;
      break;
    case 'W':
    case 'w':
      break;  // lastKey makes the next step wait
    case 'P':
    case 'p':
      r.printerOn = true;
      for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
        p.printer.printedState[i] = now.moon[i].state;
      }
      printPredictions(p, now);
      break;
    case 'Q':
    case 'q':
      r.printerOn = false;
      break;
    case 'S':
    case 's':
      if (r.delaySeconds < 10) ++r.delaySeconds;
      break;
    case 'F':
    case 'f':
      if (r.delaySeconds > 0) --r.delaySeconds;
      break;
    case 'H':
    case 'h':
      showHelpScreen(p);
      r.screenDrawn = 0;
      return StepEnd::AdvanceOnly;
    case 'I':
    case 'i':
      p.console.clearScreen();
      askInterval(p);
      r.screenDrawn = 0;
      p.printer.printerHeaderState = -1;
      break;
    case 'N':
    case 'n':
      p.printer.printerHeaderState = -1;
      return StepEnd::NewRun;
    case 'T':
    case 't':
      if (terminationDialog(p)) return StepEnd::Exit;
      r.screenDrawn = 0;
      return StepEnd::AdvanceOnly;
    default:
      break;  // not a command: ignored
  }
  return StepEnd::DelayAndAdvance;
}

void endScreens(Program& p, bool durationUsedUp);

double nextDayCount(double dayCount, theory::Stepping s) {
  return classic::nextDayCount(dayCount, s.intervalMinutes, s.backwards);
}

}  // namespace

RunOutcome runLoop(Program& p) {
  auto& r = p.run;
  // The coming steps' configurations, worked out while this one is drawn.
  const int threads = theory::ConfigurationsAhead::threadsFor(p.theory);
  if (threads > 0) {
    // The span the run goes over as it starts, that the threads share what
    // the theory computes for it.
    const double days = (r.durationTotal - std::fabs(r.elapsedMinutes)) / 1440;
    const double now = p.clock.dayCount;
    if (r.backwards == 0) {
      p.theory.prepare(theory::Instant{now}, theory::Instant{now + days});
    } else {
      p.theory.prepare(theory::Instant{now - days}, theory::Instant{now});
    }
  }
  theory::ConfigurationsAhead ahead(p.theory, nextDayCount, threads);
  while (!durationUsedUp(r)) {
    const theory::Instant instant{p.clock.dayCount};
    if (p.keepsToTheoryRange && !p.theory.covers(instant)) throw StepBeyondTheoryRange{instant};
    buildDateTimeLine(p);
    const theory::Configuration now = ahead.at(instant, {r.intervalMinutes, r.backwards});
    drawRunStep(p, now);
    if (r.printerOn) printPredictions(p, now);

    const StepEnd end = readCommandKey(p) ? dispatchCommand(p, now) : StepEnd::DelayAndAdvance;
    if (end == StepEnd::NewRun) return RunOutcome::NewRun;
    if (end == StepEnd::Exit) {
      endScreens(p, false);
      return RunOutcome::Exit;
    }
    if (end == StepEnd::DelayAndAdvance && r.delaySeconds != 0) waitSeconds(p, r.delaySeconds);
    classic::advanceClock(p.clock, r.intervalMinutes, r.backwards, r.elapsedMinutes);
  }
  endScreens(p, true);
  return RunOutcome::Exit;
}

namespace {

void endScreens(Program& p, bool durationIsUsedUp) {
  auto& c = p.console;
  if (durationIsUsedUp) {
    setUpTextPage(p);
    c.clearScreen();
    c.moveCursor(11, 1);
    c.printLine("Simulated time elapsed. Program terminated.");
    c.printLine();
    c.printLine(std::string(43, '-'));
  } else {
    // After a confirmed termination: the question is on the screen still.
    c.clearScreen();
  }

  if (p.printer.printerUsed == 1) {
    c.printer().writeLine("\f");
  }
  c.moveCursor(15, 1);
  c.printLine(kClosingLine1);
  c.printLine();
  c.printLine(kClosingLine2);
  c.moveCursor(22, 63);
  c.printLine(kClosingLine3);

  c.flushTypeAhead();
  c.moveCursor(25, 1);
  c.askLine("To return to the system - press any key.", false, kOneText);
}

}  // namespace

}  // namespace galilean::program
