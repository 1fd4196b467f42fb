// Dumps of the screen for scripted runs: the trace of snapshots at every input
// point, the last screen as text.  The last screen as a PNG is the picture
// writer's (platform/png/png.h), which the executable opens only when it
// writes one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/video.h"
#include "platform/output/output_file.h"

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

// The --trace file: written afresh, one snapshot per input point, each
// pushed to the file as it is made; the file takes the place of an older one
// at close() (an OutputFile), so a failed run leaves the older one whole.
// The trace stops before a snapshot would take it past its limit, with a
// last line saying so, which the limit holds too; the run goes on.
class TraceWriter {
 public:
  static constexpr std::uint64_t kDefaultLimitBytes = std::uint64_t{1} << 30;
  // The smallest limit but 0 (none): room for the line that says it was cut.
  static constexpr std::uint64_t kSmallestLimitBytes = 1024;

  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // `limitBytes` 0: no limit.
  bool open(const std::string& path, std::string& error,
            std::uint64_t limitBytes = kDefaultLimitBytes);
  void snapshot(const console::Console& console, console::InputPoint point);
  // Closes the file; false with `error` set when a snapshot could not be written.
  bool close(std::string& error);
  // True once the limit stopped the trace.
  bool cut() const { return cut_; }

 private:
  OutputFile file_;
  std::uint64_t limitBytes_ = 0;
  std::uint64_t writtenBytes_ = 0;
  int count_ = 0;
  bool cut_ = false;
};

// The line that ends a trace stopped by its limit.
std::string traceCutLine(std::uint64_t limitBytes);

// The last screen as text (--screen-text).
bool writeScreenText(const std::string& path, const console::VideoState& video, std::string& error);

}  // namespace galilean::platform
