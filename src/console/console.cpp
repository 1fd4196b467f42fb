// The Console: video memory, text output, keyboard and line editor, clock.
#include "console/console.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "console/font.h"

namespace galilean::console {

namespace {

constexpr int kWindowRows = 24;  // rows 1-24 scroll; row 25 stands outside
constexpr int kPrinterColumns = 80;

// Each glyph row (a byte, the leftmost pixel in the top bit) spread to eight
// bytes of 0xFF (pixel set) or 0, in pixel order, so a row is drawn by
// masking the colour: much quicker than testing bit by bit.
constexpr auto kGlyphRowMasks = [] {
  std::array<std::array<std::uint8_t, 8>, 256> masks{};
  for (std::size_t bits = 0; bits < 256; ++bits) {
    for (std::size_t x = 0; x < 8; ++x) masks[bits][x] = (bits >> (7 - x)) & 1 ? 0xFF : 0;
  }
  return masks;
}();

// `magnitude` (finite, not negative) times 10^decimals, rounded to the
// nearest whole number, into `n`, when that is quick and certain; false
// otherwise (then std::to_chars, which works on the exact binary value, must
// decide).  A product below 2^32 is off by less than a millionth after its one
// rounding, so its nearest whole number is certain unless it lies within 1e-5
// of a half.
constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

bool roundScaled(double magnitude, int decimals, std::uint64_t& n) {
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > 9) return false;
  const double scaled = magnitude * kPowers[decimals];
  if (!(scaled < 4294967296.0)) return false;
  // The whole part through a signed integer: a single instruction each way.
  const auto whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact
  if (!(std::fabs(fraction - 0.5) > 1e-5)) return false;
  n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Writes the `count` lowest decimal digits of `n` backwards, ending before
// `end`, and drops them from `n`; returns where they start.  Two digits at a
// time, from a table: half the divisions of one at a time.
char* lowDigitsBackwards(char* end, std::uint64_t& n, std::size_t count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2, n /= 100) {
    const std::size_t pair = n % 100 * 2;
    *--end = kPairs[pair + 1];
    *--end = kPairs[pair];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

std::size_t cellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kMaxColumns + (column - 1));
}

}  // namespace

Console::Console(Frontend& frontend, PrinterPort& printer)
    : frontend_(frontend), printer_(printer) {
  resetMode(ScreenMode::Text80);
}

// --- mode and screen ---------------------------------------------------------

void Console::resetMode(ScreenMode mode) {
  video_.mode = mode;
  foreground_ = 7;
  background_ = 0;
  video_.border = 0;
  video_.graphicsBackground = 0;
  video_.palette = 1;
  const TextCell blank{' ', static_cast<std::uint8_t>(video_.isGraphics() ? foregroundColour() : 7),
                       0, false};
  video_.cells.fill(blank);
  video_.pixels.fill(0);
  forgetGlyphs();
  video_.cursorRow = 1;
  video_.cursorColumn = 1;
  changed();
}

void Console::setTextMode(int columns) {
  resetMode(columns == 40 ? ScreenMode::Text40 : ScreenMode::Text80);
}

void Console::setGraphicsMode(int width) {
  resetMode(width == 640 ? ScreenMode::Graphics640 : ScreenMode::Graphics320);
}

void Console::setGraphicsMode(int width, bool colourBurst) {
  if (width != 640) video_.colourBurst = colourBurst;
  setGraphicsMode(width);
}

void Console::setColours(int first, int second) {
  switch (video_.mode) {
    case ScreenMode::Text40:
    case ScreenMode::Text80:
      foreground_ = first & 15;
      background_ = second & 7;
      break;
    case ScreenMode::Graphics320:
      video_.graphicsBackground = static_cast<std::uint8_t>(first & 15);
      video_.border = video_.graphicsBackground;
      video_.palette = static_cast<std::uint8_t>(second & 1);
      break;
    case ScreenMode::Graphics640:
      return;  // the two-colour mode has fixed colours
  }
  changed();
}

void Console::setColours(int foreground, int background, int border) {
  setColours(foreground, background);
  if (!video_.isGraphics()) {
    video_.border = static_cast<std::uint8_t>(border & 15);
    changed();
  }
}

int Console::foregroundColour() const { return video_.mode == ScreenMode::Graphics640 ? 1 : 3; }

