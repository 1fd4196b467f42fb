// The program's exit statuses, one list for the command line and the front
// ends.
#pragma once

namespace galilean::console {

enum ExitStatus : int {
  kExitDone = 0,             // the program's own end, a closed window, a command done
  kExitFailure = 1,          // an output could not be written, an internal error
  kExitBadCommandLine = 2,   // with a usage message
  kExitScriptExhausted = 3,  // a headless key script ran out where the program waited
  kExitPrinterFailure = 4,   // the printer could not take output
};

// The status of a run ended by a signal, as a shell reports it.
constexpr int exitStatusOfSignal(int signal) { return 128 + signal; }
// True for a status that exitStatusOfSignal gives.
constexpr bool isSignalStatus(int status) { return status > 128; }

}  // namespace galilean::console
