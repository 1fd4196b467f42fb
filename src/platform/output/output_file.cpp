#include "platform/output/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/output/signals.h"

namespace galilean::platform {

namespace {

// As many links as the kernel follows before it reports ELOOP (Linux's
// MAXSYMLINKS).
constexpr int kMostLinks = 40;

std::string describe(int error) {
  // A FIFO that nobody has open for reading refuses a non-blocking writer.
  if (error == ENXIO) return "nobody reads it (a FIFO without a reader)";
  return std::strerror(error);
}

std::string folderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The number after `prefix` when `path` is the prefix and decimal digits only.
int numberAfter(const std::string& path, std::string_view prefix) {
  if (!path.starts_with(prefix) || path.size() == prefix.size() ||
      path.size() > prefix.size() + 9) {
    return -1;
  }
  int number = 0;
  for (char c : std::string_view(path).substr(prefix.size())) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

// 64-bit FNV-1a, to shorten a name that leaves no room for a temporary suffix.
std::string hashOf(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return hex;
}

// The longest name of one folder entry (NAME_MAX on the file systems Linux has).
constexpr std::size_t kLongestName = 255;

// A temporary name beside `target`, hidden, unique to this process and this
// try, and short enough for any name the target itself may have.
std::string temporaryBeside(const std::string& target, int attempt) {
  const std::string suffix =
      ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand() % 1000000 + attempt);
  std::string name = "." + nameOf(target) + suffix;
  if (name.size() > kLongestName) name = ".galilean-" + hashOf(nameOf(target)) + suffix;
  return folderOf(target) + "/" + name;
}

// Whether `fd` is open for writing.
bool writableDescriptor(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return false;
  return (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
}

}  // namespace

int descriptorOf(const std::string& path) {
  if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  if (path == "/dev/stdin") return STDIN_FILENO;
  for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/", "/proc/thread-self/fd/"}) {
    if (const int fd = numberAfter(path, prefix); fd >= 0) return fd;
  }
  const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
  return numberAfter(path, own);
}

std::string resolveLinks(const std::string& path, int& error) {
  std::string current = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
    // A descriptor of this process is where the write goes, not the file or
    // pipe the link of /proc shows for it.
    if (descriptorOf(current) >= 0) return current;
    struct stat status {};
    if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::string link(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 256), '\0');
    for (;;) {
      const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
      if (n < 0) return current;  // gone meanwhile: the path itself is what a write reaches
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    // A relative link is relative to the folder that holds it.
    current = (!link.empty() && link[0] == '/') ? link : folderOf(current) + "/" + link;
  }
  error = ELOOP;
  return {};
}

namespace {
std::string cannotReplace(int error) {
  return "cannot be replaced, as no new file can be made in its folder (" + describe(error) + ")";
}
}  // namespace

bool checkOutputPath(const std::string& path, std::string& error) {
  int linkError = 0;
  const std::string target = resolveLinks(path, linkError);
  if (target.empty()) {
    error = path + ": " + describe(linkError);
    return false;
  }
  if (const int fd = descriptorOf(target); fd >= 0) {
    if (writableDescriptor(fd)) return true;
    error = path + ": " + describe(EBADF) + " (not open for writing)";
    return false;
  }
  struct stat status {};
  bool replaces = false;
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = path + ": " + describe(EISDIR);
      return false;
    }
    if (!S_ISREG(status.st_mode)) return true;
    if (::access(target.c_str(), W_OK) != 0) {
      error = path + ": " + describe(errno);
      return false;
    }
    replaces = true;
  } else if (errno != ENOENT) {
    error = path + ": " + describe(errno);
    return false;
  }
  if (nameOf(target).size() > kLongestName) {
    error = path + ": " + describe(ENAMETOOLONG);
    return false;
  }
  const std::string folder = folderOf(target);
  struct stat folderStatus {};
  if (::stat(folder.c_str(), &folderStatus) != 0) {
    error = path + ": " + describe(errno);
    return false;
  }
  if (!S_ISDIR(folderStatus.st_mode)) {
    error = path + ": " + describe(ENOTDIR);
    return false;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    error = replaces ? path + ": " + cannotReplace(errno) : path + ": " + describe(errno);
    return false;
  }
  return true;
}