void Console::clearCell(int row, int column) {
  TextCell& cell = video_.cell(row, column);
  if (video_.isGraphics()) {
    cell = TextCell{' ', static_cast<std::uint8_t>(foregroundColour()), 0, false};
    glyphShown_[cellIndex(row, column)] = kNoGlyph;
    const int x0 = 8 * (column - 1);
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      std::fill_n(&video_.pixels[static_cast<std::size_t>(y * kMaxPixelWidth + x0)], 8,
                  std::uint8_t{0});
    }
  } else {
    cell = TextCell{' ', static_cast<std::uint8_t>(foreground_),
                    static_cast<std::uint8_t>(background_), false};
  }
}

void Console::clearScreen() {
  const int columns = video_.columns();
  const int rows = video_.isGraphics() ? kTextRows : kWindowRows;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) clearCell(row, column);
  }
  if (video_.isGraphics()) video_.pixels.fill(0);
  forgetGlyphs();
  video_.cursorRow = 1;
  video_.cursorColumn = 1;
  changed();
}

void Console::moveCursor(int row, int column) {
  video_.cursorRow = std::clamp(row, 1, kTextRows);
  video_.cursorColumn = std::clamp(column, 1, video_.columns());
  changed();
}

void Console::scrollWindow() {
  const int columns = video_.columns();
  for (int row = 1; row < kWindowRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      video_.cell(row, column) = video_.cell(row + 1, column);
    }
  }
  if (video_.isGraphics()) {
    const auto rowBytes = static_cast<std::ptrdiff_t>(kMaxPixelWidth) * 8;
    auto first = video_.pixels.begin();
    std::copy(first + rowBytes, first + rowBytes * kWindowRows, first);
    forgetGlyphs();  // rare: simpler than moving the record with the cells
  }
  for (int column = 1; column <= columns; ++column) clearCell(kWindowRows, column);
  ++scrolls_;
  changed();
}

// --- text output -------------------------------------------------------------

void Console::putCharacter(std::uint8_t character) {
  putCharacters(std::string_view(reinterpret_cast<const char*>(&character), 1));
}

void Console::putCharacters(std::string_view run) {
  const int row = video_.cursorRow;
  const int column = video_.cursorColumn;
  TextCell* cell = &video_.cell(row, column);
  if (video_.isGraphics()) {
    const auto colour = static_cast<std::uint8_t>(foregroundColour());
    // Eight pixels at a time: a glyph row's mask and the colour in every byte.
    const std::uint64_t colours = colour * std::uint64_t{0x0101010101010101};
    std::uint16_t* shown = &glyphShown_[cellIndex(row, column)];
    std::uint8_t* top =
        &video_.pixels[static_cast<std::size_t>(8 * (row - 1) * kMaxPixelWidth + 8 * (column - 1))];
    for (const char c : run) {
      const auto character = static_cast<std::uint8_t>(c);
      // The same character in the same colour over untouched pixels: the
      // cell holds it already and its pixels show it.
      const std::uint16_t key = glyphKey(character, colour);
      if (*shown != key) {
        std::uint8_t* line = top;
        for (std::size_t y = 0; y < 8; ++y, line += kMaxPixelWidth) {
          std::uint64_t mask = 0;
          std::memcpy(&mask, kGlyphRowMasks[kFont8x8[std::size_t{character} * 8 + y]].data(), 8);
          const std::uint64_t pixels = mask & colours;
          std::memcpy(line, &pixels, 8);
        }
        *shown = key;
        *cell = TextCell{character, colour, 0, true};
      }
      ++cell;
      ++shown;
      top += 8;
    }
  } else {
    const TextCell written{0, static_cast<std::uint8_t>(foreground_),
                           static_cast<std::uint8_t>(background_), true};
    for (const char c : run) {
      *cell = written;
      cell++->character = static_cast<std::uint8_t>(c);
    }
  }
  video_.cursorColumn += static_cast<int>(run.size());
  video_.generation += run.size();  // as one change per character
}

void Console::endLine() {
  if (toPrinter_) {
    printer_.write("\r\n");
    printerColumn_ = 1;
    printer_.flush();
    return;
  }
  if (video_.cursorRow >= kWindowRows) {
    scrollWindow();
    video_.cursorRow = kWindowRows;
  } else {
    ++video_.cursorRow;
  }
  video_.cursorColumn = 1;
  changed();
}

