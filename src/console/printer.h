// Where the printer's bytes go: the platform's file or standard output
// (platform/output/path_printer.h), or memory.
#pragma once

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
