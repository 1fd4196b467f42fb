/*
 * Turns the emulated screen into UTF-8 text, saved either as a single file or as a running trace.
 * Both routes build on screenText, which joins the rows made by screenLines; the trace puts a
 * header line before each screen. A TraceWriter must be opened before its snapshots have any
 * effect, and from then on its byte count and cut flag decide whether the next one goes in. Both
 * routes finish through OutputFile's commit, whose result tells the caller whether the output
 * succeeded.
 */
#include "platform/dumps/dumps.h"

#include "platform/text/codepage.h"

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
      // A byte length, not a column count: a glyph may take several UTF-8 bytes, and cutting right
      // after a whole glyph never splits one. A row of blanks keeps 0 bytes and becomes an empty
      // line.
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

std::string traceCutLine(std::uint64_t limitBytes) {
  return "=== cut: the trace reached its limit of " + std::to_string(limitBytes) +
         " bytes (--trace-limit)\n";
}

bool TraceWriter::open(const std::string& path, std::string& error, std::uint64_t limitBytes) {
  limitBytes_ = limitBytes;
  writtenBytes_ = 0;
  count_ = 0;
  cut_ = false;
  return file_.open(path, error);
}

void TraceWriter::snapshot(const console::Console& console, InputPoint point) {
  // Once cut, even a snapshot small enough to fit is dropped, so the line about the cut stays the
  // last one.
  if (!file_.isOpen() || cut_) return;
  const VideoState& video = console.video();
  // The number is count_ + 1 because count_ moves only when the snapshot is accepted; numbering
  // starts at 1.
  const std::string text =
      snapshotHeader(count_ + 1, video, console.beepCount(), point) + '\n' + screenText(video);
  // The line that says the trace was cut counts in the limit too.
  if (limitBytes_ > 0 &&
      writtenBytes_ + text.size() + traceCutLine(limitBytes_).size() > limitBytes_) {
    // Each accepted snapshot left room for this line. With a limit of 1024 the line takes 67
    // bytes, so snapshots may fill at most 957.
    cut_ = true;
    file_.write(traceCutLine(limitBytes_));
    return;
  }
  ++count_;
  writtenBytes_ += text.size();
  file_.write(text);
}

bool TraceWriter::close(std::string& error) {
  // Closing a trace that is not open counts as success and leaves `error` untouched.
  if (!file_.isOpen()) return true;
  return file_.commit(error);
}

bool writeScreenText(const std::string& path, const VideoState& video, std::string& error) {
  OutputFile file;
  if (!file.open(path, error)) return false;
  file.write(screenText(video));
  return file.commit(error);
}

}  // namespace galilean::platform
