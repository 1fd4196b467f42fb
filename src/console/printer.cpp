// The printer as a file or standard output.
#include "console/printer.h"

#include <cerrno>
#include <utility>

#include "console/frontend.h"

namespace galilean::console {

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

// Opens nothing yet: the file is opened by the first write that has bytes, so a run that prints
// nothing creates none.
FilePrinter::FilePrinter(std::string path) : path_(std::move(path)) {}

// The result of close() is lost here; a caller who needs it must call close() before.
FilePrinter::~FilePrinter() { close(); }

// The failure is remembered, so later writes and flushes throw the same message without touching
// the file.
void FilePrinter::fail(std::string message) {
  failed_ = true;
  failure_ = std::move(message);
  throw PrinterFailure(failure_);
}

void FilePrinter::write(std::string_view bytes) {
  if (failed_) throw PrinterFailure(failure_);
  if (bytes.empty()) return;
  if (file_ == nullptr) {
    if (path_ == "-") {
      file_ = stdout;
    } else {
      file_ = std::fopen(path_.c_str(), "ab");
      if (file_ == nullptr) fail("Device unavailable");
    }
  }
  // Cleared so that a failure that sets no errno is not reported under an older error's name.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    fail(writeFailure(errno));
  }
}

void FilePrinter::flush() {
  if (failed_) throw PrinterFailure(failure_);
  if (file_ == nullptr) return;
  errno = 0;
  if (std::fflush(file_) != 0) {
    fail(writeFailure(errno));
  }
}

bool FilePrinter::close() noexcept {
  bool ok = !failed_;
  if (file_ == nullptr) return ok;
  // The flush stands before "&& ok" so that it runs even after an earlier failure.
  ok = std::fflush(file_) == 0 && ok;
  if (file_ != stdout) ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

}  // namespace galilean::console
