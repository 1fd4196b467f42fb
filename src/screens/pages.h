// What the instruction pages and the demonstration share.
#pragma once

#include "console/console.h"
#include "screens/screens.h"

namespace galilean::program {

// The heading of every instruction page, on rows 1 and 2.
void printPageHeading(Program& p);
// The animated demonstration; hands back a cleared page screen with the heading.
void showDemonstration(Program& p);

}  // namespace galilean::program
