// The whole program, from start-up to the exit screen.
#include "flow/program.h"

#include "classic/classic_theory.h"

namespace galilean::program {

namespace {

// Immutable, so one instance serves every Program.
const classic::ClassicTheory& classicTheory() {
  static const classic::ClassicTheory theory;
  return theory;
}

}  // namespace

Program::Program(console::Console& c) : Program(c, classicTheory()) {}

void runProgram(Program& p) {
  startUp(p);
  // "N" ends a run and starts the next one here, so any number of new runs
  // uses no more stack than one.
  do {
    startingValuesDialog(p);
  } while (runLoop(p) == RunOutcome::NewRun);
}

}  // namespace galilean::program
