// The printed predictions: while the printer is on and time runs forward,
// one line for every step in which a satellite's phenomenon changed, with a
// heading on every page and a form feed after 58 counted lines.
#include <cmath>
#include <string>

#include "screens/screens.h"

namespace galilean::program {

namespace {

constexpr const char* kPageHeading[] = {
    "Predictions for the Phenomena of the Satellites of Jupiter.",
    "===========================================================",
    "Accuracy and proper sequence of events are a function of the",
    "interval of inquiry and the periods of the printer activity.",
    "",
    "   Date       Time                Configuration         Phenomena",
    "",
};

constexpr int kLongitudeLength = 29;
constexpr int kJupiterPosition = 15;
constexpr int kPhenomenaColumn = 56;
constexpr int kLinesPerPage = 58;

// One position stands for two Jupiter radii, west (positive X) to the left;
// Jupiter stands at position 15 over whatever lies there.
std::string buildLongitudeLine(const Program& p, const theory::Configuration& now) {
  std::string line(kLongitudeLength, ' ');
  for (char body : p.screen.weConfiguration) {
    if (body < '1' || body > '4') continue;  // "J", placed last
    const auto m = static_cast<std::size_t>(body - '0');
    const double x = now.moon[m].X;
    double position = std::nearbyint(kJupiterPosition - x / 2);
    // A satellite's distance keeps it within 2 to 28; the clamp only keeps a
    // wild value inside the line.
    if (!(position >= 1)) position = 1;
    if (position > kLongitudeLength) position = kLongitudeLength;
    const auto at = static_cast<std::size_t>(position) - 1;
    const std::string symbol = now.moon[m].state == theory::state::kEclipse
                                   ? p.labels.eclipseLetters[m]
                                   : std::string(1, body);
    line[at] = line[at] == ' ' ? (symbol.empty() ? body : symbol[0]) : 'X';
  }
  line[kJupiterPosition - 1] = 'J';
  return line;
}

const std::string& transitionLabel(const Program& p, int from, int to) {
  static const std::string kNone(10, ' ');
  if (from < 0 || from > 7 || to < 0 || to > 7) return kNone;
  return p.labels.transitionLabels[static_cast<std::size_t>(from)][static_cast<std::size_t>(to)];
}

}  // namespace

void printPredictions(Program& p, const theory::Configuration& now) {
  if (p.run.intervalSigned <= 0) return;  // nothing is logged while time runs backwards
  console::LinePrinter& printer = p.console.printer();
  PrinterLog& log = p.printer;

  if (log.printerHeaderState == 0) {
    for (const char* line : kPageHeading) printer.writeLine(line);
    log.printerLineCount = 7;
  }
  if (log.printerUsed == 0) {
    log.printerHeaderState = -1;
    log.printerUsed = 1;
  }
  if (log.printerHeaderState == -1) {
    printer.writeText("::: Current accuracy (interval) = ");
    printer.writeNumber(p.run.intervalSigned);
    printer.writeLine("mins");
    printer.writeLine();
    log.printerLineCount = static_cast<std::int16_t>(log.printerLineCount + 3);
  }
  log.printerHeaderState = 1;

  std::string eventText;
  for (std::size_t i = 1; i <= 4; ++i) {
    auto& printed = log.printedState[i];
    const std::int16_t state = now.moon[i].state;
    if (state == printed) continue;
    eventText +=
        console::formatNumber(static_cast<double>(i)) + ": " + transitionLabel(p, printed, state);
    printed = state;
  }
  if (eventText.empty()) return;

  printer.writeText(p.screen.dateTimeLine + " " + buildLongitudeLine(p, now) + " ");
  printer.tabTo(kPhenomenaColumn);
  printer.writeLine(eventText);

  log.printerLineCount = static_cast<std::int16_t>(log.printerLineCount + 1);
  if (log.printerLineCount >= kLinesPerPage) {
    printer.writeLine("\f");
    log.printerHeaderState = 0;
  }
}

}  // namespace galilean::program
