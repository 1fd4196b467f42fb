#include "platform/output/signals.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "console/ending.h"

namespace galilean::platform {

namespace {

volatile std::sig_atomic_t gEndingSignal = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Whether each of kEndingSignals was ignored when the program started.
bool gIgnoredAtStart[std::size(kEndingSignals)] = {};
bool gInheritedNoted = false;

// A few outputs exist at once (the trace, a dump being written, a table).
constexpr int kSlots = 8;
constexpr std::size_t kLongestPath = 4096;
char gTemporaries[kSlots][kLongestPath];
volatile std::sig_atomic_t gUsed[kSlots] = {};

extern "C" void noteEndingSignal(int signal) {
  const int savedErrno = errno;
  if (gEndingSignal != 0) {
    // The program did not come to an end after the first signal.
    removeTemporaries();
    ::_exit(console::ending::bySignal(signal));
  }
  gEndingSignal = signal;
  errno = savedErrno;
}

extern "C" void removeTemporariesAndDie(int signal) {
  removeTemporaries();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

int pendingEndingSignal() { return gEndingSignal; }

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kEndingSignals) sigaddset(&set, s);
  ::pthread_sigmask(SIG_BLOCK, &set, &saved_);
}

EndingSignalsHeld::~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

void setPendingEndingSignal(int signal) { gEndingSignal = signal; }

void noteInheritedSignals() {
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    struct sigaction current {};
    ::sigaction(kEndingSignals[i], nullptr, &current);
    gIgnoredAtStart[i] = current.sa_handler == SIG_IGN;
  }
  gInheritedNoted = true;
}

bool ignoredAtStart(int signal) {
  if (!gInheritedNoted) noteInheritedSignals();
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    if (kEndingSignals[i] == signal) return gIgnoredAtStart[i];
  }
  return false;
}

void catchEndingSignals(OnEndingSignal answer) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  for (int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  // No SA_RESTART: a write that waits on a slow reader comes back with EINTR
  // so that the program can end.
  action.sa_flags = 0;
  action.sa_handler = answer == OnEndingSignal::Note ? noteEndingSignal : removeTemporariesAndDie;
  for (int s : kEndingSignals) {
    if (!ignoredAtStart(s)) ::sigaction(s, &action, nullptr);
  }
}

int rememberTemporary(const char* path) {
  if (std::strlen(path) >= kLongestPath) return -1;
  EndingSignalsHeld held;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gUsed[slot]) continue;
    std::strcpy(gTemporaries[slot], path);
    gUsed[slot] = 1;
    return slot;
  }
  return -1;
}

void forgetTemporary(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  EndingSignalsHeld held;
  gUsed[slot] = 0;
}

void removeTemporaries() {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (gUsed[slot]) ::unlink(gTemporaries[slot]);
  }
}

}  // namespace galilean::platform
