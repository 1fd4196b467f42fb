// What the observer's commands share: a bad input reported as one line, and
// an output file that appears only once it is complete.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

#include "cli/exit_status.h"
#include "platform/output/output_file.h"

namespace galilean::cli {

// A bad command line found after parsing: reported through usageError().
struct BadInput {
  std::string message;
  // A fault of the settings file, not of the command line: one line, no
  // pointer to the help.
  bool inSettings = false;
};

// A table or picture written whole or not at all, as the interactive
// program's dumps are (platform::OutputFile): under a temporary name in the
// target's folder, renamed over it once complete, so that a failed or
// interrupted run leaves no partial file behind; through a symbolic link its
// target is written; standard output (/dev/stdout, /dev/fd/N), a FIFO or a
// device (/dev/null) is written in place, never replaced.  While the
// temporary file exists, SIGINT, SIGTERM and SIGHUP (those not ignored, as
// under nohup) remove it before the program ends by the signal.
class WholeFile {
 public:
  // Throws BadInput when the file cannot be made (a missing folder, a folder
  // given as the file, no permission).
  explicit WholeFile(const std::string& path);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  std::ostream& stream() { return stream_; }
  // Puts the file in place; false with `error` set (and nothing left behind)
  // when it could not be written whole.
  bool commit(std::string& error);

 private:
  // Passes the stream's bytes to the file in blocks.
  class Buffer final : public std::streambuf {
   public:
    explicit Buffer(platform::OutputFile& file);
    bool drain();

   protected:
    int_type overflow(int_type c) override;
    int sync() override { return drain() ? 0 : -1; }

   private:
    platform::OutputFile& file_;
    std::array<char, 65536> block_{};
  };

  platform::OutputFile file_;
  Buffer buffer_{file_};
  std::ostream stream_{&buffer_};
};

}  // namespace galilean::cli
