// The run screen: the date-time line of a step, the animated picture of
// Jupiter with the satellites' dots and the shadows crossing the disk, the
// table of X, Y and phenomena, and the west-to-east configuration.
#include <array>
#include <cmath>
#include <string>

#include "screens/screens.h"

namespace galilean::program {

namespace {

using console::Console;

// The planet's centre (text row 13, column 17) and the box that planetImage
// keeps: 4.5 pixels stand for one Jupiter radius, so the disk, a circle of
// radius 4 pixels, fits in 9x9 pixels.
constexpr int kCentreX = 128;
constexpr int kCentreY = 97;
constexpr int kPlanetRadiusPixels = 4;
constexpr int kBoxLeft = kCentreX - kPlanetRadiusPixels;
constexpr int kBoxTop = kCentreY - kPlanetRadiusPixels;
constexpr int kBoxRight = kCentreX + kPlanetRadiusPixels;
constexpr int kBoxBottom = kCentreY + kPlanetRadiusPixels;
constexpr double kPixelsPerRadius = 4.5;
// The dot's row is worked out as 208 - (111 - 4.5 Y), which is 97 + 4.5 Y but
// rounds differently at some half pixels; the program has always drawn it so.
constexpr double kRowBase = 208;
constexpr double kRowOffset = kRowBase - kCentreY;
// In trackDays the shadow's dot would move 2.25 half chords: it reaches the
// west end after 2/2.25 of them and waits there until the passage ends.
constexpr double kHalfChordsPerTrack = 2.25;
// Rows of the table of X, Y and phenomena: satellite i on row 19 + i.
constexpr int kTableRow = 19;
// The date-time line on row 9, two columns further left for a Julian date,
// whose line is four characters longer; the W-E order inside its brackets.
constexpr int kDateRow = 9;
constexpr int kDateColumn = 6;
constexpr int kJulianDateColumn = 4;
constexpr int kOrderRow = 17;
constexpr int kOrderColumn = 24;

// Rounds to the nearest pixel, halves to the even neighbour (std::nearbyint
// under the default rounding mode).  Values far off the screen, or not
// finite, become a pixel far off the screen, which the Console never draws.
int toPixel(double v) {
  constexpr double kFarOff = 1.0e6;
  if (!std::isfinite(v) || v > kFarOff || v < -kFarOff) return -1000000;
  return static_cast<int>(std::nearbyint(v));
}

// West (positive X) lies to the left, north (positive Y) downwards.
int pixelColumn(double x) { return toPixel(kCentreX - kPixelsPerRadius * x); }
int pixelRow(double y) { return toPixel(kRowBase - (kRowOffset - kPixelsPerRadius * y)); }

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
    line += console::formatNumber(hundredPlus).substr(2, 2);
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
    c.drawCircle(kCentreX, kCentreY, kPlanetRadiusPixels, p.colours.jupiterColour);
    c.fillArea(kCentreX, kCentreY, p.colours.jupiterColour, p.colours.jupiterColour);
  } else {
    c.drawCircle(kCentreX, kCentreY, kPlanetRadiusPixels);
    c.fillArea(kCentreX, kCentreY);
  }
  p.screen.planetImage = c.saveImage(kBoxLeft, kBoxTop, kBoxRight, kBoxBottom);

