// Files the program writes on the user's behalf (the dumps and the printer):
// where a path really leads, whether two paths are one file, writes that
// neither block for ever nor leave half a file behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace galilean::platform {

// The path a write to `path` reaches: symbolic links followed to their
// target, which need not exist yet (a dangling link names the file to make).
// Empty with `error` set (an errno value) for a loop of links.
std::string resolveLinks(const std::string& path, int& error);

// The descriptor of this process that `path` names, or -1: 1 for "-" and
// /dev/stdout, 2 for /dev/stderr, N for /dev/fd/N and /proc/self/fd/N.
int descriptorOf(const std::string& path);

// Whether `path` can be written, checked without creating anything: a regular
// file, existing or not, needs a folder that takes a new file (it is
// replaced, see OutputFile), an existing one must be writable too; a
// directory is refused; a descriptor (standard output) must be open for
// writing; FIFOs and devices are taken as they are.
// False with `error` set to "PATH: reason".
bool checkOutputPath(const std::string& path, std::string& error);

// What a path stands for, to tell when two outputs would write one file: the
// device and inode of an existing file, else the absolute path it would be
// made at.  `holdsData` is false for devices and FIFOs, where two writers
// lose nothing that a file would keep.  For a descriptor (standard output),
// the file it is open on.
struct FileIdentity {
  int descriptor = -1;
  bool exists = false;
  bool holdsData = true;
  dev_t device = 0;
  ino_t inode = 0;
  std::string absolutePath;
};
FileIdentity identifyFile(const std::string& path);
// True when writing both would lose the data of one of them.
bool sameDataFile(const FileIdentity& a, const FileIdentity& b);

// Writes all of `bytes` to `fd`.  On a descriptor in non-blocking mode (a
// FIFO) it waits in poll(2) while the reader is slow, but returns false at
// once when an ending signal is pending (`error` EINTR), so that a reader who
// never reads cannot hold up the end of the program.  False with `error` set
// to the errno value of a failed write.
bool writeAll(int fd, std::string_view bytes, int& error);

// Opens `path` for writing without blocking: O_NONBLOCK stays set on a FIFO
// (ENXIO when nobody reads it).  Returns the descriptor or -1 with errno set.
int openForWriting(const std::string& path, int flags);

// A file written whole or not at all: the bytes go to a temporary file in the
// target's folder, renamed over the target by commit(), so a reader never
// sees half a file and a failed write leaves the old file as it was.  The new
// file keeps the old one's permissions (and owner, where allowed); as it is a
// new file, a hard link to the old one keeps the old content.  Through a
// symbolic link the link's target is written.  A target that is not a
// regular file is written in place, never replaced: standard output ("-",
// /dev/stdout, /dev/fd/N, whatever the shell made of it), a FIFO, /dev/null.
// A regular file in a folder where no temporary file can be made is refused
// by open(), never cut short in place.  While the temporary file exists, the
// handlers of the ending signals remove it (see signals.h).
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with `error` set to "PATH: reason".
  bool open(const std::string& path, std::string& error);
  bool isOpen() const { return fd_ >= 0; }
  // False once any write failed; later writes do nothing.
  bool write(std::string_view bytes);
  // Closes and puts the file in place; false with `error` set to "PATH:
  // reason" when any write failed (the temporary file is then removed).
  bool commit(std::string& error);
  // Closes and removes the temporary file; the target is left as it was.
  void discard() noexcept;
  // The temporary file being written, empty when writing in place (for a
  // signal handler that must remove it).
  const std::string& temporaryPath() const { return temp_; }

 private:
  std::string path_;    // as the user gave it, for messages
  std::string target_;  // where the file ends up
  std::string temp_;    // empty when writing in place
  int fd_ = -1;
  int slot_ = -1;  // in the table of temporaries the signal handlers remove
  int error_ = 0;  // errno of the first failed write
};

}  // namespace galilean::platform
