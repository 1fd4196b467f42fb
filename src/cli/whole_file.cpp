#include "cli/whole_file.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>

namespace galilean::cli {

namespace {

// The temporary file the signal handler removes: a plain buffer, since a
// handler may touch nothing else.
char gTemporaryForSignal[4096];

extern "C" void removeTemporaryAndExit(int signal) {
  if (gTemporaryForSignal[0] != '\0') ::unlink(gTemporaryForSignal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void guardAgainstSignals(const std::string& temporary) {
  if (temporary.empty()) return;
  std::snprintf(gTemporaryForSignal, sizeof gTemporaryForSignal, "%s", temporary.c_str());
  for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, removeTemporaryAndExit);
}

void forgetForSignals() { gTemporaryForSignal[0] = '\0'; }

}  // namespace

WholeFile::Buffer::Buffer(platform::OutputFile& file) : file_(file) {
  setp(block_.data(), block_.data() + block_.size());
}

bool WholeFile::Buffer::drain() {
  const std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(block_.data(), block_.data() + block_.size());
  return bytes.empty() || file_.write(bytes);
}

WholeFile::Buffer::int_type WholeFile::Buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

WholeFile::WholeFile(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw BadInput{"cannot write '" + path + "': it is a folder"};
  }
  if (std::string error; !file_.open(path, error)) throw BadInput{"cannot write " + error};
  guardAgainstSignals(file_.temporaryPath());
}

WholeFile::~WholeFile() {
  forgetForSignals();
  file_.discard();
}

bool WholeFile::commit(std::string& error) {
  stream_.flush();
  forgetForSignals();
  if (!file_.commit(error)) {
    error = "cannot write " + error;
    return false;
  }
  return true;
}

}  // namespace galilean::cli
