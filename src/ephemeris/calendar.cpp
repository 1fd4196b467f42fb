// Calendar arithmetic and the simulation clock.
//
// Dates up to 1582 October 4 are Julian, from 1582 October 15 on Gregorian;
// years are astronomical (year 0 precedes year 1).  Every rounding is floor,
// so negative years and negative Julian days come out right.
#include <cmath>

#include "ephemeris/ephemeris.h"

namespace galilean::ephemeris {

namespace {

// Julian day number of 1582 October 15, the first Gregorian day.
constexpr double kFirstGregorianDay = 2299161;
// Julian day 2415020.0 is 1899 December 31, 12h UT, the origin of dayCount.
constexpr double kDayCountOrigin = 2415020;

}  // namespace

JulianDayResult julianDay(double year, double month, double day) {
  JulianDayResult result;
  const bool gregorian =
      year > 1582 || (year == 1582 && month > 10) || (year == 1582 && month == 10 && day >= 15);
  result.gregorianFlag = gregorian ? 1 : 0;
  // January and February count as months 13 and 14 of the year before.
  const double early = month < 3 ? 1 : 0;
  double j = std::floor(365.25 * (year - early)) +
             std::floor(30.6001 * ((month + 1) + 12 * early)) + day + 1720994.5;
  const double century = std::floor(year / 100);
  j = j + (2 - century + std::floor(century / 4)) * result.gregorianFlag;
  // The century above is that of the year itself, not of year - early: in
  // January and February of a century year that is not a leap year this puts
  // back the day the Gregorian term took away one century too early.
  if (year == std::floor(year / 100) * 100 && year != std::floor(year / 400) * 400 && early == 1) {
    j = j + result.gregorianFlag;
  }
  result.julianDayAt0h = j;
  return result;
}

void calendarDate(SimulationClock& clock, double julianDayAt0h) {
  // The day number is kept in single precision; it is exact below 2^24,
  // which covers every date the program can reach.
  const float z = static_cast<float>(std::floor(julianDayAt0h + 0.5));
  const double alpha = std::floor((z - 1867216.25) / 36524.25);
  const double g = z >= kFirstGregorianDay ? 1 : 0;
  const double a = z + ((alpha - std::floor(alpha / 4)) + 1) * g;
  const double b = a + 1524;
  const double years = std::floor((b - 122.1) / 365.25);
  const double days = std::floor(365.25 * years);
  const double months = std::floor((b - days) / 30.6001);
  clock.currentDay = (b - days) - std::floor(30.6001 * months);
  clock.currentMonth = (months - 1) - 12 * (months > 13.5 ? 1 : 0);
  clock.currentYear = (years - 4716) + (clock.currentMonth < 2.5 ? 1 : 0);
}

bool acceptStartDate(SimulationClock& clock, double year, double month, double day) {
  const JulianDayResult jd = julianDay(year, month, day);
  clock.julianDayAt0h = jd.julianDayAt0h;
  clock.gregorianFlag = jd.gregorianFlag;
  calendarDate(clock, clock.julianDayAt0h);
  // A date that does not exist reads back as another one.
  if (clock.currentDay == day && clock.currentMonth == month && clock.currentYear == year) {
    clock.dayCount = clock.julianDayAt0h - kDayCountOrigin;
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
    clock.dayCount = intervalMinutes / 1440 + clock.dayCount;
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
    clock.dayCount = clock.dayCount - intervalMinutes / 1440;
  }
}

}  // namespace galilean::ephemeris