void Console::writeCharacter(std::uint8_t character) {
  if (toPrinter_) {
    if (printerColumn_ > kPrinterColumns) endLine();
    printer_.write(std::string_view(reinterpret_cast<const char*>(&character), 1));
    ++printerColumn_;
    return;
  }
  if (video_.cursorColumn > video_.columns()) endLine();
  putCharacter(character);
}

void Console::writeCharacters(std::string_view text) {
  // A line's worth at a time: the same line ends as character by character.
  if (toPrinter_) {
    while (!text.empty()) {
      if (printerColumn_ > kPrinterColumns) endLine();
      const std::string_view run =
          text.substr(0, static_cast<std::size_t>(kPrinterColumns - printerColumn_ + 1));
      printer_.write(run);
      printerColumn_ += static_cast<int>(run.size());
      text.remove_prefix(run.size());
    }
    return;
  }
  if (!text.empty() &&
      text.size() <= static_cast<std::size_t>(video_.columns() - video_.cursorColumn + 1)) {
    putCharacters(text);  // the usual case: all of it fits in the row
    return;
  }
  while (!text.empty()) {
    if (video_.cursorColumn > video_.columns()) endLine();
    const auto room = static_cast<std::size_t>(video_.columns() - video_.cursorColumn + 1);
    const std::string_view run = text.substr(0, room);
    putCharacters(run);
    text.remove_prefix(run.size());
  }
}

void Console::writeItem(std::string_view item) {
  const int width = toPrinter_ ? kPrinterColumns : video_.columns();
  const int column = toPrinter_ ? printerColumn_ : video_.cursorColumn;
  const int left = std::max(0, width - column + 1);
  if (item.size() > static_cast<std::size_t>(left) && column != 1) endLine();
  writeCharacters(item);
}

void Console::printText(std::string_view text) { writeItem(text); }

void Console::printLine(std::string_view text) {
  writeItem(text);
  endLine();
  toPrinter_ = false;
}

void Console::printNumber(double value) { writeItem(formatNumber(value) + ' '); }

void Console::tabTo(int column) {
  const int width = toPrinter_ ? kPrinterColumns : video_.columns();
  const int target = std::max(0, column - 1) % width + 1;
  if ((toPrinter_ ? printerColumn_ : video_.cursorColumn) > target) endLine();
  while ((toPrinter_ ? printerColumn_ : video_.cursorColumn) < target) writeCharacter(' ');
}

void Console::toPrinter() { toPrinter_ = true; }

void Console::flushPrinter() { printer_.flush(); }

std::string Console::formatNumber(double value) {
  const char sign = value < 0 ? '-' : ' ';
  if (!std::isfinite(value)) {
    // Never produced by the program; shown loudly rather than as digits.
    return std::isnan(value) ? " NaN" : sign + std::string("Infinity");
  }
  const double magnitude = std::fabs(value);
  char buffer[64];
  buffer[0] = sign;
  char* const digits = buffer + 1;
  if (magnitude == std::trunc(magnitude) && magnitude < 1e16) {
    // A whole number: its digits as an integer, the same as fixed notation
    // without decimals and much quicker.
    const auto n = static_cast<std::int64_t>(magnitude);
    return std::string(buffer, std::to_chars(digits, std::end(buffer), n).ptr);
  }
  char* const end = std::to_chars(digits, std::end(buffer), magnitude).ptr;
  if (end - digits > 1 && digits[0] == '0' && digits[1] == '.') {  // " .5"
    digits[0] = sign;
    return std::string(digits, end);
  }
  return std::string(buffer, end);
}

