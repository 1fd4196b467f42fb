// A tiny front end for tests of the screens: keys from a list, a virtual
// clock that only sleeps move, nothing shown.  Also a Program ready for a run
// screen: label tables and body names filled, the shadow-track constants set.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "classic/ephemeris.h"
#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "screens/screens.h"
#include "theory/theory.h"

namespace galilean::testing {

class FakeFrontend final : public console::Frontend {
 public:
  explicit FakeFrontend(std::string keys = {}) { type(keys); }

  void type(const std::string& keys) {
    for (char ch : keys) keys_.push_back(console::Key::ofCharacter(static_cast<std::uint8_t>(ch)));
  }

  void collectKeys(console::KeyBuffer& buffer, console::KeyDemand demand) override {
    if (demand == console::KeyDemand::Pump || !buffer.empty()) return;
    if (demand == console::KeyDemand::Wait) {
      if (keys_.empty()) throw console::ProgramExit{3};
      waitTimes.push_back(clock);
    }
    if (!keys_.empty()) {
      buffer.push_back(keys_.front());
      keys_.pop_front();
    }
  }
  void present(const console::VideoState&, bool) override {}
  double secondsOfDay() override { return clock; }
  void sleepFor(double seconds) override { clock += seconds; }
  void bell() override {}

  double clock = 10 * 3600.0;     // 10:00:00, far from a minute's turn
  std::vector<double> waitTimes;  // the clock at every blocking wait for a key

 private:
  std::deque<console::Key> keys_;
};

struct TestProgram {
  explicit TestProgram(program::DisplayChoice display = program::DisplayChoice::Colour,
                       std::string keys = {})
      : frontend(std::move(keys)), console(frontend, printer), p(console) {
    program::initLabelTables(p.labels);
    classic::SatelliteElements elements;
    classic::loadElements(elements);
    program::loadBodyNames(p.labels);
    p.screen.crossingDays = {0, 0.09180826048067323, 0.11560084369553461, 0.14599417688299435,
                             0.19340818607805949};
    p.display = display;
    const bool colour = display == program::DisplayChoice::Colour;
    p.colours = colour ? program::ColourSet{3, 1, 2, 3} : program::ColourSet{1, 0, 0, 1};
    console.setGraphicsMode(320, colour);
    p.clock.gregorianFlag = 1;
    p.clock.currentYear = 2000;
    p.clock.currentMonth = 1;
    p.clock.currentDay = 1;
    p.clock.hourUT = 12;
    p.clock.dayCount = 36525;
    p.run.intervalSigned = 60;
    p.run.intervalMinutes = 60;
    // Every satellite far off the screen and the disk, in state 0.
    for (std::size_t i = 1; i <= 4; ++i) {
      p.screen.prevX[i] = 128;
      p.screen.prevY[i] = 97;
      next.moon[i].X = 40 + static_cast<double>(i);
      next.moon[i].Y = 0;
    }
  }

  // Sets satellite i for the next step.
  void place(int i, double x, double y, int state) {
    const auto k = static_cast<std::size_t>(i);
    next.moon[k].X = x;
    next.moon[k].Y = y;
    next.moon[k].state = static_cast<std::int16_t>(state);
  }

  // One step of the run screen, as the run loop draws it.
  void step() {
    program::buildDateTimeLine(p);
    program::drawRunStep(p, next);
  }

  FakeFrontend frontend;
  console::MemoryPrinter printer;
  console::Console console;
  program::Program p;
  theory::Configuration next;  // what the next step shows
};

}  // namespace galilean::testing
