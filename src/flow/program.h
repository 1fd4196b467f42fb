// The program's flow: start-up, the starting values dialog and the run loop.
// Flow calls the screens (screens/screens.h); the screens never call flow.
#pragma once

#include "program/state.h"

namespace galilean::program {

// How a run ends: the run loop hands back to the top-level loop of
// runProgram, so a thousand "N" commands use no more stack than one.
enum class RunOutcome { NewRun, Exit };

// Thrown by runLoop, when the Program keeps to its theory's range, at the
// first step beyond it: a start outside the range, or a run that steps out
// of it (forwards, backwards, or after a new interval).  What was printed
// before stays printed.
struct StepBeyondTheoryRange {
  theory::Instant instant;
};

// The whole program from start-up to the exit screen; returns when the exit
// prompt has been answered.
void runProgram(Program& p);
void startUp(Program& p);               // tables, banner, display choice, menu, printer state
void startingValuesDialog(Program& p);  // fills the run; the caller then enters runLoop
RunOutcome runLoop(Program& p);

}  // namespace galilean::program