namespace {

// What formatting a number needs of its picture: the digit positions before
// the first point and after it, and whether the picture starts with "+".
struct PictureLayout {
  bool plus = false;
  bool point = false;
  std::size_t positions = 0;
  int decimals = 0;
};

PictureLayout layoutOf(std::string_view picture) {
  PictureLayout layout;
  layout.plus = !picture.empty() && picture.front() == '+';
  for (const char c : picture) {
    if (c == '#') {
      if (layout.point) {
        ++layout.decimals;
      } else {
        ++layout.positions;
      }
    } else if (c == '.') {
      layout.point = true;
    }
  }
  return layout;
}

// The sign stands immediately left of the first digit: in the "+" position
// of the picture when it has one, else in a digit position.  Blanks fill the
// positions left of it; a number too wide gets a "%" instead.
struct Placement {
  char sign;
  std::size_t pad;
  bool tooWide;
};

Placement place(const PictureLayout& layout, double value, std::size_t wholeLength) {
  const char sign = value < 0 ? '-' : (layout.plus ? '+' : '\0');
  const std::size_t lead = wholeLength + (sign != '\0' ? 1 : 0);
  const std::size_t room = layout.positions + (layout.plus ? 1 : 0);
  const bool tooWide = lead > room;
  return {sign, tooWide ? 1 : room - lead, tooWide};
}

constexpr std::size_t kQuickPictureRoom = 64;
constexpr std::size_t kQuickPictureSlack = 2;

// The numbers 0-999 as three digits ("007"), and as three characters with
// the leading zeros blank ("  7").
struct ThreeDigitTables {
  std::array<std::array<char, 3>, 1000> zeros{}, blanks{};
};
constexpr ThreeDigitTables kThreeDigits = [] {
  ThreeDigitTables tables;
  for (std::size_t n = 0; n < 1000; ++n) {
    auto& digits = tables.zeros[n];
    digits = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
              static_cast<char>('0' + n % 10)};
    auto& blanked = tables.blanks[n];
    blanked = digits;
    if (n < 100) blanked[0] = ' ';
    if (n < 10) blanked[1] = ' ';
  }
  return tables;
}();

// The text of `value` in the picture, into `out` (kQuickPictureRoom
// characters, and kQuickPictureSlack before them that may be written over),
// when it can be worked out from the rounded whole number of thousandths (or
// whatever the decimals make it); returns its length, or 0 when std::to_chars
// must decide or the text would not fit.
std::size_t quickPicture(const PictureLayout& layout, double value, char* out) {
  if (!std::isfinite(value)) return 0;
  std::uint64_t scaled = 0;
  if (!roundScaled(std::fabs(value), layout.decimals, scaled)) return 0;
  const auto d = static_cast<std::size_t>(layout.decimals);
  const std::size_t room = layout.positions + (layout.plus ? 1 : 0);
  if (d == 3 && layout.point && scaled < 1000000 && room <= 8) {
    // Thousandths of a number below 1000 (the run screen's numbers): the
    // whole digits with their leading blanks, and the decimals, each from a
    // table; the sign then goes over the blank left of the first digit.
    const auto whole = static_cast<std::size_t>(scaled / 1000);
    const std::size_t wholeLength = whole >= 100 ? 3 : (whole >= 10 ? 2 : 1);
    const Placement at = place(layout, value, wholeLength);
    if (!at.tooWide) {
      std::memcpy(out, "        ", 8);
      // A room narrower than three lets the table's blanks fall into the
      // slack before `out`.
      std::memcpy(out + room - 3, kThreeDigits.blanks[whole].data(), 3);
      if (at.sign != '\0') out[at.pad] = at.sign;
      out[room] = '.';
      std::memcpy(out + room + 1, kThreeDigits.zeros[scaled % 1000].data(), 3);
      return room + 4;
    }
  }
  // The digits left of the point: one at least, a zero below 1.
  std::size_t wholeLength = 1;
  while (wholeLength < 10 && scaled >= kPowersOfTen[d + wholeLength]) ++wholeLength;
  const Placement at = place(layout, value, wholeLength);
  const std::size_t length =
      at.pad + wholeLength + (at.sign != '\0' ? 1 : 0) + (layout.point ? 1 + d : 0);
  if (length > kQuickPictureRoom) return 0;
  std::memset(out, at.tooWide ? '%' : ' ', at.pad);
  // From the right: the decimals, the point, the whole digits, the sign.
  char* end = out + length;
  end = lowDigitsBackwards(end, scaled, d);
  if (layout.point) *--end = '.';
  end = lowDigitsBackwards(end, scaled, wholeLength);
  if (at.sign != '\0') *--end = at.sign;
  return length;
}

}  // namespace

std::string Console::formatPicture(std::string_view picture, double value) {
  const PictureLayout layout = layoutOf(picture);
  char quick[kQuickPictureSlack + kQuickPictureRoom];
  if (const std::size_t length = quickPicture(layout, value, quick + kQuickPictureSlack);
      length != 0) {
    return std::string(quick + kQuickPictureSlack, length);
  }
  if (!std::isfinite(value)) return "%" + formatNumber(value);

  // The digits as fixed notation with the picture's decimals ("12.346", "3").
  char buffer[400];
  const auto result = std::to_chars(buffer, std::end(buffer), std::fabs(value),
                                    std::chars_format::fixed, layout.decimals);
  const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : digits.substr(dot);  // ".346"
  if (layout.point && fraction.empty()) fraction = ".";
  const Placement at = place(layout, value, whole.size());
  std::string text(at.pad, at.tooWide ? '%' : ' ');
  if (at.sign != '\0') text += at.sign;
  text += whole;
  text += fraction;
  return text;
}

