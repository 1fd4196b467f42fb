/*
 * Checks the conversions between calendar dates and Julian day numbers, and the simulation clock
 * that steps through them. Dates go through julianDay to a day number and through calendarDate
 * back to a date held in a SimulationClock; acceptStartDate ties the two together, so a date is
 * good only when it reads back as itself. On top of this the clock's day count, hours and minutes
 * are stepped with advanceClock and compared with values worked out afresh from julianDay. Years
 * are astronomical, with a year 0 and negative years before it, and the calendar changes from
 * Julian to Gregorian after 1582 October 4.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "classic/clock_fixture.h"
#include "classic/ephemeris.h"

namespace galilean::classic {
namespace {

// Days begin at midnight but Julian days at noon, so each number ends in .5, which a double holds
// exactly and EXPECT_EQ can compare. The function does not refuse dates that never existed: 1582
// October 10 is counted on in the Julian calendar, six days after October 4, giving 2299165.5 and
// flag 0.
TEST(JulianDay, KnownDates) {
  struct Case {
    double year, month, day, julianDayAt0h, gregorianFlag;
  };
  const Case cases[] = {
      {2000, 1, 1, 2451544.5, 1},  {1900, 1, 1, 2415020.5, 1},   {1582, 10, 15, 2299160.5, 1},
      {1582, 10, 4, 2299159.5, 0}, {1582, 10, 10, 2299165.5, 0}, {-4712, 1, 1, -0.5, 0},
      {0, 1, 1, 1721057.5, 0},     {-9998, 1, 1, -1930711.5, 0}, {9998, 12, 31, 5373118.5, 1},
      {1900, 3, 1, 2415079.5, 1},  {1900, 2, 28, 2415078.5, 1},  {2000, 3, 1, 2451604.5, 1},
  };
  for (const Case& c : cases) {
    const JulianDayResult jd = julianDay(c.year, c.month, c.day);
    EXPECT_EQ(jd.julianDayAt0h, c.julianDayAt0h) << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(jd.gregorianFlag, c.gregorianFlag) << c.year << "-" << c.month << "-" << c.day;
  }
}

// The day count is the Julian day less 2415020, so 1900 January 1 at 0h gives 2415020.5 - 2415020
// = 0.5, not zero.
TEST(AcceptStartDate, StartsDayCountAtTheOrigin) {
  SimulationClock clock;
  ASSERT_TRUE(acceptStartDate(clock, 1900, 1, 1));
  EXPECT_EQ(clock.dayCount, 0.5);
  EXPECT_EQ(clock.julianDayAt0h, 2415020.5);
}

TEST(AcceptStartDate, AcceptsExactlyTheDatesThatExist) {
  struct Case {
    double year, month, day;
    bool accepted;
  };
  const Case cases[] = {
      // February 29: Julian years divisible by 4 (negative and zero too),
      // Gregorian centuries only when divisible by 400.
      {1500, 2, 29, true},   {0, 2, 29, true},     {-4, 2, 29, true},     {-100, 2, 29, true},
      {1600, 2, 29, true},   {2000, 2, 29, true},  {2024, 2, 29, true},   {1700, 2, 29, false},
      {1800, 2, 29, false},  {1900, 2, 29, false}, {1999, 2, 29, false},  {-1, 2, 29, false},
      {-9997, 2, 29, false}, {2000, 2, 30, false}, {2000, 2, 31, false},  {2000, 4, 31, false},
      {2000, 6, 31, false},  {2000, 9, 31, false}, {2000, 11, 31, false}, {2000, 12, 31, true},
      {1582, 10, 4, true},   {1582, 10, 15, true}, {-9998, 1, 1, true},   {9998, 12, 31, true},
  };
  for (const Case& c : cases) {
    SimulationClock clock;
    EXPECT_EQ(acceptStartDate(clock, c.year, c.month, c.day), c.accepted)
        << c.year << "-" << c.month << "-" << c.day;
  }
  // The ten dates dropped at the calendar change: October 4 is 2299159.5 and October 15 is the
  // very next number, 2299160.5.
  for (double day = 5; day <= 14; ++day) {
    SimulationClock clock;
    EXPECT_FALSE(acceptStartDate(clock, 1582, 10, day)) << "1582-10-" << day;
  }
}

// A rejected date still leaves its traces in the clock: the day number and flag of what was
// entered, and the date that number reads back as. 2000 April 31 is counted as 30 days after April
// 1, which is May 1. Only the day count stays untouched.
TEST(AcceptStartDate, RejectedDateKeepsWhatItReadsBackAs) {
  struct Case {
    double year, month, day, readYear, readMonth, readDay, gregorianFlag;
  };
  const Case cases[] = {
      {1900, 2, 29, 1900, 3, 1, 1},
      {1582, 10, 10, 1582, 10, 20, 0},
      {1582, 10, 5, 1582, 10, 15, 0},
      {2000, 4, 31, 2000, 5, 1, 1},
  };
  for (const Case& c : cases) {
    SimulationClock clock;
    // A value no start date here would give, so that a write to the day count shows.
    clock.dayCount = 123;
    EXPECT_FALSE(acceptStartDate(clock, c.year, c.month, c.day));
    EXPECT_EQ(clock.julianDayAt0h, julianDay(c.year, c.month, c.day).julianDayAt0h);
    // The flag follows the date entered, not the one read back: October 10 keeps flag 0 although
    // it reads back as October 20, a Gregorian date.
    EXPECT_EQ(clock.gregorianFlag, c.gregorianFlag);
    EXPECT_EQ(clock.currentYear, c.readYear);
    EXPECT_EQ(clock.currentMonth, c.readMonth);
    EXPECT_EQ(clock.currentDay, c.readDay);
    EXPECT_EQ(clock.dayCount, 123) << "a rejected date must not start the day count";
  }
}

// Walks day by day from -9999 January 1 to 9999 December 31: each day number
// must read back as the day after the previous one, under the leap rule of
// its calendar, and convert back to the same day number.
TEST(CalendarDate, EveryDayFollowsThePreviousOne) {
  // The years are doubles and may be negative, hence fmod: it gives zero for -4 and 0, which are
  // leap years, and -1 for -1, which is not.
  auto leap = [](double year, bool gregorian) {
    const auto divisible = [year](double n) { return std::fmod(year, n) == 0; };
    return gregorian ? divisible(4) && (!divisible(100) || divisible(400)) : divisible(4);
  };
  auto daysInMonth = [&](double year, double month, bool gregorian) {
    // The leading 0 lets months 1 to 12 index the table directly.
    static const int kDays[] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap(year, gregorian) ? 29.0 : kDays[static_cast<int>(month)];
  };

  const double first = julianDay(-9999, 1, 1).julianDayAt0h;
  const double last = julianDay(9999, 12, 31).julianDayAt0h;
  double year = -9999, month = 1, day = 1;
  // Steps of one from a half-integer stay exact in a double, so the loop neither drifts nor misses
  // the last day.
  for (double jd = first; jd <= last; ++jd) {
    SimulationClock clock;
    calendarDate(clock, jd);
    const bool gregorian = jd >= 2299160.5;
    if (jd != first) {
      if (jd == 2299160.5) {
        // The day is advanced inside this condition, so it moves on whether or not the month ends.
        day = 15;  // 1582 October 4 is followed by October 15
      } else if (++day > daysInMonth(year, month, gregorian)) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
    }
    // ASSERT rather than EXPECT: a slip in the calendar would otherwise be reported again for
    // millions of later days.
    ASSERT_EQ(clock.currentYear, year) << "Julian day " << jd;
    ASSERT_EQ(clock.currentMonth, month) << "Julian day " << jd;
    ASSERT_EQ(clock.currentDay, day) << "Julian day " << jd;
    ASSERT_EQ(julianDay(year, month, day).julianDayAt0h, jd);
  }
  EXPECT_EQ(year, 9999);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 31);
}

TEST(AddTimeOfDay, AddsHoursAndMinutesAsAFractionOfADay) {
  // 0.5 for the date plus 18/24 for the time.
  const SimulationClock clock = startClock({1900, 1, 1, 18, 0});
  EXPECT_EQ(clock.dayCount, 1.25);
  // Start hour 24 counts as 0h of the next day; the date fields stay.
  const SimulationClock late = startClock({2000, 1, 1, 24, 0});
  EXPECT_EQ(late.dayCount, startClock({2000, 1, 2, 0, 0}).dayCount);
  EXPECT_EQ(late.currentDay, 1);
}

// One step of the clock: the new date and time, the calendar flag of the
// start date unchanged, the elapsed minutes, and a day count that agrees with
// the new date and time.
TEST(AdvanceClock, CarriesMinutesHoursDaysAndYears) {
  struct Case {
    Instant from;
    // The interval is positive in both directions; the direction comes from the flag alone.
    double intervalMinutes;
    int backwards;
    Instant to;
  };
  const Case cases[] = {
      {{2000, 1, 1, 10, 15}, 60, 0, {2000, 1, 1, 11, 15}},
      {{2000, 1, 1, 23, 15}, 60, 0, {2000, 1, 2, 0, 15}},
      {{2000, 1, 2, 0, 15}, 60, 1, {2000, 1, 1, 23, 15}},
      {{2000, 1, 2, 0, 10}, 15, 1, {2000, 1, 1, 23, 55}},
      {{2000, 1, 1, 12, 30}, 7, 1, {2000, 1, 1, 12, 23}},
      {{2000, 4, 30, 23, 50}, 15, 0, {2000, 5, 1, 0, 5}},
      {{2000, 12, 31, 23, 59}, 1, 0, {2001, 1, 1, 0, 0}},
      // March 1 back into February, leap and common years of each calendar.
      {{2000, 3, 1, 0, 5}, 10, 1, {2000, 2, 29, 23, 55}},
      {{1900, 3, 1, 0, 5}, 10, 1, {1900, 2, 28, 23, 55}},
      {{1999, 3, 1, 0, 5}, 10, 1, {1999, 2, 28, 23, 55}},
      {{1500, 3, 1, 0, 5}, 10, 1, {1500, 2, 29, 23, 55}},
      {{1501, 3, 1, 0, 5}, 10, 1, {1501, 2, 28, 23, 55}},
      {{-4, 3, 1, 0, 5}, 10, 1, {-4, 2, 29, 23, 55}},
      {{-3, 3, 1, 0, 5}, 10, 1, {-3, 2, 28, 23, 55}},
      // New Year backwards, into year -1 from year 0.
      {{2000, 1, 1, 0, 0}, 1, 1, {1999, 12, 31, 23, 59}},
      {{0, 1, 1, 0, 0}, 1, 1, {-1, 12, 31, 23, 59}},
      // The calendar switch, both ways.
      {{1582, 10, 4, 23, 59}, 1, 0, {1582, 10, 15, 0, 0}},
      {{1582, 10, 15, 0, 0}, 1, 1, {1582, 10, 4, 23, 59}},
      // Past the year bounds of the dialog.
      {{9998, 12, 31, 23, 59}, 1, 0, {9999, 1, 1, 0, 0}},
      {{-9998, 1, 1, 0, 0}, 1, 1, {-9999, 12, 31, 23, 59}},
  };
  for (const Case& c : cases) {
    SimulationClock clock = startClock(c.from);
    const double flag = clock.gregorianFlag;
    // Starting away from zero shows that the interval is added to the total or taken from it, not
    // written over it: 60 minutes give 160 forwards and 40 backwards.
    double elapsed = 100;
    advanceClock(clock, c.intervalMinutes, c.backwards, elapsed);
    SCOPED_TRACE(::testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day
                                      << " " << c.from.hour << ":" << c.from.minute);
    EXPECT_EQ(clock.currentYear, c.to.year);
    EXPECT_EQ(clock.currentMonth, c.to.month);
    EXPECT_EQ(clock.currentDay, c.to.day);
    EXPECT_EQ(clock.hourUT, c.to.hour);
    EXPECT_EQ(clock.minuteUT, c.to.minute);
    EXPECT_EQ(clock.julianDayAt0h, julianDay(c.to.year, c.to.month, c.to.day).julianDayAt0h);
    // Across the calendar change the flag is no guide to the current date: stepping from October 4
    // to October 15 leaves it 0, though julianDay gives 1 for the new date.
    EXPECT_EQ(clock.gregorianFlag, flag);
    EXPECT_EQ(elapsed, c.backwards ? 100 - c.intervalMinutes : 100 + c.intervalMinutes);
    // For 2000 January 1, 11:15 this is 2451544.5 - 2415020 + 11.25 / 24 = 36524.96875. Most
    // minutes have no exact binary fraction of a day, hence the tolerance below.
    const double expectedDayCount = julianDay(c.to.year, c.to.month, c.to.day).julianDayAt0h -
                                    2415020 + (c.to.minute / 60 + c.to.hour) / 24;
    EXPECT_NEAR(clock.dayCount, expectedDayCount, 1e-9);
  }
}

// Hour 24 is kept as entered until the minutes fill an hour: 24:30 still belongs to January 1, and
// the next half hour makes it 1:00 on January 2. Backwards no day is borrowed, since 23:59 is on
// the same date.
TEST(AdvanceClock, StartHour24CarriesAtTheFirstFullHour) {
  SimulationClock forward = startClock({2000, 1, 1, 24, 0});
  double elapsed = 0;
  advanceClock(forward, 30, 0, elapsed);
  EXPECT_EQ(forward.currentDay, 1);
  EXPECT_EQ(forward.hourUT, 24);
  EXPECT_EQ(forward.minuteUT, 30);
  advanceClock(forward, 30, 0, elapsed);
  EXPECT_EQ(forward.currentDay, 2);
  EXPECT_EQ(forward.hourUT, 1);
  EXPECT_EQ(forward.minuteUT, 0);
  EXPECT_NEAR(forward.dayCount, startClock({2000, 1, 2, 1, 0}).dayCount, 1e-9);

  SimulationClock backward = startClock({2000, 1, 1, 24, 0});
  advanceClock(backward, 1, 1, elapsed);
  EXPECT_EQ(backward.currentDay, 1);
  EXPECT_EQ(backward.hourUT, 23);
  EXPECT_EQ(backward.minuteUT, 59);
  EXPECT_NEAR(backward.dayCount, startClock({2000, 1, 1, 23, 59}).dayCount, 1e-9);
}

// A day of 60-minute steps forward and back again returns to the start.
TEST(AdvanceClock, HourlyStepsAcrossMidnightAndBack) {
  SimulationClock clock = startClock({1999, 12, 31, 20, 45});
  double elapsed = 0;
  // Midnight, and with it the year, is crossed at the fourth step, from 23:45 to 0:45; on the way
  // back it is the twenty-first.
  for (int step = 0; step < 24; ++step) {
    advanceClock(clock, 60, 0, elapsed);
    EXPECT_EQ(clock.minuteUT, 45);
  }
  EXPECT_EQ(clock.currentYear, 2000);
  EXPECT_EQ(clock.currentDay, 1);
  EXPECT_EQ(clock.hourUT, 20);
  for (int step = 0; step < 24; ++step) {
    advanceClock(clock, 60, 1, elapsed);
  }
  EXPECT_EQ(clock.currentYear, 1999);
  EXPECT_EQ(clock.currentMonth, 12);
  EXPECT_EQ(clock.currentDay, 31);
  EXPECT_EQ(clock.hourUT, 20);
  EXPECT_EQ(elapsed, 0);
}

}  // namespace
}  // namespace galilean::classic
