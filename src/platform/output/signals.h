// The signal that is ending the program, shared by the front end that catches
// it and the outputs that must not block once it has come.
#pragma once

namespace galilean::platform {

// 0 while no ending signal (SIGINT, SIGTERM, SIGHUP) has been caught, else its
// number.  Safe to read at any time; set only from a signal handler.
int pendingEndingSignal();
// For the handlers (async-signal-safe) and for a front end starting afresh (0).
void setPendingEndingSignal(int signal);

}  // namespace galilean::platform
