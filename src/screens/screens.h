// What the flow of the program calls of the screens.  The screens read the
// program's records and the step's Configuration; they never call flow.
#pragma once

#include <cstdint>

#include "program/state.h"
#include "theory/theory.h"

namespace galilean::program {

// The run screen and the printed predictions of one step.
void buildDateTimeLine(Program& p);
void drawRunStep(Program& p, const theory::Configuration& now);
void printPredictions(Program& p, const theory::Configuration& now);
// The five body names ordered from west to east by X (Jupiter at 0), into
// screen.weConfiguration.
void computeWeConfiguration(Program& p, const theory::Configuration& now);

void showHelpScreen(Program& p);
void showInstructions(Program& p);  // with the demonstration after the first page

// The 80-column text screen of the help, the instruction pages and the end
// screens: black on brown in colour, cleared.
void setUpTextPage(Program& p);
// The delay of n whole seconds of the clock (0 to 59), with the processor idle.
void waitSeconds(Program& p, std::int16_t n);

}  // namespace galilean::program
