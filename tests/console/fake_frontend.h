// A front end for Console tests: keys typed ahead by the test, a clock that a
// sleep advances, and a record of bells and presentations.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "console/console.h"

namespace galilean::console::fake {

class FakeFrontend final : public Frontend {
 public:
  // Keys the user has typed: every collectKeys moves them into the buffer.
  std::deque<Key> typed;
  double clock = 0;  // seconds of the day
  int bells = 0;
  int waits = 0;  // blocking collections
  int presentsBeforeWait = 0;

  void type(std::string_view text) {
    for (char c : text) typed.push_back(Key::ofCharacter(static_cast<std::uint8_t>(c)));
  }

  void collectKeys(KeyBuffer& keys, KeyDemand demand) override {
    if (demand == KeyDemand::Wait) {
      ++waits;
      if (typed.empty()) throw ProgramExit{3};  // a test that would hang
    }
    while (!typed.empty()) {
      keys.push_back(typed.front());
      typed.pop_front();
    }
  }
  void present(const VideoState&, bool beforeWait) override {
    if (beforeWait) ++presentsBeforeWait;
  }
  double secondsOfDay() override { return clock; }
  void sleepFor(double seconds) override { clock += seconds; }
  void bell() override { ++bells; }
};

// The characters of one text row, trailing blanks removed.
inline std::string rowText(const Console& console, int row) {
  std::string text;
  for (int column = 1; column <= console.video().columns(); ++column) {
    text.push_back(static_cast<char>(console.video().cell(row, column).character));
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Cursor {
  int row, column;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
inline Cursor cursorOf(const Console& console) {
  return {console.video().cursorRow, console.video().cursorColumn};
}

// A fresh Console on a fake front end and a memory printer.
struct ConsoleFixture {
  FakeFrontend frontend;
  MemoryPrinter printer;
  Console console{frontend, printer};
};

}  // namespace galilean::console::fake