void Console::printFormatted(std::string_view picture, double value) {
  // The formatted field is written as it stands, without the fit rule: it is
  // placed by the caller's cursor position or tab.
  char quick[kQuickPictureSlack + kQuickPictureRoom];
  const std::size_t length = quickPicture(layoutOf(picture), value, quick + kQuickPictureSlack);
  if (length != 0) {
    writeCharacters(std::string_view(quick + kQuickPictureSlack, length));
  } else {
    writeCharacters(formatPicture(picture, value));
  }
  endLine();
  toPrinter_ = false;
}

// --- keyboard, clock, bell -----------------------------------------------------

std::string Console::readKey() {
  frontend_.present(video_, false);
  if (observer_) observer_(InputPoint::Poll);
  if (keys_.empty()) frontend_.collectKeys(keys_, KeyDemand::Poll);
  if (keys_.empty()) return {};
  const Key key = keys_.front();
  keys_.pop_front();
  return key.text();
}

std::string Console::waitKey() {
  frontend_.present(video_, true);
  if (observer_) observer_(InputPoint::KeyWait);
  while (keys_.empty()) frontend_.collectKeys(keys_, KeyDemand::Wait);
  const Key key = keys_.front();
  keys_.pop_front();
  return key.text();
}

void Console::flushTypeAhead() {
  frontend_.collectKeys(keys_, KeyDemand::Pump);
  keys_.clear();
}

void Console::beep() {
  ++beeps_;
  frontend_.bell();
}

int Console::clockSeconds() {
  const double seconds = std::floor(frontend_.secondsOfDay());
  const double inMinute = std::fmod(seconds, 60.0);
  return static_cast<int>(inMinute < 0 ? inMinute + 60 : inMinute);
}

void Console::idleUntilNextSecond() {
  frontend_.present(video_, true);
  const double now = frontend_.secondsOfDay();
  // A millisecond past the boundary, so the next reading is in the new second.
  frontend_.sleepFor(std::floor(now) + 1 - now + 0.001);
}

void Console::notifyEnd() {
  frontend_.present(video_, true);
  if (observer_) observer_(InputPoint::End);
}

std::string Console::readEditedLine() {
  // Where each character of the line was echoed, with the scroll count of the
  // moment, so its echo can be found again after the window scrolled.
  struct Echo {
    int row, column;
    std::uint64_t scrolls;
  };
  std::string line;
  std::vector<Echo> echoes;
  const auto erase = [&] {
    const Echo echo = echoes.back();
    echoes.pop_back();
    line.pop_back();
    const auto shifted = static_cast<std::int64_t>(scrolls_ - echo.scrolls);
    const auto row = static_cast<std::int64_t>(echo.row) - shifted;
    if (row >= 1) {  // else the echo has scrolled off the screen
      clearCell(static_cast<int>(row), echo.column);
      video_.cursorRow = static_cast<int>(row);
      video_.cursorColumn = echo.column;
      changed();
    }
  };
  for (;;) {
    if (keys_.empty()) {
      frontend_.present(video_, true);
      while (keys_.empty()) frontend_.collectKeys(keys_, KeyDemand::Wait);
    }
    const Key key = keys_.front();
    keys_.pop_front();
    if (key.isExtended()) continue;
    const std::uint8_t c = key.character;
    if (c == kEnter || c == '\n') return line;
    if (c == kBackspace) {
      if (!line.empty()) erase();
    } else if (c == kEscape) {
      while (!line.empty()) erase();
    } else if (c >= 32 && c != 127 && line.size() < kMaxLineLength) {
      if (video_.cursorColumn > video_.columns()) endLine();
      echoes.push_back({video_.cursorRow, video_.cursorColumn, scrolls_});
      putCharacter(c);
      line.push_back(static_cast<char>(c));
    }
  }
}

