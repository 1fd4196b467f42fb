// Starts a simulation clock the way the starting values dialog does.
#pragma once

#include <gtest/gtest.h>

#include "classic/ephemeris.h"

namespace galilean::classic {

struct Instant {
  double year, month, day, hour, minute;
};

inline SimulationClock startClock(const Instant& at) {
  SimulationClock clock;
  EXPECT_TRUE(acceptStartDate(clock, at.year, at.month, at.day))
      << at.year << "-" << at.month << "-" << at.day;
  clock.hourUT = at.hour;
  clock.minuteUT = at.minute;
  addTimeOfDay(clock);
  return clock;
}

}  // namespace galilean::classic
