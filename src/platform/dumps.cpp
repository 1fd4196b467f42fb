/*
 * Turns the screen's state into text or a picture and writes it to disk. screenLines converts the
 * cells to UTF-8 rows and screenText joins them; the trace and the single text dump both write
 * that text, the trace with a numbered header before each screen. A TraceWriter is opened, given
 * its snapshots and then closed, and a failed write along the way is remembered until close
 * reports it.
 */
#include "platform/dumps.h"

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/png.h"
#include "platform/renderer.h"

namespace galilean::platform {

using console::InputPoint;
using console::ScreenMode;
using console::VideoState;

std::string_view modeName(ScreenMode mode) {
  switch (mode) {
    case ScreenMode::Text40:
      return "text40";
    case ScreenMode::Text80:
      return "text80";
    case ScreenMode::Graphics320:
      return "gfx320";
    case ScreenMode::Graphics640:
      return "gfx640";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

std::string_view inputPointName(InputPoint point) {
  switch (point) {
    case InputPoint::Prompt:
      return "prompt";
    case InputPoint::KeyWait:
      return "key-wait";
    case InputPoint::Poll:
      return "poll";
    case InputPoint::End:
      return "end";
  }
  return "?";
}

std::vector<std::string> screenLines(const VideoState& video) {
  std::vector<std::string> lines;
  lines.reserve(console::kTextRows);
  const int columns = video.columns();
  for (int row = 1; row <= console::kTextRows; ++row) {
    std::string line;
    std::size_t kept = 0;  // length of `line` up to its last non-blank
    for (int column = 1; column <= columns; ++column) {
      const console::TextCell& cell = video.cell(row, column);
      const std::uint8_t code = (!video.isGraphics() || cell.written) ? cell.character : ' ';
      const std::string_view glyph = cp437ToUtf8(code);
      line.append(glyph);
      // Lengths are in bytes, not columns, because a glyph can take several: "A", a blank, a
      // two-byte glyph and a blank make 5 bytes, of which 4 are kept.
      if (glyph != " ") kept = line.size();
    }
    line.resize(kept);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string screenText(const VideoState& video) {
  std::string text;
  for (const std::string& line : screenLines(video)) {
    text += line;
    text += '\n';
  }
  return text;
}

std::string snapshotHeader(int number, const VideoState& video, int beeps, InputPoint point) {
  std::string header = "=== " + std::to_string(number) + ' ';
  header += modeName(video.mode);
  header += " cursor " + std::to_string(video.cursorRow) + ',' +
            std::to_string(video.cursorColumn) + " beeps " + std::to_string(beeps) + ' ';
  header += inputPointName(point);
  return header;
}

TraceWriter::~TraceWriter() {
  // Closes a file left open, with no way to report an error; call close to learn of one.
  if (file_) std::fclose(file_);
}

bool TraceWriter::open(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  path_ = path;
  return true;
}

void TraceWriter::snapshot(const console::Console& console, InputPoint point) {
  // After a failure nothing more is written or counted, so the trace has no later snapshots
  // following a damaged one.
  if (!file_ || failed_) return;
  const VideoState& video = console.video();
  const std::string text =
      snapshotHeader(++count_, video, console.beepCount(), point) + '\n' + screenText(video);
  // A full fwrite may only have reached the buffer; the flush brings a write error out at this
  // snapshot.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    failed_ = true;
  }
}

bool TraceWriter::close(std::string& error) {
  if (!file_) return true;
  const bool closed = std::fclose(file_) == 0;
  // The stream is gone even when fclose fails, so the pointer is cleared at once to keep the
  // destructor from closing it again.
  file_ = nullptr;
  // fclose can succeed after an earlier write failed, so both are checked.
  if (failed_ || !closed) {
    error = path_ + ": the trace could not be written completely";
    return false;
  }
  return true;
}

bool writeScreenText(const std::string& path, const VideoState& video, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const std::string text = screenText(video);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closed whether or not the write succeeded, and its result counts because buffered text may
  // only be written out here.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool writeScreenshot(const std::string& path, const VideoState& video, std::string& error) {
  return writePng(path, render(video), error);
}

}  // namespace galilean::platform