std::vector<FieldValue> Console::askLine(std::string_view prompt, bool questionMark,
                                         std::span<const FieldKind> fields) {
  // The line editor always works on the screen, whatever the printer routing.
  const bool routed = toPrinter_;
  toPrinter_ = false;
  for (;;) {
    writeItem(questionMark ? std::string(prompt) + "? " : std::string(prompt));
    frontend_.present(video_, true);
    if (observer_) observer_(InputPoint::Prompt);
    const std::string line = readEditedLine();
    endLine();
    const SplitResult split = splitFields(line, fields);
    if (split.values) {
      toPrinter_ = routed;
      return *split.values;
    }
    if (split.overflow) printText("Overflow");
    endLine();
    printLine("Redo from start");
  }
}

// --- graphics ------------------------------------------------------------------

bool Console::inPicture(int x, int y) const {
  return video_.isGraphics() && x >= 0 && y >= 0 && x < video_.pixelWidth() && y < kPixelHeight;
}

void Console::setPixel(int x, int y, int colour) {
  if (!inPicture(x, y)) return;
  const int mask = video_.mode == ScreenMode::Graphics640 ? 1 : 3;
  video_.pixels[static_cast<std::size_t>(y * kMaxPixelWidth + x)] =
      static_cast<std::uint8_t>(colour & mask);
  glyphShown_[cellIndex(y / 8 + 1, x / 8 + 1)] = kNoGlyph;
}

void Console::plotPoint(int x, int y, int colour) {
  if (!inPicture(x, y)) return;
  setPixel(x, y, colour);
  changed();
}

void Console::plotForeground(int x, int y) { plotPoint(x, y, foregroundColour()); }

void Console::plotBackground(int x, int y) { plotPoint(x, y, 0); }

int Console::readPoint(int x, int y) const { return inPicture(x, y) ? video_.pixel(x, y) : 0; }

void Console::drawLine(int x1, int y1, int x2, int y2, std::optional<int> colour) {
  if (!video_.isGraphics()) return;
  const int c = colour.value_or(foregroundColour());
  // A line reaching far beyond the picture is first cut to a margin around
  // it, so the walk below stays short whatever the ends.
  double ax = x1, ay = y1, bx = x2, by = y2;
  constexpr double kMargin = 2.0 * kMaxPixelWidth;
  const auto far = [](double v) { return v < -kMargin || v > kMargin; };
  if (far(ax) || far(ay) || far(bx) || far(by)) {
    double t0 = 0, t1 = 1;
    const double ddx = bx - ax, ddy = by - ay;
    const auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!(clip(-ddx, ax + kMargin) && clip(ddx, kMargin - ax) && clip(-ddy, ay + kMargin) &&
          clip(ddy, kMargin - ay))) {
      return;
    }
    bx = ax + t1 * ddx;
    by = ay + t1 * ddy;
    ax += t0 * ddx;
    ay += t0 * ddy;
  }
  int x = static_cast<int>(std::lround(ax)), y = static_cast<int>(std::lround(ay));
  const int endX = static_cast<int>(std::lround(bx)), endY = static_cast<int>(std::lround(by));
  const int dx = std::abs(endX - x), sx = x < endX ? 1 : -1;
  const int dy = -std::abs(endY - y), sy = y < endY ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    setPixel(x, y, c);
    if (x == endX && y == endY) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  changed();
}

void Console::drawCircle(int x, int y, double radius, std::optional<int> colour) {
  if (!video_.isGraphics() || !std::isfinite(radius)) return;
  const int c = colour.value_or(foregroundColour());
  // The vertical radius is scaled by the mode's pixel aspect, so the circle
  // looks round on a 4:3 screen.
  const double aspect = video_.mode == ScreenMode::Graphics640 ? 107.0 / 256.0 : 213.0 / 256.0;
  const double rx = std::min(std::fabs(radius), 1e5);
  const double ry = rx * aspect;
  const int width = video_.pixelWidth();
  if (rx < 0.5) {
    plotPoint(x, y, c);
    return;
  }
  // Every column of the outline, then every row, so steep and flat parts both
  // come out without gaps.
  const auto spanX = static_cast<std::int64_t>(std::floor(rx));
  for (std::int64_t dx = std::max<std::int64_t>(-spanX, -std::int64_t{x});
       dx <= std::min<std::int64_t>(spanX, std::int64_t{width} - 1 - x); ++dx) {
    const double t = static_cast<double>(dx) / rx;
    const auto dy = std::llround(ry * std::sqrt(std::max(0.0, 1 - t * t)));
    for (const std::int64_t py : {std::int64_t{y} - dy, std::int64_t{y} + dy}) {
      if (py >= 0 && py < kPixelHeight) setPixel(static_cast<int>(x + dx), static_cast<int>(py), c);
    }
  }
  const auto spanY = static_cast<std::int64_t>(std::floor(ry));
  for (std::int64_t dy = std::max<std::int64_t>(-spanY, -std::int64_t{y});
       dy <= std::min<std::int64_t>(spanY, std::int64_t{kPixelHeight} - 1 - y); ++dy) {
    const double t = ry > 0 ? static_cast<double>(dy) / ry : 0;
    const auto dx = std::llround(rx * std::sqrt(std::max(0.0, 1 - t * t)));
    for (const std::int64_t px : {std::int64_t{x} - dx, std::int64_t{x} + dx}) {
      if (px >= 0 && px < width) setPixel(static_cast<int>(px), static_cast<int>(y + dy), c);
    }
  }
  changed();
}

