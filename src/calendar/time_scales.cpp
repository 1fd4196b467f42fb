#include "calendar/time_scales.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <limits>

#include "calendar/calendar.h"

namespace galilean::calendar {

namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kDaysPerGregorianYear = 365.2425;
constexpr double kJulianDayOf2000January1At0h = 2451544.5;

double decimalYear(theory::Instant t) {
  return 2000 + (theory::julianDayUT(t) - kJulianDayOf2000January1At0h) / kDaysPerGregorianYear;
}

double julianDayOfGregorianYearStart(int year) {
  double jd0 = 0, jd1 = 0;
  eraCal2jd(year, 1, 1, &jd0, &jd1);
  return jd0 + jd1;
}

// TT - UTC from ERFA's table at a UTC instant inside the table's span.  From
// 1972 on it changes only at 0h UTC, so the value of the last day asked for
// is kept (per thread): an event finder asks for many instants of one day.
double ttMinusUtcSeconds(double julianDayUTC) {
  struct Day {
    double start = std::numeric_limits<double>::quiet_NaN();
    double seconds = 0;
  };
  thread_local Day last;
  const double dayStart = std::floor(julianDayUTC - 0.5) + 0.5;
  if (dayStart == last.start) return last.seconds;
  int year = 0, month = 0, day = 0;
  double fraction = 0;
  eraJd2cal(julianDayUTC, 0, &year, &month, &day, &fraction);
  double taiMinusUtc = 0;
  eraDat(year, month, day, fraction, &taiMinusUtc);
  last = {dayStart, taiMinusUtc + ERFA_TTMTAI};
  return last.seconds;
}

// ERFA's eraDat answers for any later year too, but flags those beyond the
// release's horizon (the year of the release plus five) as dubious, since a
// leap second may have been announced meanwhile: its table ends at the first
// such year.
int firstDubiousYear() {
  for (int year = 2017;; ++year) {
    double taiMinusUtc = 0;
    if (eraDat(year, 1, 1, 0, &taiMinusUtc) != 0) return year;
  }
}

struct LeapSecondSpan {
  double firstJulianDay = julianDayOfGregorianYearStart(1972);
  double endJulianDay = julianDayOfGregorianYearStart(firstDubiousYear());
  // After the table, Delta T follows the model's course from where the table
  // leaves off: the model (made in 2006) runs about 6 s above the measured
  // TT - UTC of the 2020s, and this keeps TT - UT continuous at the seam.  The
  // shift is far inside the model's uncertainty decades ahead.
  double futureShiftSeconds =
      ttMinusUtcSeconds(endJulianDay - 1e-6) -
      deltaTModelSeconds(2000 +
                         (endJulianDay - kJulianDayOf2000January1At0h) / kDaysPerGregorianYear);
};

const LeapSecondSpan& leapSecondSpan() {
  static const LeapSecondSpan span;
  return span;
}

}  // namespace

theory::Instant instantFromCalendar(int year, int month, int day, int hour, int minute,
                                    double second) {
  return theory::Instant{julianDayAt0h(year, month, day) - theory::kJulianDayOfDayCountZero +
                         (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay};
}

double deltaTModelSeconds(double y) {
  // Espenak & Meeus (2006), the expressions valid from -1999 to +3000, and
  // the long-term parabola outside; uncertainty about 1 s around 1900, 20 s
  // around 1600, 2 minutes around 1000, 7 minutes at -500 (their table 2.2),
  // and growing into the future as the Earth's rotation cannot be predicted
  // (some 10 s by 2050, minutes by 2500).
  auto longTerm = [](double year) {
    const double u = (year - 1820) / 100;
    return -20 + 32 * u * u;
  };
  if (y < -500) return longTerm(y);
  if (y < 500) {
    const double u = y / 100;
    return 10583.6 +
           u * (-1014.41 +
                u * (33.78311 +
                     u * (-5.952053 + u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
  }
  if (y < 1600) {
    const double u = (y - 1000) / 100;
    return 1574.2 +
           u * (-556.01 +
                u * (71.23472 +
                     u * (0.319781 + u * (-0.8503463 + u * (-0.005050998 + u * 0.0083572073)))));
  }
  if (y < 1700) {
    const double t = y - 1600;
    return 120 + t * (-0.9808 + t * (-0.01532 + t / 7129));
  }
  if (y < 1800) {
    const double t = y - 1700;
    return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000)));
  }
  if (y < 1860) {
    const double t = y - 1800;
    return 13.72 +
           t * (-0.332447 +
                t * (0.0068612 +
                     t * (0.0041116 +
                          t * (-0.00037436 +
                               t * (0.0000121272 + t * (-0.0000001699 + t * 0.000000000875))))));
  }
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 +
           t * (0.5737 + t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174))));
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + t * (0.407 + t * (-1 / 233.0 + t / 2547));
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + t * (1.067 + t * (-1 / 260.0 - t / 718));
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 +
           t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + t * (0.32217 + t * 0.005589);
  }
  if (y < 2150) return longTerm(y) - 0.5628 * (2150 - y);
  return longTerm(y);
}

theory::Instant leapSecondsFirstInstant() {
  return theory::instantFromJulianDay(leapSecondSpan().firstJulianDay);
}

theory::Instant leapSecondsEndInstant() {
  return theory::instantFromJulianDay(leapSecondSpan().endJulianDay);
}

double ttMinusUtSeconds(theory::Instant t) {
  const LeapSecondSpan& span = leapSecondSpan();
  const double jd = theory::julianDayUT(t);
  // Before 1972 the model's Delta T meets TT - UTC of 1972 January 1 (42.184
  // s) within 0.07 s, inside the 0.9 s by which UTC and UT1 may differ.
  if (jd < span.firstJulianDay) return deltaTModelSeconds(decimalYear(t));
  if (jd < span.endJulianDay) return ttMinusUtcSeconds(jd);
  return deltaTModelSeconds(decimalYear(t)) + span.futureShiftSeconds;
}

double julianDayTT(theory::Instant t) {
  return theory::julianDayUT(t) + ttMinusUtSeconds(t) / kSecondsPerDay;
}

}  // namespace galilean::calendar
