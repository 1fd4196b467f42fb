// The 25-row text grid with its cursor: screen modes and colours, writing
// characters (rasterised with the 8x8 font in the graphics modes), line ends
// and the scrolling of rows 1-24, the fit rule and tabs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "console/video_memory.h"

namespace galilean::console {

class TextGrid {
 public:
  static constexpr int kWindowRows = 24;  // rows 1-24 scroll; row 25 stands outside

  TextGrid();

  // The video memory the grid writes, which the pixel plane shares.
  VideoMemory& memory() { return memory_; }
  const VideoMemory& memory() const { return memory_; }

  void setTextMode(int columns);                      // 40 or 80
  void setGraphicsMode(int width);                    // 320 (burst kept) or 640
  void setGraphicsMode(int width, bool colourBurst);  // 320 with a burst setting
  void setColours(int first, int second);             // text: fg, bg; 320: bg, palette
  void setColours(int foreground, int background, int border);
  void clearScreen();
  void moveCursor(int row, int column) {
    memory_.video.cursorRow = std::clamp(row, 1, kTextRows);
    memory_.video.cursorColumn = std::clamp(column, 1, memory_.video.columns());
    memory_.changed();
  }
  void clearCell(int row, int column);

  // An item under the fit rule (a new line first when it does not fit behind
  // what the row holds), wrapping at the row's end.
  void writeItem(std::string_view item);
  // Characters as they come, wrapping at the row's end.
  void writeWrapped(std::string_view text);
  void tabTo(int column);
  // The line end: the next row, the window scrolled up from row 24.
  void endLine();
  // The scrolls of the window so far, so an echo can be found again.
  std::uint64_t scrolls() const { return scrolls_; }

  // For the line rules and the line editor.
  int row() const { return memory_.video.cursorRow; }
  int column() const { return memory_.video.cursorColumn; }
  int width() const { return memory_.video.columns(); }
  void put(std::string_view run);  // at the cursor; fits in the row

 private:
  // A member rather than a reference: the hot loop of put then reaches it
  // without loading a pointer again after every byte it stores.
  VideoMemory memory_;
  // The text attribute of the text modes (foreground 0-15, background 0-7).
  int foreground_ = 7;
  int background_ = 0;
  std::uint64_t scrolls_ = 0;

  void resetMode(ScreenMode mode);
  void scrollWindow();
};

}  // namespace galilean::console
