// The starting values dialog: start date and time, interval and duration.
#include <array>
#include <cmath>

#include "flow/program.h"

namespace galilean::program {

namespace {

using console::FieldKind;

constexpr std::array<FieldKind, 1> kOneNumber{FieldKind::Double};
constexpr std::array<FieldKind, 2> kTwoNumbers{FieldKind::Double, FieldKind::Double};
constexpr std::array<FieldKind, 3> kThreeNumbers{FieldKind::Double, FieldKind::Double,
                                                 FieldKind::Double};

// Every number is entered as a whole number held in a double.  Written as
// "accepted only if", so a value that is not a number is never accepted.
bool isWhole(double v) { return v == std::trunc(v); }
bool wholeWithin(double v, double low, double high) { return isWhole(v) && v >= low && v <= high; }

void askStartDate(Program& p) {
  auto& c = p.console;
  for (;;) {
    c.clearScreen();
    c.printText("Specify Starting Values of Iquiry:");
    c.printLine("==================================");
    c.printLine();
    c.printLine("Year, Month, UT_Day ");
    c.printLine();
    c.flushTypeAhead();
    const auto v = c.askLine("(Years: -9998 to +9998) ", true, kThreeNumbers);
    const double year = v.at(0).number, month = v.at(1).number, day = v.at(2).number;
    // The round trip through the Julian day rejects days the month lacks.
    if (wholeWithin(year, -9998, 9998) && wholeWithin(month, 1, 12) && wholeWithin(day, 1, 31) &&
        ephemeris::acceptStartDate(p.clock, year, month, day)) {
      c.printLine();
      c.printLine();
      p.run.startYear = year;
      p.run.startMonth = month;
      p.run.startDay = day;
      return;
    }
    c.beep();
  }
}

void askStartTime(Program& p) {
  auto& c = p.console;
  for (;;) {
    c.flushTypeAhead();
    const auto v = c.askLine("UT_Hours, UT_Minutes ", true, kTwoNumbers);
    p.clock.hourUT = v.at(0).number;
    p.clock.minuteUT = v.at(1).number;
    // Hour 24 is allowed: the clock carries it into the next day.
    if (wholeWithin(p.clock.hourUT, 0, 24) && wholeWithin(p.clock.minuteUT, 0, 59)) return;
    c.beep();
  }
}

}  // namespace

void startingValuesDialog(Program& p) {
  auto& c = p.console;
  p.run.printerOn = false;
  p.run.screenDrawn = 0;
  ephemeris::loadElements(p.elements, p.labels);
  c.setTextMode(40);
  if (p.display == DisplayChoice::Colour) c.setColours(7, 4, 5);
  askStartDate(p);
  askStartTime(p);
  for (int i = 1; i <= 4; ++i) p.screen.track[static_cast<std::size_t>(i)].trackSet = 0;
  askInterval(p);
  askDuration(p);
}

void askInterval(Program& p) {
  auto& c = p.console;
  auto& r = p.run;
  for (;;) {
    c.printLine();
    c.printLine();
    r.startHour = p.clock.hourUT;
    r.startMinute = p.clock.minuteUT;
    c.flushTypeAhead();
    const double v = c.askLine("Interval (+- 1 to 60 minutes) ", true, kOneNumber).at(0).number;
    if (isWhole(v) && v != 0 && std::fabs(v) <= 60) {
      r.backwards = v < 0 ? 1 : 0;
      r.intervalMinutes = std::fabs(v);
      r.intervalSigned = static_cast<std::int16_t>(v);
      return;
    }
    c.beep();
  }
}

void askDuration(Program& p) {
  auto& c = p.console;
  auto& r = p.run;
  c.printLine();
  c.printLine();
  c.printLine("Simulated duration should be:");
  c.printLine();
  for (;;) {
    c.flushTypeAhead();
    const auto v = c.askLine("Days, Hours, Minutes ", true, kThreeNumbers);
    const double days = v.at(0).number, hours = v.at(1).number, minutes = v.at(2).number;
    if (!(isWhole(days) && days >= 0 && wholeWithin(hours, 0, 23) && wholeWithin(minutes, 0, 59))) {
      c.beep();
      continue;
    }
    r.durationDays = days;
    r.durationHours = hours;
    r.durationMinutes = minutes;
    r.durationTotal = (days * 24 + hours) * 60 + minutes;
    r.elapsedMinutes = 0;
    c.printLine();
    c.printLine();
    // A run shows at least one interval.
    if (r.durationTotal < r.intervalMinutes) {
      c.beep();
      continue;
    }
    break;
  }
  c.printLine("Initial run mode is continous");
  r.runMode = RunMode::Continuous;
  c.printLine();
  c.printLine();
  c.printLine("Initial printer state is off");
  // Off-screen old positions: the first step's erasing draws nothing.
  for (std::size_t i = 1; i <= 4; ++i) {
    p.satellites.prevX[i] = 128;
    p.satellites.prevY[i] = 97;
  }
  ephemeris::addTimeOfDay(p.clock);
  c.flushTypeAhead();
}

}  // namespace galilean::program
