// Where the printer's bytes go.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace galilean::console {

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Sends bytes to the printer.  Throws PrinterFailure when they cannot be taken.
  virtual void write(std::string_view bytes) = 0;
  // Pushes everything sent so far out of any buffer (called at every line end
  // and at exit).  Throws PrinterFailure when that fails.
  virtual void flush() = 0;
};

// The printer as a file: opened for appending at the first byte, "-" is
// standard output.  Failures map to the PC's printer errors: a path that
// cannot be opened is "Device unavailable", a full disk "Out of paper", any
// other write error "Device fault".
class FilePrinter final : public PrinterPort {
 public:
  explicit FilePrinter(std::string path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  void write(std::string_view bytes) override;
  void flush() override;
  // Flushes and closes without throwing (for exit paths); returns false when
  // bytes could not be written.
  bool close() noexcept;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::string failure_;  // the error reported, repeated on any later use
  [[noreturn]] void fail(std::string message);
};

// Keeps the bytes in memory (tests).
class MemoryPrinter final : public PrinterPort {
 public:
  void write(std::string_view bytes) override { bytes_.append(bytes); }
  void flush() override {}
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace galilean::console
