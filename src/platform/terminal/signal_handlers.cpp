#include "platform/terminal/signal_handlers.h"

#include <curses.h>
#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/ending.h"
#include "platform/output/signals.h"

namespace galilean::platform::terminal {

volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gActive = 0;
struct termios gSavedModes {};

namespace {

int gWakeWrite = -1;  // self-pipe, written by the handlers
// Terminal strings that undo curses' screen (leave the alternate screen, show
// the cursor, plain attributes), for the handler's last-resort restore.
char gUndoScreen[256];
std::size_t gUndoScreenLength = 0;

void wake(char why) {
  if (gWakeWrite >= 0) {
    [[maybe_unused]] const auto n = ::write(gWakeWrite, &why, 1);
  }
}

extern "C" void onEndingSignal(int signal) {
  const int savedErrno = errno;
  if (pendingEndingSignal() != 0 && gActive) {
    // The program did not come back to the front end after the first signal.
    removeTemporaries();
    ::tcsetattr(STDIN_FILENO, TCSANOW, &gSavedModes);
    if (gUndoScreenLength > 0) {
      [[maybe_unused]] const auto n = ::write(STDOUT_FILENO, gUndoScreen, gUndoScreenLength);
    }
    ::_exit(console::ending::bySignal(signal));
  }
  setPendingEndingSignal(signal);
  wake('s');
  errno = savedErrno;
}

extern "C" void onResize(int) {
  const int savedErrno = errno;
  gResized = 1;
  wake('w');
  errno = savedErrno;
}

bool isUsableString(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }

}  // namespace

void forgetUndo() { gUndoScreenLength = 0; }

void appendUndo(const char* capability) {
  char* s = ::tigetstr(const_cast<char*>(capability));
  if (!isUsableString(s)) return;
  const std::size_t n = std::strlen(s);
  if (gUndoScreenLength + n > sizeof gUndoScreen) return;
  std::memcpy(gUndoScreen + gUndoScreenLength, s, n);
  gUndoScreenLength += n;
}

UniqueFd::~UniqueFd() {
  if (fd_ >= 0) ::close(fd_);
}

bool WakePipe::open(std::optional<WakePipe>& into, std::string& error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    error = std::string("cannot create a pipe: ") + std::strerror(errno);
    return false;
  }
  for (int fd : fds) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  into.emplace(fds[0], fds[1]);
  return true;
}

WakePipe::WakePipe(int readEnd, int writeEnd) : read_(readEnd), write_(writeEnd) {
  gWakeWrite = write_.get();
}

WakePipe::~WakePipe() {
  if (gWakeWrite == write_.get()) gWakeWrite = -1;
}

SignalHandlers::SignalHandlers() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    ::sigaction(kHandled[i], nullptr, &previous_[i]);
  }
}

SignalHandlers::~SignalHandlers() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    ::sigaction(kHandled[i], &previous_[i], nullptr);
  }
}

void SignalHandlers::install() {
  // SA_RESTART: a signal that only sets a flag must not make a write or an
  // open elsewhere fail with EINTR (a resize during a write to the printer).
  struct sigaction action {};
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : kHandled) sigaddset(&action.sa_mask, s);
  for (int s : kHandled) {
    if (ignoredAtStart(s)) continue;  // nohup: left ignored
    action.sa_handler = s == SIGWINCH ? onResize : onEndingSignal;
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace galilean::platform::terminal
