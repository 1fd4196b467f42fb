// Set-up and pacing that several screens and the flow share.
#include "screens/screens.h"

namespace galilean::program {

void setUpTextPage(Program& p) {
  auto& c = p.console;
  c.setTextMode(80);
  if (p.display == DisplayChoice::Colour) c.setColours(0, 6);  // black on brown
  c.clearScreen();
}

void waitSeconds(Program& p, std::int16_t n) {
  auto& c = p.console;
  // The seconds counted never reach 60, so a longer wait could never end.
  if (n <= 0) return;
  if (n > 59) n = 59;
  int start = c.clockSeconds();
  for (;;) {
    const int now = c.clockSeconds();
    if (now < start) {
      // The minute has turned over: the seconds already waited are not counted.
      start = c.clockSeconds();
      continue;
    }
    if (now - start >= n) return;
    c.idleUntilNextSecond();
  }
}

}  // namespace galilean::program
