#include "calendar/calendar.h"

#include <cmath>

namespace galilean::calendar {

bool isGregorian(double year, double month, double day) {
  return year > 1582 || (year == 1582 && month > 10) || (year == 1582 && month == 10 && day >= 15);
}

double julianDayAt0h(double year, double month, double day) {
  const double gregorian = isGregorian(year, month, day) ? 1 : 0;
  // January and February count as months 13 and 14 of the year before.
  const double early = month < 3 ? 1 : 0;
  double j = std::floor(365.25 * (year - early)) +
             std::floor(30.6001 * ((month + 1) + 12 * early)) + day + 1720994.5;
  const double century = std::floor(year / 100);
  j = j + (2 - century + std::floor(century / 4)) * gregorian;
  // The century above is that of the year itself, not of year - early: in
  // January and February of a century year that is not a leap year this puts
  // back the day the Gregorian term took away one century too early.
  if (year == std::floor(year / 100) * 100 && year != std::floor(year / 400) * 400 && early == 1) {
    j = j + gregorian;
  }
  return j;
}

Date dateOfJulianDay(double julianDay) {
  const float z = static_cast<float>(std::floor(julianDay + 0.5));
  const double alpha = std::floor((z - 1867216.25) / 36524.25);
  const double g = z >= kFirstGregorianDayNumber ? 1 : 0;
  const double a = z + ((alpha - std::floor(alpha / 4)) + 1) * g;
  const double b = a + 1524;
  const double years = std::floor((b - 122.1) / 365.25);
  const double days = std::floor(365.25 * years);
  const double months = std::floor((b - days) / 30.6001);
  Date date;
  date.day = (b - days) - std::floor(30.6001 * months);
  date.month = (months - 1) - 12 * (months > 13.5 ? 1 : 0);
  date.year = (years - 4716) + (date.month < 2.5 ? 1 : 0);
  return date;
}

bool exists(double year, double month, double day) {
  // A date that does not exist reads back as another one.
  const Date back = dateOfJulianDay(julianDayAt0h(year, month, day));
  return back.day == day && back.month == month && back.year == year;
}

}  // namespace galilean::calendar