  for (int i = 1; i <= 4; ++i) {
    c.moveCursor(kTableRow + i, 1);
    c.printFormatted("#", i);
    c.moveCursor(kTableRow + i, 32);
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

// The shadow dot enters at the east end of the disk's chord at the satellite's
// height and moves west at a speed fixed by the satellite's crossing time, from
// the first step at which the run sees the passage.  When that first step finds
// the satellite at or beyond the disk's height (|Y| >= 1, possible while only
// the shadow is on the disk) the chord has no width: the passage is tracked
// without a dot until it ends.
void drawShadowDot(Program& p, std::size_t k, double satelliteY, int dotRow) {
  ShadowTrack& t = p.screen.track[k];
  if (t.trackSet != 1) {
    const double underRoot = 1 - satelliteY * satelliteY;
    t.halfChord = underRoot > 0 ? kPixelsPerRadius * std::sqrt(underRoot) : 0;
    t.trackDays = p.screen.crossingDays[k] * t.halfChord / kPixelsPerRadius;
    t.trackStart = p.clock.dayCount;
    t.eastEnd = kCentreX + t.halfChord;
    t.westEnd = kCentreX - t.halfChord;
    t.trackSet = 1;
  }
  if (!(t.halfChord > 0) || !(t.trackDays > 0)) return;

  const double f = (p.clock.dayCount - t.trackStart) / t.trackDays;
  double x = t.eastEnd - t.halfChord * kHalfChordsPerTrack * f;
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

}  // namespace

void buildDateTimeLine(Program& p) {
  const auto& clock = p.clock;
  // Built in place: the line keeps its storage from step to step.
  std::string& line = p.screen.dateTimeLine;
  line = console::formatNumber(clock.currentYear);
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

void drawRunStep(Program& p, const theory::Configuration& now) {
  if (p.run.screenDrawn != 1) setUpRunScreen(p);
  Console& c = p.console;
  RunScreen& screen = p.screen;
  const bool colour = p.display != DisplayChoice::BlackWhite;

  c.moveCursor(kDateRow, p.clock.gregorianFlag == 1 ? kDateColumn : kJulianDateColumn);
  c.printText(screen.dateTimeLine);

  // Dots outside the planet box are erased one by one; those inside vanish
  // when the clean planet is put back.
  for (std::size_t i = 1; i <= theory::kMoonCount; ++i) {
    const int x = pixelColumn(screen.prevX[i]);
    const int y = pixelRow(screen.prevY[i]);
    if (!insidePlanetBox(x, y)) c.plotBackground(x, y);
  }
  c.putImage(kBoxLeft, kBoxTop, screen.planetImage);

  namespace state = theory::state;
  for (std::size_t k = 1; k <= theory::kMoonCount; ++k) {
    const theory::MoonConfiguration& moon = now.moon[k];
    const int s = moon.state;
    const bool shadowOnDisk = s == state::kShadowTransit || s == state::kTransitAndShadow;
    if (!shadowOnDisk) screen.track[k].trackSet = 0;
    if (s == state::kOccultation || s == state::kEclipse || s == state::kOccultationAndEclipse) {
      continue;  // hidden by or in the planet's shadow
    }
    const bool inTransit = s == state::kTransit || s == state::kTransitAndShadow;
    const int x = pixelColumn(moon.X);
    const int y = pixelRow(moon.Y);
    screen.dotColour = inTransit ? p.colours.transitColour : p.colours.freeColour;
    if (colour) {
      c.plotPoint(x, y, screen.dotColour);
    } else if (inTransit) {
      c.plotBackground(x, y);  // a black hole in the white disk
    } else {
      c.plotForeground(x, y);
    }
    if (shadowOnDisk) drawShadowDot(p, k, moon.Y, y);
  }

  for (std::size_t k = 1; k <= theory::kMoonCount; ++k) {
    const theory::MoonConfiguration& moon = now.moon[k];
    const int row = kTableRow + static_cast<int>(k);
    c.moveCursor(row, 3);
    c.printFormatted("+###.###", moon.X);
    c.moveCursor(row, 12);
    c.printFormatted("+##.###", moon.Y);
    c.moveCursor(row, 23);
    c.printLine(stateLabel(p, moon.state));
    screen.prevX[k] = moon.X;
    screen.prevY[k] = moon.Y;
  }

  computeWeConfiguration(p, now);
  c.moveCursor(kOrderRow, kOrderColumn);
  c.printText(screen.weConfiguration);
  c.printLine(")");
}

// Orders the five bodies by decreasing X, west to east, Jupiter (body 5) at
// X = 0; a tie keeps the lower index.  -50 lies below every X a satellite can
// have, so a body taken is marked with it and each is taken once.
void computeWeConfiguration(Program& p, const theory::Configuration& now) {
  constexpr std::size_t kBodies = theory::kMoonCount + 1;
  std::array<double, kBodies + 1> X{};  // index 1-5
  for (std::size_t i = 1; i <= theory::kMoonCount; ++i) X[i] = now.moon[i].X;
  std::string& order = p.screen.weConfiguration;  // rebuilt in place
  order.clear();
  for (std::size_t n = 0; n < kBodies; ++n) {
    double best = X[1];
    std::size_t k = 1;
    for (std::size_t j = 2; j <= kBodies; ++j) {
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
