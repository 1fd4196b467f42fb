// The program's calendar: the Julian calendar up to 1582 October 4, the
// Gregorian from 1582 October 15, astronomical years (year 0 precedes year
// 1), and the Julian days of its dates.  The one rule every part of the
// program counts dates by: the interactive program's clock, both theories,
// the user's dates and times, the tables.
//
// The arithmetic is in doubles, as the interactive program has always done
// it, and every rounding is floor, so negative years and negative Julian days
// come out right.
#pragma once

namespace galilean::calendar {

// The Julian day number of 1582 October 15, the first Gregorian day.
constexpr double kFirstGregorianDayNumber = 2299161;

// True for a date from 1582 October 15 on (the Gregorian calendar), by the
// date's fields alone.
bool isGregorian(double year, double month, double day);

// The Julian day at 0h of a date (a whole number plus 0.5).  A date that does
// not exist (February 30, 1582 October 10) still gets a Julian day: that of
// the date it reads back as through dateOfJulianDay, which is how a caller
// tells it does not exist.
double julianDayAt0h(double year, double month, double day);

struct Date {
  double year = 0;  // whole values
  double month = 0;
  double day = 0;
};

// The date of the day that contains a Julian day.  The day number is kept in
// single precision, as the interactive program keeps it; it is exact below
// 2^24, which covers every date the program can reach.
Date dateOfJulianDay(double julianDay);

// True when the date exists in the calendar.
bool exists(double year, double month, double day);

}  // namespace galilean::calendar
