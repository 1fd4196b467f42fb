// The simulation clock, on the program's calendar.
#include "calendar/calendar.h"

#include "classic/ephemeris.h"
#include "theory/theory.h"

namespace galilean::classic {

JulianDayResult julianDay(double year, double month, double day) {
  return {calendar::julianDayAt0h(year, month, day),
          calendar::isGregorian(year, month, day) ? 1.0 : 0.0};
}

void calendarDate(SimulationClock& clock, double julianDayAt0h) {
  const calendar::Date date = calendar::dateOfJulianDay(julianDayAt0h);
  clock.currentDay = date.day;
  clock.currentMonth = date.month;
  clock.currentYear = date.year;
}

bool acceptStartDate(SimulationClock& clock, double year, double month, double day) {
  const JulianDayResult jd = julianDay(year, month, day);
  clock.julianDayAt0h = jd.julianDayAt0h;
  clock.gregorianFlag = jd.gregorianFlag;
  calendarDate(clock, clock.julianDayAt0h);
  // A date that does not exist reads back as another one.
  if (clock.currentDay == day && clock.currentMonth == month && clock.currentYear == year) {
    clock.dayCount = clock.julianDayAt0h - theory::kJulianDayOfDayCountZero;
    return true;
  }
  return false;
}

void addTimeOfDay(SimulationClock& clock) {
  clock.dayCount = (clock.minuteUT / 60 + clock.hourUT) / 24 + clock.dayCount;
}

// An interval of at most 60 minutes needs at most one carry of the hour per
// step.  dayCount is carried by addition and never rebuilt from the date;
// gregorianFlag keeps the calendar of the start date.
void advanceClock(SimulationClock& clock, double intervalMinutes, int backwards,
                  double& elapsedMinutes) {
  if (backwards == 0) {
    elapsedMinutes = elapsedMinutes + intervalMinutes;
    clock.minuteUT = clock.minuteUT + intervalMinutes;
    if (clock.minuteUT >= 60) {
      clock.hourUT = clock.hourUT + 1;
      clock.minuteUT = clock.minuteUT - 60;
      if (clock.hourUT >= 24) {
        clock.julianDayAt0h = clock.julianDayAt0h + 1;
        clock.hourUT = clock.hourUT - 24;
        calendarDate(clock, clock.julianDayAt0h);
      }
    }
  } else {
    elapsedMinutes = elapsedMinutes - intervalMinutes;
    clock.minuteUT = clock.minuteUT - intervalMinutes;
    if (clock.minuteUT < 0) {
      clock.hourUT = clock.hourUT - 1;
      clock.minuteUT = clock.minuteUT + 60;
      if (clock.hourUT < 0) {
        clock.julianDayAt0h = clock.julianDayAt0h - 1;
        clock.hourUT = clock.hourUT + 24;
        calendarDate(clock, clock.julianDayAt0h);
      }
    }
  }
  clock.dayCount = nextDayCount(clock.dayCount, intervalMinutes, backwards);
}

double nextDayCount(double dayCount, double intervalMinutes, int backwards) {
  return backwards == 0 ? intervalMinutes / 1440 + dayCount : dayCount - intervalMinutes / 1440;
}

}  // namespace galilean::classic
