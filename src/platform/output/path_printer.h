// The printer of the interactive program as a file, a FIFO or standard output.
#pragma once

#include <string>
#include <string_view>

#include "console/printer.h"

namespace galilean::platform {

// Opened for appending at the first printed byte; "-" is standard output.
// Failures map to the PC's printer errors: a path that cannot be opened is
// "Device unavailable", a FIFO that nobody reads "Device timeout", a full
// disk or the file-size limit "Out of paper", any other write error "Device
// fault".  A FIFO is never waited for at opening; while its reader is slow the
// printer waits, but an ending signal (see signals.h) ends the wait and the
// program with ProgramExit{bySignal(signal)}.
class PathPrinter final : public console::PrinterPort {
 public:
  explicit PathPrinter(std::string path);
  ~PathPrinter() override;
  PathPrinter(const PathPrinter&) = delete;
  PathPrinter& operator=(const PathPrinter&) = delete;

  void write(std::string_view bytes) override;
  void flush() override;
  // Sends what is left and closes, without throwing (for exit paths); false
  // when bytes could not be written for a reason other than an ending signal.
  bool close() noexcept;
  const std::string& path() const { return path_; }

 private:
  // Bytes are gathered up to this many before they go out (and at every flush).
  static constexpr std::size_t kBufferBytes = 4096;

  void open();
  void send();
  [[noreturn]] void fail(std::string message);

  std::string path_;
  int fd_ = -1;
  std::string buffer_;
  bool failed_ = false;
  std::string failure_;  // the error reported, repeated on any later use
  int interruptedBy_ = 0;
};

}  // namespace galilean::platform