void Console::fillArea(int x, int y, std::optional<int> paint, std::optional<int> border) {
  if (!inPicture(x, y)) return;
  const int mask = video_.mode == ScreenMode::Graphics640 ? 1 : 3;
  const int p = paint.value_or(foregroundColour()) & mask;
  const int b = border.value_or(p) & mask;
  if (readPoint(x, y) == b) return;  // starting on the border: nothing inside
  const int width = video_.pixelWidth();
  std::vector<bool> seen(static_cast<std::size_t>(width * kPixelHeight), false);
  std::vector<std::pair<int, int>> pending{{x, y}};
  seen[static_cast<std::size_t>(y * width + x)] = true;
  while (!pending.empty()) {
    const auto [px, py] = pending.back();
    pending.pop_back();
    setPixel(px, py, p);
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, std::pair{px + 1, py},
                                 std::pair{px, py - 1}, std::pair{px, py + 1}}) {
      if (!inPicture(nx, ny)) continue;
      const auto index = static_cast<std::size_t>(ny * width + nx);
      if (seen[index] || readPoint(nx, ny) == b) continue;
      seen[index] = true;
      pending.emplace_back(nx, ny);
    }
  }
  changed();
}

Image Console::saveImage(int x1, int y1, int x2, int y2) const {
  Image image;
  if (!video_.isGraphics()) return image;
  // Corners far outside the picture are pulled in; what lies outside the
  // picture is saved as colour 0 and never drawn back.
  const auto limit = [](int v, int size) { return std::clamp(v, -size, 2 * size); };
  const int width = video_.pixelWidth();
  const int left = limit(std::min(x1, x2), width), right = limit(std::max(x1, x2), width);
  const int top = limit(std::min(y1, y2), kPixelHeight),
            bottom = limit(std::max(y1, y2), kPixelHeight);
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(readPoint(x, y)));
    }
  }
  return image;
}

void Console::putImage(int x, int y, const Image& image) {
  if (!video_.isGraphics() || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return;
  }
  // The part of the image inside the picture, copied row by row.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{x} + image.width, video_.pixelWidth());
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + image.height, kPixelHeight);
  if (left >= right || top >= bottom) {
    changed();
    return;
  }
  const auto mask = static_cast<std::uint8_t>(video_.mode == ScreenMode::Graphics640 ? 1 : 3);
  for (std::int64_t py = top; py < bottom; ++py) {
    const std::uint8_t* from =
        &image.pixels[static_cast<std::size_t>((py - y) * image.width + (left - x))];
    std::uint8_t* to = &video_.pixels[static_cast<std::size_t>(py * kMaxPixelWidth + left)];
    std::int64_t n = 0;
    for (; n + 8 <= right - left; n += 8) {  // eight pixels at a time, as text is drawn
      std::uint64_t eight = 0;
      std::memcpy(&eight, from + n, 8);
      eight &= mask * std::uint64_t{0x0101010101010101};
      std::memcpy(to + n, &eight, 8);
    }
    for (; n < right - left; ++n) to[n] = from[n] & mask;
  }
  // The cells under the image no longer show a glyph.
  for (std::int64_t row = top / 8; row <= (bottom - 1) / 8; ++row) {
    const std::size_t first = cellIndex(static_cast<int>(row) + 1, static_cast<int>(left / 8) + 1);
    std::fill_n(&glyphShown_[first], (right - 1) / 8 - left / 8 + 1, kNoGlyph);
  }
  changed();
}

}  // namespace galilean::console
