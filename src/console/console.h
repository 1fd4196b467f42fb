// The Console: the emulated PC as the program sees it.  Screen modes, the text
// grid with its cursor and scrolling, the pixel plane, the printer, the
// keyboard's type-ahead buffer, the line editor of askLine, the clock and the
// bell.  Rows and columns are 1-based, pixels 0-based from the top left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/frontend.h"
#include "console/keys.h"
#include "console/printer.h"
#include "console/video.h"

namespace galilean::console {

// A saved rectangle of pixels (colour numbers, row-major).
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;
};

enum class FieldKind { Text, Integer16, Double };

// The fields of a question answered with one text (or none): a key, a letter.
inline constexpr std::array<FieldKind, 1> kOneText{FieldKind::Text};

// One value read by askLine: `text` for a text field, `number` for a numeric
// field (an Integer16 field holds a whole number from -32768 to 32767).
struct FieldValue {
  std::string text;
  double number = 0;
};

// The input points the trace records.
enum class InputPoint { Prompt, KeyWait, Poll, End };

class Console {
 public:
  Console(Frontend& frontend, PrinterPort& printer);

  // --- mode and screen -------------------------------------------------
  void setTextMode(int columns);                      // 40 or 80
  void setGraphicsMode(int width);                    // 320 (burst kept) or 640
  void setGraphicsMode(int width, bool colourBurst);  // 320 with a burst setting
  void setColours(int first, int second);             // text: fg, bg; 320: bg, palette
  void setColours(int foreground, int background, int border);
  void clearScreen();
  void moveCursor(int row, int column);

  // --- text output (screen, or printer while toPrinter is in force) -----
  void printText(std::string_view text);
  void printLine(std::string_view text = {});
  void printNumber(double value);
  void printFormatted(std::string_view picture, double value);
  void tabTo(int column);
  void toPrinter();
  static std::string formatNumber(double value);
  // The text printFormatted writes (without its line end).
  static std::string formatPicture(std::string_view picture, double value);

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
  void plotPoint(int x, int y, int colour);
  void plotForeground(int x, int y);
  void plotBackground(int x, int y);
  int readPoint(int x, int y) const;
  void drawLine(int x1, int y1, int x2, int y2, std::optional<int> colour = std::nullopt);
  void drawCircle(int x, int y, double radius, std::optional<int> colour = std::nullopt);
  void fillArea(int x, int y, std::optional<int> paint = std::nullopt,
                std::optional<int> border = std::nullopt);
  Image saveImage(int x1, int y1, int x2, int y2) const;
  void putImage(int x, int y, const Image& image);  // the action copy

  // --- for front ends, dumps and tests ------------------------------------
  const VideoState& video() const { return video_; }
  int beepCount() const { return beeps_; }
  bool printerRouted() const { return toPrinter_; }
  int printerColumn() const { return printerColumn_; }
  // Called at every input point after the screen is up to date (the trace).
  void setInputObserver(std::function<void(InputPoint)> observer) {
    observer_ = std::move(observer);
  }
  void notifyEnd();  // the program's end: the last trace snapshot
  void flushPrinter();
  // The report of a printer failure that ends the run: ends any routing to
  // the printer and writes `text` on a line of its own on the screen.
  void showFailure(std::string_view text) {
    toPrinter_ = false;
    if (video_.cursorColumn != 1) printLine();
    printLine(text);
  }
  Frontend& frontend() { return frontend_; }

  // The longest line askLine accepts, as on the PC; further keys are ignored.
  static constexpr std::size_t kMaxLineLength = 255;

 private:
  Frontend& frontend_;
  PrinterPort& printer_;
  VideoState video_;
  KeyBuffer keys_;
  bool toPrinter_ = false;
  int printerColumn_ = 1;
  int beeps_ = 0;
  std::function<void(InputPoint)> observer_;
  // The text attribute of the text modes (foreground 0-15, background 0-7).
  int foreground_ = 7;
  int background_ = 0;
  // Counts the scrolls of the text window, so the line editor can find its
  // echoed characters after the window scrolled under them.
  std::uint64_t scrolls_ = 0;
  // Graphics modes: per cell, glyphKey of the character and colour that
  // putCharacters last wrote there while its 8x8 pixels still show exactly
  // that glyph; kNoGlyph once any pixel of the cell was written, or the cell
  // cleared, scrolled or reset.  Lets putCharacters skip a character written
  // over the same character (a run step rewrites most of its text unchanged).
  static constexpr std::uint16_t kNoGlyph = 0xFFFF;
  static constexpr std::uint16_t glyphKey(std::uint8_t character, std::uint8_t colour) {
    return static_cast<std::uint16_t>(colour << 8 | character);
  }
  std::array<std::uint16_t, kTextRows * kMaxColumns> glyphShown_{};

  void changed() { ++video_.generation; }
  void resetMode(ScreenMode mode);
  int foregroundColour() const;  // the graphics modes' text and drawing colour
  void clearCell(int row, int column);
  void putCharacter(std::uint8_t character);  // at the cursor, no line wrap
  void putCharacters(std::string_view run);   // the same for a run that fits in the row
  void scrollWindow();
  // Items, characters and line ends to the screen or, while routed, the printer.
  void writeItem(std::string_view item);
  void writeCharacter(std::uint8_t character);
  void writeCharacters(std::string_view text);  // writeCharacter of each, quicker
  void endLine();
  bool inPicture(int x, int y) const;
  void setPixel(int x, int y, int colour);
  void forgetGlyphs() { glyphShown_.fill(kNoGlyph); }
  std::string readEditedLine();
  // Implementation helpers live in console.cpp.
  friend class ConsoleAccess;
};

// The askLine field splitter on its own: splits `line` into `fields`.  Returns
// the values, or no value with `overflow` set when an Integer16 field is out of
// range (the Console then writes "Overflow" before "Redo from start").
struct SplitResult {
  std::optional<std::vector<FieldValue>> values;
  bool overflow = false;
};
SplitResult splitFields(std::string_view line, std::span<const FieldKind> fields);

}  // namespace galilean::console
