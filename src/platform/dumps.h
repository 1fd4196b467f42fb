// Dumps of the screen for scripted runs: the trace of snapshots at every input
// point, the last screen as text, the last screen as a PNG.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/video.h"

namespace galilean::platform {

// "text40", "text80", "gfx320" or "gfx640".
std::string_view modeName(console::ScreenMode mode);
// "prompt", "key-wait", "poll" or "end".
std::string_view inputPointName(console::InputPoint point);

// The 25 rows of the text cells as UTF-8, trailing blanks removed.  In the
// graphics modes a cell shows the character the program last wrote there, or
// a blank when it wrote none since the cell was cleared.
std::vector<std::string> screenLines(const console::VideoState& video);

// The 25 rows, each ended by a line feed.
std::string screenText(const console::VideoState& video);

// `=== N <mode> cursor R,C beeps B <what>`
std::string snapshotHeader(int number, const console::VideoState& video, int beeps,
                           console::InputPoint point);

// The --trace file: created afresh at open, one snapshot per input point,
// flushed after each so that nothing is lost if the program is stopped.
class TraceWriter {
 public:
  TraceWriter() = default;
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  bool open(const std::string& path, std::string& error);
  void snapshot(const console::Console& console, console::InputPoint point);
  // Closes the file; false with `error` set when a snapshot could not be written.
  bool close(std::string& error);
  int snapshots() const { return count_; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
  int count_ = 0;
  bool failed_ = false;
};

// The last screen as text (--screen-text) and as a PNG (--screenshot).
bool writeScreenText(const std::string& path, const console::VideoState& video, std::string& error);
bool writeScreenshot(const std::string& path, const console::VideoState& video, std::string& error);

}  // namespace galilean::platform
