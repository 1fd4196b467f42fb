// The Console: video memory, text output, keyboard and line editor, clock.
#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "console/font.h"

namespace galilean::console {

namespace {

constexpr int kWindowRows = 24;  // rows 1-24 scroll; row 25 stands outside
constexpr int kPrinterColumns = 80;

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

void Console::keyLegendOff() { keyLegend_ = false; }

int Console::foregroundColour() const { return video_.mode == ScreenMode::Graphics640 ? 1 : 3; }

void Console::clearCell(int row, int column) {
  TextCell& cell = video_.cell(row, column);
  if (video_.isGraphics()) {
    cell = TextCell{' ', static_cast<std::uint8_t>(foregroundColour()), 0, false};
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
  }
  for (int column = 1; column <= columns; ++column) clearCell(kWindowRows, column);
  ++scrolls_;
  changed();
}

// --- text output -------------------------------------------------------------

void Console::putCharacter(std::uint8_t character) {
  const int row = video_.cursorRow;
  const int column = video_.cursorColumn;
  TextCell& cell = video_.cell(row, column);
  cell.character = character;
  cell.written = true;
  if (video_.isGraphics()) {
    const int colour = foregroundColour();
    cell.foreground = static_cast<std::uint8_t>(colour);
    cell.background = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        video_.pixels[static_cast<std::size_t>((8 * (row - 1) + y) * kMaxPixelWidth +
                                               8 * (column - 1) + x)] =
            glyphPixel(character, y, x) ? static_cast<std::uint8_t>(colour) : std::uint8_t{0};
      }
    }
  } else {
    cell.foreground = static_cast<std::uint8_t>(foreground_);
    cell.background = static_cast<std::uint8_t>(background_);
  }
  ++video_.cursorColumn;
  changed();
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

void Console::writeItem(std::string_view item) {
  const int width = toPrinter_ ? kPrinterColumns : video_.columns();
  const int column = toPrinter_ ? printerColumn_ : video_.cursorColumn;
  const int left = std::max(0, width - column + 1);
  if (item.size() > static_cast<std::size_t>(left) && column != 1) endLine();
  for (char c : item) writeCharacter(static_cast<std::uint8_t>(c));
}

void Console::printText(std::string_view text) { writeItem(text); }

void Console::printLine(std::string_view text) {
  writeItem(text);
  endLine();
  toPrinter_ = false;
}

void Console::printNumber(double value) { writeItem(formatNumber(value) + ' '); }

void Console::printFormatted(std::string_view picture, double value) {
  // The formatted field is written as it stands, without the fit rule: it is
  // placed by the caller's cursor position or tab.
  for (char c : formatPicture(picture, value)) writeCharacter(static_cast<std::uint8_t>(c));
  endLine();
  toPrinter_ = false;
}

void Console::tabTo(int column) {
  const int width = toPrinter_ ? kPrinterColumns : video_.columns();
  const int target = std::max(0, column - 1) % width + 1;
  if ((toPrinter_ ? printerColumn_ : video_.cursorColumn) > target) endLine();
  while ((toPrinter_ ? printerColumn_ : video_.cursorColumn) < target) writeCharacter(' ');
}

void Console::toPrinter() { toPrinter_ = true; }

void Console::flushPrinter() { printer_.flush(); }

std::string Console::formatNumber(double value) {
  std::string text = value < 0 ? "-" : " ";
  const double magnitude = std::fabs(value);
  char buffer[64];
  if (!std::isfinite(value)) {
    // Never produced by the program; shown loudly rather than as digits.
    return std::isnan(value) ? " NaN" : text + "Infinity";
  }
  std::to_chars_result result{};
  if (magnitude == std::trunc(magnitude) && magnitude < 1e16) {
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 0);
  } else {
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude);
  }
  std::string digits(buffer, result.ptr);
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);  // " .5"
  return text + digits;
}

std::string Console::formatPicture(std::string_view picture, double value) {
  const bool plus = !picture.empty() && picture.front() == '+';
  const std::size_t point = picture.find('.');
  const auto integerPart = picture.substr(0, point);
  const int positions = static_cast<int>(std::count(integerPart.begin(), integerPart.end(), '#'));
  int decimals = 0;
  if (point != std::string_view::npos) {
    const auto fraction = picture.substr(point + 1);
    decimals = static_cast<int>(std::count(fraction.begin(), fraction.end(), '#'));
  }
  if (!std::isfinite(value)) return "%" + formatNumber(value);

  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                    std::chars_format::fixed, decimals);
  std::string digits(buffer, result.ptr);  // "12.346" or "3"
  const std::size_t dot = digits.find('.');
  const std::string whole = digits.substr(0, dot);
  std::string fraction = dot == std::string::npos ? "" : digits.substr(dot);  // ".346"
  if (point != std::string_view::npos && fraction.empty()) fraction = ".";

  // The sign stands immediately left of the first digit: in the "+" position
  // of the picture when it has one, else in a digit position.
  std::string lead = whole;
  if (plus) {
    lead.insert(lead.begin(), value < 0 ? '-' : '+');
  } else if (value < 0) {
    lead.insert(lead.begin(), '-');
  }
  const std::size_t room = static_cast<std::size_t>(positions) + (plus ? 1 : 0);
  if (lead.size() > room) return "%" + lead + fraction;
  return std::string(room - lead.size(), ' ') + lead + fraction;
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
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const std::int64_t px = std::int64_t{x} + column, py = std::int64_t{y} + row;
      if (px < 0 || py < 0 || px >= video_.pixelWidth() || py >= kPixelHeight) continue;
      setPixel(static_cast<int>(px), static_cast<int>(py),
               image.pixels[static_cast<std::size_t>(row * image.width + column)]);
    }
  }
  changed();
}

}  // namespace galilean::console
