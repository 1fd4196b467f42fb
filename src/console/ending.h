// The endings a front end or the printer raises, as the exit statuses the
// command line then ends with (cli/exit_status.h lists them all): the window
// closed, a headless key script ran out at a blocking input point, a signal
// arrived.
#pragma once

namespace galilean::console::ending {

constexpr int kClosed = 0;
constexpr int kScriptExhausted = 3;
// As a shell reports a process ended by the signal.
constexpr int bySignal(int signal) { return 128 + signal; }
constexpr bool isSignal(int status) { return status > 128; }

}  // namespace galilean::console::ending
