// Time scales: from the Universal Time the user gives to the Terrestrial Time
// the theories of motion run in (the one rule of TT - UT of the program), and
// the instants of calendar dates.
#pragma once

#include "theory/theory.h"

namespace galilean::calendar {

// The instant of a date of the program's calendar (calendar.h) and a time of
// day in UT.
theory::Instant instantFromCalendar(int year, int month, int day, int hour = 0, int minute = 0,
                                    double second = 0);

// TT - UT in seconds.  From 1972 January 1 to the end of ERFA's leap-second
// table UT is UTC and TT - UTC = 32.184 s + TAI - UTC (ERFA's eraDat), the
// leap seconds taking effect at 0h UTC of the day after them.  Outside that
// span it is Delta T = TT - UT1 from deltaTModelSeconds; after the table the
// model is shifted to meet the last known TT - UTC (see the .cpp).
double ttMinusUtSeconds(theory::Instant t);
double julianDayTT(theory::Instant t);

// Delta T = TT - UT1 in seconds at a decimal year (2000.0 is 2000 January 1
// 0h), the polynomial expressions of Espenak & Meeus, "Five Millennium Canon
// of Solar Eclipses: -1999 to +3000" (NASA/TP-2006-214141), section 2.6.
double deltaTModelSeconds(double decimalYear);

// The span, as instants of UTC, where leap seconds give TT - UTC: from 1972
// January 1 to the first instant ERFA's table no longer vouches for.
theory::Instant leapSecondsFirstInstant();
theory::Instant leapSecondsEndInstant();

}  // namespace galilean::calendar