FileIdentity identifyFile(const std::string& path) {
  FileIdentity identity;
  int linkError = 0;
  std::string target = resolveLinks(path, linkError);
  if (target.empty()) target = path;
  struct stat status {};
  if (const int fd = descriptorOf(target); fd >= 0) {
    identity.descriptor = fd;
    if (::fstat(fd, &status) != 0) return identity;
    identity.exists = true;
    identity.holdsData = S_ISREG(status.st_mode);
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  if (::stat(target.c_str(), &status) == 0) {
    identity.exists = true;
    identity.holdsData = S_ISREG(status.st_mode);
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
  }
  // Not there yet: the file it would become, by the canonical path of its
  // folder, so that "a/../b" and "b" are one.
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(
      std::filesystem::absolute(folderOf(target), ignored), ignored);
  identity.absolutePath = (folder / nameOf(target)).lexically_normal().string();
  return identity;
}

bool sameDataFile(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  // Two writers of one descriptor take turns in one stream.
  if (a.descriptor >= 0 && b.descriptor >= 0) return false;
  if (a.exists) return a.holdsData && b.holdsData && a.device == b.device && a.inode == b.inode;
  return a.absolutePath == b.absolutePath;
}

bool writeAll(int fd, std::string_view bytes, int& error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    const int cause = n < 0 ? errno : EIO;
    if (cause != EINTR && cause != EAGAIN) {
      error = cause;
      return false;
    }
    if (pendingEndingSignal() != 0) {
      error = EINTR;
      return false;
    }
    if (cause == EAGAIN) {
      // A FIFO whose reader is behind: wait for room.  poll(2) is never
      // restarted after a handler, so an ending signal comes back here as EINTR.
      struct pollfd room = {fd, POLLOUT, 0};
      ::poll(&room, 1, -1);
    }
  }
  return true;
}

int openForWriting(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0666);
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  error_ = 0;
  int linkError = 0;
  target_ = resolveLinks(path, linkError);
  if (target_.empty()) {
    error = path + ": " + describe(linkError);
    return false;
  }
  if (const int descriptor = descriptorOf(target_); descriptor >= 0) {
    // Standard output, or a descriptor the caller opened: written where it
    // stands (appending after `>>`, into a pipe), never replaced.
    if (!writableDescriptor(descriptor)) {
      error = path + ": " + describe(EBADF) + " (not open for writing)";
      return false;
    }
    fd_ = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) {
      error = path + ": " + describe(errno);
      return false;
    }
    return true;
  }
  struct stat status {};
  const bool exists = ::stat(target_.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    if (S_ISDIR(status.st_mode)) {
      error = path + ": " + describe(EISDIR);
      return false;
    }
    // A FIFO or a device: written in place.
    fd_ = openForWriting(target_, 0);
    if (fd_ < 0) {
      error = path + ": " + describe(errno);
      return false;
    }
    return true;
  }
  if (nameOf(target_).size() > kLongestName) {
    error = path + ": " + describe(ENAMETOOLONG);
    return false;
  }
  if (exists && ::access(target_.c_str(), W_OK) != 0) {
    error = path + ": " + describe(errno);
    return false;
  }
  // A name no one else uses, beside the target so that rename(2) is atomic.
  int cause = 0;
  const EndingSignalsHeld held;  // until the new file is remembered for the handlers
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = temporaryBeside(target_, attempt);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    cause = errno;
    if (fd_ < 0 && cause != EEXIST) break;
  }
  if (fd_ < 0) {
    // A regular file is never written in place: a failure or an interrupt
    // would leave it cut short.
    temp_.clear();
    error = path + ": " + (exists ? cannotReplace(cause) : describe(cause));
    return false;
  }
  slot_ = rememberTemporary(temp_.c_str());
  if (exists) {
    // The new file keeps the owner (where the user may give it) and the
    // permissions of the one it replaces; the owner first, as a change of
    // owner clears the set-user-ID bit.
    if (status.st_uid != ::geteuid() || status.st_gid != ::getegid()) {
      [[maybe_unused]] const int owned = ::fchown(fd_, status.st_uid, status.st_gid);
    }
    ::fchmod(fd_, status.st_mode & 07777);
  }
  return true;
}

bool OutputFile::write(std::string_view bytes) {
  if (fd_ < 0 || error_ != 0) return false;
  int cause = 0;
  if (!writeAll(fd_, bytes, cause)) {
    error_ = cause;
    return false;
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = path_ + ": not open";
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && error_ == 0) error_ = errno;
  if (error_ == 0 && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
  }
  if (error_ != 0) {
    error = path_ + ": " + describe(error_);
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  forgetTemporary(slot_);
  slot_ = -1;
  temp_.clear();
  return error_ == 0;
}

void OutputFile::discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  forgetTemporary(slot_);
  slot_ = -1;
}

}  // namespace galilean::platform
