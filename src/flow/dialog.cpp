// The starting values dialog: start date and time, interval and duration.
#include <array>
#include <cmath>

#include "flow/flow.h"

namespace galilean::program {

namespace {

using console::FieldKind;
using Answer = std::vector<console::FieldValue>;

constexpr std::array<FieldKind, 1> kOneNumber{FieldKind::Double};
constexpr std::array<FieldKind, 2> kTwoNumbers{FieldKind::Double, FieldKind::Double};
constexpr std::array<FieldKind, 3> kThreeNumbers{FieldKind::Double, FieldKind::Double,
                                                 FieldKind::Double};

// Every number is entered as a whole number held in a double.  Written as
// "accepted only if", so a value that is not a number is never accepted.
bool isWhole(double v) { return v == std::trunc(v); }
bool wholeWithin(double v, double low, double high) { return isWhole(v) && v >= low && v <= high; }

// Off the screen: the first step's erasing of the old dots draws nothing.
constexpr double kNoDotX = 128;
constexpr double kNoDotY = 97;

void askStartDate(Program& p) {
  auto& c = p.console;
  const auto prepare = [&c] {
    c.clearScreen();
    c.printText("Specify Starting Values of Iquiry:");
    c.printLine("==================================");
    c.printLine();
    c.printLine("Year, Month, UT_Day ");
    c.printLine();
  };
  askUntilValid(c, prepare, "(Years: -9998 to +9998) ", true, kThreeNumbers, [&](const Answer& v) {
    const double year = v.at(0).number, month = v.at(1).number, day = v.at(2).number;
    // The round trip through the Julian day rejects days the month lacks.
    if (!(wholeWithin(year, -9998, 9998) && wholeWithin(month, 1, 12) && wholeWithin(day, 1, 31) &&
          classic::acceptStartDate(p.clock, year, month, day))) {
      return false;
    }
    c.printLine();
    c.printLine();
    p.run.startYear = year;
    p.run.startMonth = month;
    p.run.startDay = day;
    return true;
  });
}

void askStartTime(Program& p) {
  askUntilValid(
      p.console, [] {}, "UT_Hours, UT_Minutes ", true, kTwoNumbers,
      [&p](const Answer& v) {
        p.clock.hourUT = v.at(0).number;
        p.clock.minuteUT = v.at(1).number;
        // Hour 24 is allowed: the clock carries it into the next day.
        return wholeWithin(p.clock.hourUT, 0, 24) && wholeWithin(p.clock.minuteUT, 0, 59);
      });
}

void askDuration(Program& p) {
  auto& c = p.console;
  auto& r = p.run;
  c.printLine();
  c.printLine();
  c.printLine("Simulated duration should be:");
  c.printLine();
  askUntilValid(
      c, [] {}, "Days, Hours, Minutes ", true, kThreeNumbers,
      [&](const Answer& v) {
        const double days = v.at(0).number, hours = v.at(1).number, minutes = v.at(2).number;
        if (!(isWhole(days) && days >= 0 && wholeWithin(hours, 0, 23) &&
              wholeWithin(minutes, 0, 59))) {
          return false;
        }
        r.durationDays = days;
        r.durationHours = hours;
        r.durationMinutes = minutes;
        r.durationTotal = (days * 24 + hours) * 60 + minutes;
        r.elapsedMinutes = 0;
        c.printLine();
        c.printLine();
        return r.durationTotal >= r.intervalMinutes;  // a run shows at least one interval
      });
  c.printLine("Initial run mode is continous");
  r.runMode = RunMode::Continuous;
  c.printLine();
  c.printLine();
  c.printLine("Initial printer state is off");
  p.screen.prevX.fill(kNoDotX);
  p.screen.prevY.fill(kNoDotY);
  classic::addTimeOfDay(p.clock);
  c.flushTypeAhead();
}

}  // namespace

void startingValuesDialog(Program& p) {
  auto& c = p.console;
  p.run.printerOn = false;
  p.run.screenDrawn = 0;
  // The element table itself belongs to the theory; the body names come with it.
  classic::SatelliteElements elements;
  classic::loadElements(elements);
  loadBodyNames(p.labels);
  c.setTextMode(40);
  if (p.display == DisplayChoice::Colour) c.setColours(7, 4, 5);
  askStartDate(p);
  askStartTime(p);
  for (ShadowTrack& t : p.screen.track) t.trackSet = 0;
  askInterval(p);
  askDuration(p);
}

void askInterval(Program& p) {
  auto& c = p.console;
  auto& r = p.run;
  const auto prepare = [&] {
    c.printLine();
    c.printLine();
    r.startHour = p.clock.hourUT;
    r.startMinute = p.clock.minuteUT;
  };
  askUntilValid(c, prepare, "Interval (+- 1 to 60 minutes) ", true, kOneNumber,
                [&r](const Answer& answer) {
                  const double v = answer.at(0).number;
                  if (!(isWhole(v) && v != 0 && std::fabs(v) <= 60)) return false;
                  r.backwards = v < 0 ? 1 : 0;
                  r.intervalMinutes = std::fabs(v);
                  r.intervalSigned = static_cast<std::int16_t>(v);
                  return true;
                });
}

}  // namespace galilean::program
