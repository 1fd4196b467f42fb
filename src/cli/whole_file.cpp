/*
 * Collects stream output in a 65536-byte block and passes it on to an OutputFile, which the
 * constructor opens and commit() puts in place.
 */
#include "cli/whole_file.h"

#include <filesystem>

#include "platform/output/signals.h"

namespace galilean::cli {

WholeFile::Buffer::Buffer(platform::OutputFile& file) : file_(file) {
  setp(block_.data(), block_.data() + block_.size());
}

bool WholeFile::Buffer::drain() {
  const std::string_view bytes(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // Resetting the pointers leaves the bytes in block_, so `bytes` stays valid for the write below.
  setp(block_.data(), block_.data() + block_.size());
  return bytes.empty() || file_.write(bytes);
}

WholeFile::Buffer::int_type WholeFile::Buffer::overflow(int_type c) {
  if (!drain()) return traits_type::eof();
  // The drained block has room again, so the character that did not fit becomes its first byte.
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
  // The temporary file goes with the program if a signal ends it.
  platform::catchEndingSignals(platform::OnEndingSignal::RemoveTemporariesAndDie);
  if (std::string error; !file_.open(path, error)) throw BadInput{"cannot write " + error};
}

WholeFile::~WholeFile() { file_.discard(); }

bool WholeFile::commit(std::string& error) {
  // Without this the last, partly filled block would be missing from the file.
  stream_.flush();
  if (!file_.commit(error)) {
    error = "cannot write " + error;
    return false;
  }
  return true;
}

}  // namespace galilean::cli
