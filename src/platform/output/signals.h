// The signals that end the program (SIGINT, SIGTERM, SIGHUP): the one caught,
// shared by the front end that answers it and the outputs that must not block
// once it has come, and the temporary files that a signal must not leave
// behind.
#pragma once

#include <signal.h>

namespace galilean::platform {

// 0 while no ending signal has been caught, else its number.  Safe to read at
// any time; set only from a signal handler.
int pendingEndingSignal();
// For the handlers (async-signal-safe) and for a front end starting afresh (0).
void setPendingEndingSignal(int signal);

// True when the program started with `signal` ignored (as under nohup, or for
// SIGINT in a background job of a shell without job control): such a signal
// is left ignored, never caught.
bool ignoredAtStart(int signal);
// Reads the dispositions the program started with; called once, early in
// main, before anything installs a handler.
void noteInheritedSignals();

// How the ending signals are answered.
enum class OnEndingSignal {
  // The first signal is noted (pendingEndingSignal) for the program to end
  // at its next chance, with its dumps; a second one before that removes
  // the temporary files and ends the program at once with 128+N.
  Note,
  // The temporary files are removed and the program ends by the signal.
  RemoveTemporariesAndDie,
};
// Installs the handlers for the ending signals that were not ignored at start.
void catchEndingSignals(OnEndingSignal answer);

// The ending signals held back while it lives (a temporary file is made and
// remembered under it, so that no signal comes between the two).
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t saved_;
};

// The temporary files that a handler removes before the program ends: each
// OutputFile names its own while it exists.  Async-signal-safe to remove;
// the registration blocks the ending signals while it changes the table.
// Returns a slot (or -1 when the table is full: that file is then not
// removed by a handler).
int rememberTemporary(const char* path);
void forgetTemporary(int slot);
// From a handler: unlinks every remembered temporary file.
void removeTemporaries();

}  // namespace galilean::platform
