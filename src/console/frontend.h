// The small interface through which the Console reaches the real machine.
// Implemented by the window, terminal and headless front ends (src/platform).
#pragma once

#include <stdexcept>
#include <string>

#include "console/ending.h"
#include "console/keys.h"
#include "console/video.h"

namespace galilean::console {

// Why the Console asks for keys.
enum class KeyDemand {
  Pump,  // move keys already typed into the buffer; never types, never waits
  Poll,  // a non-blocking poll of the program (a continuous run between steps)
  Wait,  // a blocking input point: return only when the buffer holds a key
};

class Frontend {
 public:
  virtual ~Frontend() = default;

  // Moves the keys typed so far into `keys`, in the order typed.  With
  // KeyDemand::Wait it blocks, leaving the processor idle, until `keys` holds at
  // least one key.  May throw ProgramExit (window closed, key script exhausted).
  virtual void collectKeys(KeyBuffer& keys, KeyDemand demand) = 0;

  // The picture may have changed.  `beforeWait` is true when the program is
  // about to wait (for a key or for the clock): the screen must then be shown
  // at once; otherwise a front end may throttle to its refresh rate.
  virtual void present(const VideoState& video, bool beforeWait) = 0;

  // Seconds since local midnight, with fraction: the real-time clock.
  virtual double secondsOfDay() = 0;

  // Leaves the processor idle for about `seconds` (the clock advances by that
  // much).  Keys typed meanwhile are kept for the next collectKeys.
  virtual void sleepFor(double seconds) = 0;

  // The console's bell character.
  virtual void bell() = 0;
};

// Thrown by a front-end call to end the program at once, with one of the
// endings of console/ending.h.
struct ProgramExit {
  int status = ending::kClosed;
};

// Thrown by the printer when it cannot take output; what() is one of
// "Device timeout", "Device fault", "Out of paper", "Device unavailable".
class PrinterFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace galilean::console
