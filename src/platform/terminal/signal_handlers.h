// The terminal front end's signals.  SIGINT, SIGTERM and SIGHUP only note
// the signal (pendingEndingSignal) and wake the front end's poll through a
// self-pipe; SIGWINCH notes a resize the same way.  A second ending signal
// that finds the first one still unanswered removes the temporary files,
// restores the terminal's modes from the handler and exits at once.  Signals
// ignored when the program started (nohup) stay ignored.
//
// A handler has no argument to reach the front end by, so what it touches is
// here, and only that: flags, the self-pipe's write end, and what the
// last-resort restore writes.
#pragma once

#include <termios.h>

#include <csignal>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string>

namespace galilean::platform::terminal {

extern volatile std::sig_atomic_t gResized;  // SIGWINCH seen
extern volatile std::sig_atomic_t gActive;   // the terminal is in curses mode
extern struct termios gSavedModes;           // the terminal's modes before curses

// The terminal strings that undo curses' screen for the last-resort restore:
// forgotten, then each capability's string added (curses must be set up).
void forgetUndo();
void appendUndo(const char* capability);

// A file descriptor, closed with its owner.
class UniqueFd {
 public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd();
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// The self-pipe through which the handlers wake the poll; its write end is
// published to them while it lives.
class WakePipe {
 public:
  // Makes the pipe in `into`; false with `error` set when the system has no
  // descriptor left.
  static bool open(std::optional<WakePipe>& into, std::string& error);
  WakePipe(int readEnd, int writeEnd);
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;
  int readEnd() const { return read_.get(); }

 private:
  UniqueFd read_;
  UniqueFd write_;
};

// The handlers of the ending signals and SIGWINCH: those in force at
// construction come back at destruction (curses installs its own for some
// signals it finds at their defaults, so they are saved before curses starts).
class SignalHandlers {
 public:
  SignalHandlers();
  ~SignalHandlers();
  SignalHandlers(const SignalHandlers&) = delete;
  SignalHandlers& operator=(const SignalHandlers&) = delete;

  void install();

 private:
  static constexpr int kHandled[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
  struct sigaction previous_[std::size(kHandled)]{};
};

}  // namespace galilean::platform::terminal
