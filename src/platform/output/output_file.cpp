#include "platform/output/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::string resolveLinks(const std::string& path, int& error) {
  std::string current = path;
  for (int hops = 0; hops <= kMostLinks; ++hops) {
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

bool checkOutputPath(const std::string& path, std::string& error) {
  int linkError = 0;
  const std::string target = resolveLinks(path, linkError);
  if (target.empty()) {
    error = path + ": " + describe(linkError);
    return false;
  }
  struct stat status {};
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) {
      error = path + ": " + describe(EISDIR);
      return false;
    }
    if (S_ISREG(status.st_mode) && ::access(target.c_str(), W_OK) != 0) {
      error = path + ": " + describe(errno);
      return false;
    }
    return true;
  }
  if (errno != ENOENT) {
    error = path + ": " + describe(errno);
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
    error = path + ": " + describe(errno);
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
  struct stat status {};
  const bool exists = ::stat(target_.c_str(), &status) == 0;
  if (!exists || S_ISREG(status.st_mode)) {
    // A name no one else uses, beside the target so that rename(2) is atomic.
    const std::string stem =
        folderOf(target_) + "/." + nameOf(target_) + ".tmp-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      temp_ = stem + std::to_string(std::rand() % 1000000);
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ >= 0) {
      // The new file keeps the permissions of the one it replaces.
      if (exists) ::fchmod(fd_, status.st_mode & 07777);
      return true;
    }
    temp_.clear();
  }
  // In place: a FIFO, a device, or a folder that takes no new file.
  fd_ = openForWriting(target_, exists && S_ISREG(status.st_mode) ? O_TRUNC : 0);
  if (fd_ < 0) {
    error = path + ": " + describe(errno);
    return false;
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
    temp_.clear();
    return false;
  }
  temp_.clear();
  return true;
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
}

}  // namespace galilean::platform
