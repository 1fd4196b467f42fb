// The whole program, from start-up to the exit screen.
#include "flow/program.h"

namespace galilean::program {

void runProgram(Program& p) {
  startUp(p);
  // "N" ends a run and starts the next one here, so any number of new runs
  // uses no more stack than one.
  do {
    startingValuesDialog(p);
  } while (runLoop(p) == RunOutcome::NewRun);
}

}  // namespace galilean::program
