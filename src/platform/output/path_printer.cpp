/*
 * Gathers printed bytes in a buffer and passes them to the descriptor through writeAll, opening it
 * on the first non-empty write. A failed open or send is remembered, and so is an ending signal
 * that cuts a send short, so later calls to write and flush throw the same thing again before they
 * touch the descriptor. close, also run by the destructor, reports by its result instead of
 * throwing.
 */
#include "platform/output/path_printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "console/frontend.h"
#include "platform/output/output_file.h"
#include "platform/output/signals.h"

namespace galilean::platform {

namespace {

// The PC's printer error for a failed write.
const char* writeFailure(int error) {
  switch (error) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return "Out of paper";
    case ETIMEDOUT:
    case EAGAIN:
      return "Device timeout";
    default:
      return "Device fault";
  }
}

}  // namespace

PathPrinter::PathPrinter(std::string path) : path_(std::move(path)) {}

PathPrinter::~PathPrinter() { close(); }

void PathPrinter::fail(std::string message) {
  failed_ = true;
  failure_ = std::move(message);
  throw console::PrinterFailure(failure_);
}

void PathPrinter::open() {
  if (path_ == "-") {
    fd_ = STDOUT_FILENO;
    return;
  }
  fd_ = openForWriting(path_, O_APPEND | O_CREAT);
  if (fd_ < 0) fail(errno == ENXIO ? "Device timeout" : "Device unavailable");
}

void PathPrinter::send() {
  if (buffer_.empty()) return;
  int error = 0;
  const bool sent = writeAll(fd_, buffer_, error);
  // Emptied even when the write failed: part of the bytes may already have gone out, and sending
  // them again would print them twice.
  buffer_.clear();
  if (sent) return;
  // EINTR with no ending signal pending falls through and is reported as "Device fault".
  if (error == EINTR && pendingEndingSignal() != 0) {
    interruptedBy_ = pendingEndingSignal();
    throw console::ProgramExit{console::ending::bySignal(interruptedBy_)};
  }
  fail(writeFailure(error));
}

void PathPrinter::write(std::string_view bytes) {
  if (failed_) throw console::PrinterFailure(failure_);
  if (interruptedBy_ != 0) throw console::ProgramExit{console::ending::bySignal(interruptedBy_)};
  if (bytes.empty()) return;
  if (fd_ < 0) open();
  buffer_.append(bytes);
  // The buffer may pass the limit: 4000 bytes held plus 200 new ones go out as one send of 4200.
  if (buffer_.size() >= kBufferBytes) send();
}

void PathPrinter::flush() {
  if (failed_) throw console::PrinterFailure(failure_);
  if (interruptedBy_ != 0) throw console::ProgramExit{console::ending::bySignal(interruptedBy_)};
  if (fd_ < 0) return;
  send();
}

bool PathPrinter::close() noexcept {
  bool ok = !failed_;
  if (fd_ < 0) return ok;
  if (ok && interruptedBy_ == 0 && !buffer_.empty()) {
    int error = 0;
    if (!writeAll(fd_, buffer_, error)) ok = error == EINTR && pendingEndingSignal() != 0;
  }
  buffer_.clear();
  // Standard output is shared by the whole process, so it stays open. EINTR from close is not
  // counted as lost output.
  if (fd_ != STDOUT_FILENO && ::close(fd_) != 0 && errno != EINTR) ok = false;
  fd_ = -1;
  return ok;
}

}  // namespace galilean::platform
