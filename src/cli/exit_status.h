// The command line's exit statuses, one list for every command and the
// interactive program's runs.
#pragma once

#include "console/ending.h"

namespace galilean::cli {

enum ExitStatus : int {
  kExitDone = console::ending::kClosed,  // the program's own end, a closed window, a command done
  kExitFailure = 1,                      // an output could not be written, an internal error
  kExitBadCommandLine = 2,               // with a usage message
  kExitScriptExhausted = console::ending::kScriptExhausted,  // a key script ran out
  kExitPrinterFailure = 4,                                   // the printer could not take output
};

// The status of a run ended by a signal, as a shell reports it.
constexpr int exitStatusOfSignal(int signal) { return console::ending::bySignal(signal); }
// True for a status that exitStatusOfSignal gives.
constexpr bool isSignalStatus(int status) { return console::ending::isSignal(status); }

}  // namespace galilean::cli
