// The run screen: the date-time line of a step, the animated picture of
// Jupiter with the satellites' dots and the shadows crossing the disk, the
// table of X, Y and phenomena, and the west-to-east configuration.
#include <cmath>
#include <string>

#include "flow/program.h"

namespace galilean::program {

namespace {

using console::Console;

// The planet's centre and the box that planetImage keeps: 4.5 pixels stand for
// one Jupiter radius, so the disk of radius 4 fits in 9x9 pixels.
constexpr int kCentreX = 128;
constexpr int kCentreY = 97;
constexpr int kBoxLeft = 124;
constexpr int kBoxTop = 93;
constexpr int kBoxRight = 132;
constexpr int kBoxBottom = 101;
constexpr double kPixelsPerRadius = 4.5;

// Rounds to the nearest pixel, halves to the even neighbour (std::nearbyint
// under the default rounding mode).  Values far off the screen, or not
// finite, become a pixel far off the screen, which the Console never draws.
int toPixel(double v) {
  constexpr double kFarOff = 1.0e6;
  if (!std::isfinite(v) || v > kFarOff || v < -kFarOff) return -1000000;
  return static_cast<int>(std::nearbyint(v));
}

// West (positive X) lies to the left, north (positive Y) downwards.
int pixelColumn(double x) { return toPixel(128 - kPixelsPerRadius * x); }
int pixelRow(double y) { return toPixel(208 - (111 - kPixelsPerRadius * y)); }

bool insidePlanetBox(int x, int y) {
  return x >= kBoxLeft && x <= kBoxRight && y >= kBoxTop && y <= kBoxBottom;
}

// Two digits of a whole value from 0 to 99: characters 3 and 4 of the
// standard form of 100 + v, so a value below 10 gets its leading zero.
// Appended to `line`; the usual case, a standard form " 1dd", is taken
// straight from the number without building that form.
void appendTwoDigits(std::string& line, double v) {
  const double hundredPlus = std::floor(100 + v);
  if (hundredPlus >= 100 && hundredPlus < 1000) {
    const auto n = static_cast<int>(hundredPlus);
    line += static_cast<char>('0' + n / 10 % 10);
    line += static_cast<char>('0' + n % 10);
  } else {
    line += Console::formatNumber(hundredPlus).substr(2, 2);
  }
}

struct StaticText {
  int row;
  int column;
  const char* text;
};

constexpr StaticText kStaticTexts[] = {
    {1, 1, "Phenomena of Jupiter's Satellites:"},
    {2, 1, "=================================="},
    {4, 4, "1 = Io    "},
    {4, 17, "3 = Ganymede"},
    {5, 4, "2 = Europa"},
    {5, 17, "4 = Callisto"},
    {11, 16, "S"},
    {11, 17, "-Y"},
    {12, 1, "W"},
    {12, 32, "E"},
    {13, 1, "+"},
    {13, 32, "-"},
    {14, 1, "X"},
    {14, 32, "X"},
    {15, 16, "N"},
    {15, 17, "+Y"},
    {17, 4, "(W-E Configuration:"},
    {19, 8, "X"},
    {19, 16, "Y"},
};

void setUpRunScreen(Program& p) {
  Console& c = p.console;
  const bool colour = p.display != DisplayChoice::BlackWhite;
  c.setGraphicsMode(320);          // the colour burst stays as chosen at start
  if (colour) c.setColours(1, 0);  // blue background; 1 green, 2 red, 3 brown
  c.clearScreen();

  for (const StaticText& t : kStaticTexts) {
    c.moveCursor(t.row, t.column);
    c.printLine(t.text);
  }

  if (colour) {
    c.drawCircle(kCentreX, kCentreY, 4, p.colours.jupiterColour);
    c.fillArea(kCentreX, kCentreY, p.colours.jupiterColour, p.colours.jupiterColour);
  } else {
    c.drawCircle(kCentreX, kCentreY, 4);
    c.fillArea(kCentreX, kCentreY);
  }
  p.screen.planetImage = c.saveImage(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);

  for (int i = 1; i <= 4; ++i) {
    c.moveCursor(19 + i, 1);
    c.printFormatted("#", i);
    c.moveCursor(19 + i, 32);
    c.printFormatted("#", i);
  }

  // The key line; characters 17 and 217 side by side picture the Enter key.
  c.moveCursor(25, 1);
  c.printText("{C  M}{W ");
  c.printText("\x11");
  c.printText("\xD9");
  c.printText("}{P  Q}{F  S}{H  I  N  T}");

  p.run.screenDrawn = 1;
}

const std::string& stateLabel(const Program& p, int state) {
  static const std::string kBlank(5, ' ');
  if (state < 1 || state > 7) return kBlank;
  return p.labels.stateLabels[static_cast<std::size_t>(state)];
}

}  // namespace

void buildDateTimeLine(Program& p) {
  const auto& clock = p.clock;
  // Built in place: the line keeps its storage from step to step.
  std::string& line = p.screen.dateTimeLine;
  line = Console::formatNumber(clock.currentYear);
  line += '/';
  appendTwoDigits(line, clock.currentMonth);
  line += '/';
  appendTwoDigits(line, clock.currentDay);
  if (clock.gregorianFlag == 0) line += "(JC)";
  line += "  ";
  appendTwoDigits(line, clock.hourUT);
  line += "h ";
  appendTwoDigits(line, clock.minuteUT);
  line += "m UT ";
}

void drawRunStep(Program& p) {
  if (p.run.screenDrawn != 1) setUpRunScreen(p);
  Console& c = p.console;
  auto& sat = p.satellites;
  const bool colour = p.display != DisplayChoice::BlackWhite;

  c.moveCursor(9, p.clock.gregorianFlag == 1 ? 6 : 4);
  c.printText(p.screen.dateTimeLine);

  // Dots outside the planet box are erased one by one; those inside vanish
  // when the clean planet is put back.
  for (std::size_t i = 1; i <= 4; ++i) {
    const int x = pixelColumn(sat.prevX[i]);
    const int y = pixelRow(sat.prevY[i]);
    if (!insidePlanetBox(x, y)) c.plotBackground(x, y);
  }
  c.putImage(kBoxLeft, kBoxTop, p.screen.planetImage);

  for (int i = 1; i <= 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    const int state = sat.state[k];
    if (state != 3 && state != 4) p.screen.track[k].trackSet = 0;
    if (state == 2 || state == 5 || state == 7) continue;  // hidden by or in the planet's shadow
    const bool inTransit = state == 1 || state == 4;
    const int x = pixelColumn(sat.X[k]);
    const int y = pixelRow(sat.Y[k]);
    p.screen.dotColour = inTransit ? p.colours.transitColour : p.colours.freeColour;
    if (colour) {
      c.plotPoint(x, y, p.screen.dotColour);
    } else if (inTransit) {
      c.plotBackground(x, y);  // a black hole in the white disk
    } else {
      c.plotForeground(x, y);
    }
    if (state == 3 || state == 4) drawShadowDot(p, i, y);
  }

  for (int i = 1; i <= 4; ++i) {
    const auto k = static_cast<std::size_t>(i);
    c.moveCursor(19 + i, 3);
    c.printFormatted("+###.###", sat.X[k]);
    c.moveCursor(19 + i, 12);
    c.printFormatted("+##.###", sat.Y[k]);
    c.moveCursor(19 + i, 23);
    c.printLine(stateLabel(p, sat.state[k]));
    sat.prevX[k] = sat.X[k];
    sat.prevY[k] = sat.Y[k];
  }

  computeWeConfiguration(p);
  c.moveCursor(17, 24);
  c.printText(p.screen.weConfiguration);
  c.printLine(")");
}

// The shadow dot enters at the east end of the disk's chord at the satellite's
// height and moves west at a speed fixed by the satellite's crossing time, from
// the first step at which the run sees the passage.  When that first step finds
// the satellite at or beyond the disk's height (|Y| >= 1, possible while only
// the shadow is on the disk) the chord has no width: the passage is tracked
// without a dot until it ends.
void drawShadowDot(Program& p, int i, int dotRow) {
  const auto k = static_cast<std::size_t>(i);
  ShadowTrack& t = p.screen.track[k];
  if (t.trackSet != 1) {
    const double y = p.satellites.Y[k];
    const double underRoot = 1 - y * y;
    t.halfChord = underRoot > 0 ? kPixelsPerRadius * std::sqrt(underRoot) : 0;
    t.trackDays = p.screen.crossingDays[k] * t.halfChord / kPixelsPerRadius;
    t.trackStart = p.clock.dayCount;
    t.eastEnd = kCentreX + t.halfChord;
    t.westEnd = kCentreX - t.halfChord;
    t.trackSet = 1;
  }
  if (!(t.halfChord > 0) || !(t.trackDays > 0)) return;

  const double f = (p.clock.dayCount - t.trackStart) / t.trackDays;
  double x = t.eastEnd - t.halfChord * 2.25 * f;
  if (x < t.westEnd) {
    x = t.westEnd;
  } else if (x > t.eastEnd) {
    x = t.eastEnd;
  }
  const int column = toPixel(x);
  if (p.display != DisplayChoice::BlackWhite) {
    p.console.plotPoint(column, dotRow, p.colours.shadowColour);
  } else {
    p.console.plotBackground(column, dotRow);
  }
}

// Orders the five bodies by decreasing X, west to east; a tie keeps the lower
// index.  -50 lies below every X a satellite can have, so each body is taken
// once; afterwards X of 1-5 are all -50 until the next step computes them.
void computeWeConfiguration(Program& p) {
  auto& X = p.satellites.X;
  std::string& order = p.screen.weConfiguration;  // rebuilt in place
  order.clear();
  for (int n = 0; n < 5; ++n) {
    double best = X[1];
    std::size_t k = 1;
    for (std::size_t j = 2; j <= 5; ++j) {
      if (X[j] > best) {
        best = X[j];
        k = j;
      }
    }
    const std::string& name = p.labels.bodyNames[k];
    order += name.empty() ? ' ' : name[0];
    X[k] = -50;
  }
}

}  // namespace galilean::program
