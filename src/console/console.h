// The Console: the emulated PC as the program sees it, made of its parts (the
// text grid, the pixel plane, the line editor, the printer, number
// formatting) and the keyboard's type-ahead buffer, the clock and the bell,
// reached through a Frontend.  Rows and columns are 1-based, pixels 0-based
// from the top left.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/frontend.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/line_printer.h"
#include "console/numbers.h"
#include "console/pixel_plane.h"
#include "console/printer.h"
#include "console/text_grid.h"
#include "console/video.h"
#include "console/video_memory.h"

namespace galilean::console {

// The input points the trace records.
enum class InputPoint { Prompt, KeyWait, Poll, End };

class Console {
 public:
  Console(Frontend& frontend, PrinterPort& printer);

  // --- mode and screen -------------------------------------------------
  void setTextMode(int columns) { text_.setTextMode(columns); }
  void setGraphicsMode(int width) { text_.setGraphicsMode(width); }
  void setGraphicsMode(int width, bool colourBurst) { text_.setGraphicsMode(width, colourBurst); }
  void setColours(int first, int second) { text_.setColours(first, second); }
  void setColours(int foreground, int background, int border) {
    text_.setColours(foreground, background, border);
  }
  void clearScreen() { text_.clearScreen(); }
  void moveCursor(int row, int column) { text_.moveCursor(row, column); }

  // --- text on the screen ------------------------------------------------
  void printText(std::string_view text) { text_.writeItem(text); }
  void printLine(std::string_view text = {}) {
    text_.writeItem(text);
    text_.endLine();
  }
  void printNumber(double value) { text_.writeItem(formatNumber(value) + ' '); }
  // The number in the picture, as it stands (no fit rule: the caller's cursor
  // position places it), and the line end.
  void printFormatted(std::string_view picture, double value);
  void tabTo(int column) { text_.tabTo(column); }

  // --- the printer ---------------------------------------------------------
  LinePrinter& printer() { return printer_; }
  void flushPrinter() { printer_.flush(); }

  // --- keyboard, clock, bell ---------------------------------------------
  std::vector<FieldValue> askLine(std::string_view prompt, bool questionMark,
                                  std::span<const FieldKind> fields);
  // Non-blocking poll: empty when no key waits; one character; or code 0 and
  // the scan code for a key without a character.
  std::string readKey();
  // A blocking wait for a key (the program's "call readKey until it gives a
  // key"), leaving the processor idle; returns the key as readKey gives it.
  std::string waitKey();
  void flushTypeAhead();
  void beep();
  int clockSeconds();
  // Leaves the processor idle until shortly after the clock's next whole
  // second: what a loop that polls clockSeconds calls between its polls.
  void idleUntilNextSecond();

  // --- graphics (silently clipped at the screen's edge) -------------------
  void plotPoint(int x, int y, int colour) { pixels_.plotPoint(x, y, colour); }
  void plotForeground(int x, int y) { pixels_.plotPoint(x, y, text_.memory().foregroundColour()); }
  void plotBackground(int x, int y) { pixels_.plotPoint(x, y, 0); }
  int readPoint(int x, int y) const { return pixels_.readPoint(x, y); }
  void drawLine(int x1, int y1, int x2, int y2, std::optional<int> colour = std::nullopt) {
    pixels_.drawLine(x1, y1, x2, y2, colour);
  }
  void drawCircle(int x, int y, double radius, std::optional<int> colour = std::nullopt) {
    pixels_.drawCircle(x, y, radius, colour);
  }
  void fillArea(int x, int y, std::optional<int> paint = std::nullopt,
                std::optional<int> border = std::nullopt) {
    pixels_.fillArea(x, y, paint, border);
  }
  Image saveImage(int x1, int y1, int x2, int y2) const {
    return pixels_.saveImage(x1, y1, x2, y2);
  }
  void putImage(int x, int y, const Image& image) { pixels_.putImage(x, y, image); }

  // --- for front ends, dumps and tests ------------------------------------
  const VideoState& video() const { return text_.memory().video; }
  int beepCount() const { return beeps_; }
  // Called at every input point after the screen is up to date (the trace).
  void setInputObserver(std::function<void(InputPoint)> observer) {
    observer_ = std::move(observer);
  }
  void notifyEnd();  // the program's end: the last trace snapshot
  // The report of a printer failure that ends the run: `text` on a line of
  // its own on the screen.
  void showFailure(std::string_view text) {
    if (text_.column() != 1) printLine();
    printLine(text);
  }

  static constexpr std::size_t kMaxLineLength = LineEditor::kMaxLineLength;

 private:
  Frontend& frontend_;
  TextGrid text_;
  PixelPlane pixels_;
  LineEditor editor_;
  LinePrinter printer_;
  KeyBuffer keys_;
  int beeps_ = 0;
  std::function<void(InputPoint)> observer_;

  // The screen shown, then the observer told: an input point.
  void reachInputPoint(InputPoint point, bool beforeWait);
  Key takeKey();
};

}  // namespace galilean::console
