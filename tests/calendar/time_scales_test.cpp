// TT - UT: leap seconds from ERFA where they exist, the Delta T model of
// Espenak & Meeus (2006) outside, and the calendar of the instants.
#include "calendar/time_scales.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include "classic/ephemeris.h"

namespace {

using galilean::calendar::deltaTModelSeconds;
using galilean::calendar::instantFromCalendar;
using galilean::calendar::ttMinusUtSeconds;

// The Julian day in TT of a UTC clock reading as ERFA computes it, UTC ->
// TAI -> TT (its quasi Julian days of UTC spread a leap day's 86401 s over
// the day; the clock reading goes in as calendar fields, which it reads right).
double erfaJulianDayTT(int year, int month, int day, int hour, int minute, double second) {
  double utc1 = 0, utc2 = 0, tai1 = 0, tai2 = 0, tt1 = 0, tt2 = 0;
  EXPECT_EQ(eraDtf2d("UTC", year, month, day, hour, minute, second, &utc1, &utc2), 0);
  EXPECT_EQ(eraUtctai(utc1, utc2, &tai1, &tai2), 0);
  EXPECT_EQ(eraTaitt(tai1, tai2, &tt1, &tt2), 0);
  return tt1 + tt2;
}

TEST(TimeScales, LeapSecondsAgreeWithErfa) {
  struct Case {
    int year, month, day, hour, minute, second;
    double expectedSeconds;
  };
  const Case cases[] = {
      {1972, 1, 1, 0, 0, 0, 42.184},  // the first day of whole leap seconds
      {1972, 6, 30, 23, 59, 59, 42.184},  {1972, 7, 1, 0, 0, 0, 43.184},
      {2016, 12, 30, 23, 59, 59, 68.184}, {2016, 12, 31, 0, 0, 0, 68.184},
      {2017, 1, 1, 0, 0, 0, 69.184},  // after the last leap second so far
      {2016, 1, 1, 12, 0, 0, 68.184},
  };
  for (const Case& c : cases) {
    const auto t = instantFromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second);
    const double erfa = erfaJulianDayTT(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_NEAR((galilean::calendar::julianDayTT(t) - erfa) * 86400, 0, 1e-4)
        << c.year << "-" << c.month << "-" << c.day;
    EXPECT_NEAR(ttMinusUtSeconds(t), c.expectedSeconds, 1e-9) << c.year << "-" << c.month;
  }
  // Within the last second of a leap day the instants, which count days of
  // 86400 s of clock time, still take the old TT - UTC.
  EXPECT_NEAR(ttMinusUtSeconds(instantFromCalendar(2016, 12, 31, 23, 59, 59.9)), 68.184, 1e-9);
}

TEST(TimeScales, DeltaTModelAtItsPublishedValues) {
  // The polynomial expressions evaluated by hand at whole years.
  struct Case {
    double year, expectedSeconds;
  };
  const Case cases[] = {
      {-500, 17203.656},  // the -500..500 polynomial at u = -5 (the canon's table: 17190 +- 430)
      {1900, -2.79},      // the constant of the 1900-1920 expression
      {1972, 42.252},     // 1961-1986 at t = -3
      {2027, 75.693},     // 2005-2050 at t = 27
      {2100, 202.74},     // -20 + 32 u^2 - 0.5628 (2150 - y), u = 2.8
      {2500, 1459.68},    // -20 + 32 u^2, u = 6.8
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(deltaTModelSeconds(c.year), c.expectedSeconds, 1e-3) << c.year;
  }
}

TEST(TimeScales, ModelOutsideTheLeapSecondsContinuousAtTheSeams) {
  // Before 1972 the model itself; 1900 and -500 as instants.
  EXPECT_NEAR(ttMinusUtSeconds(instantFromCalendar(1900, 1, 1)), -2.79, 0.01);
  EXPECT_NEAR(ttMinusUtSeconds(instantFromCalendar(-500, 1, 1)), 17203.7, 0.5);
  // At 1972 January 1 the model meets the leap seconds within 0.07 s.
  const double before1972 = ttMinusUtSeconds(instantFromCalendar(1971, 12, 31, 23, 59, 59));
  EXPECT_NEAR(before1972, 42.184, 0.07);

  // After ERFA's table: the model's course shifted to meet the table's last
  // value, so no jump at the seam and the model's growth beyond it.
  const auto end = galilean::calendar::leapSecondsEndInstant();
  const auto justBefore = galilean::theory::Instant{end.dayCount - 1.0 / 86400};
  EXPECT_NEAR(ttMinusUtSeconds(justBefore), 69.184, 1e-9);
  EXPECT_NEAR(ttMinusUtSeconds(end), 69.184, 0.01);
  const double shift =
      ttMinusUtSeconds(end) - deltaTModelSeconds(2000 + (end.dayCount - 36524.5) / 365.2425);
  EXPECT_NEAR(ttMinusUtSeconds(instantFromCalendar(2100, 1, 1)), 202.74 + shift, 0.01);
  EXPECT_NEAR(ttMinusUtSeconds(instantFromCalendar(2500, 1, 1)), 1459.68 + shift, 0.05);
}

TEST(TimeScales, CalendarAsTheInteractiveProgramCountsIt) {
  // ERFA's Gregorian calendar and the interactive program's calendar, which
  // is Julian before 1582 October 15.
  for (int year : {1130, 1500, 1582, 1583, 1600, 1700, 1900, 2000, 2016, 2100, 2763}) {
    for (int month : {1, 2, 3, 10, 12}) {
      const double jd = galilean::theory::julianDayUT(instantFromCalendar(year, month, 15));
      EXPECT_DOUBLE_EQ(jd, galilean::classic::julianDay(year, month, 15).julianDayAt0h)
          << year << "-" << month;
      if (year > 1582) {
        double jd0 = 0, jd1 = 0;
        ASSERT_EQ(eraCal2jd(year, month, 15, &jd0, &jd1), 0);
        EXPECT_DOUBLE_EQ(jd, jd0 + jd1);
      }
    }
  }
  // The calendar change: 1582 October 4 (Julian) is followed by October 15.
  EXPECT_DOUBLE_EQ(
      instantFromCalendar(1582, 10, 15).dayCount - instantFromCalendar(1582, 10, 4).dayCount, 1);
  EXPECT_DOUBLE_EQ(instantFromCalendar(2000, 1, 1, 12).dayCount, 36525);
}

}  // namespace
