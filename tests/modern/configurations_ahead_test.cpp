// The configurations of a run's coming steps worked out ahead on threads:
// every answer is the theory's own to the bit, along a run that changes its
// interval and direction, jumps and asks for one instant twice; an instant
// beyond the theory's range or where it fails is left to the reader.
#include "theory/configurations_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "classic/ephemeris.h"
#include "modern/modern_theory.h"

namespace galilean::theory {
namespace {

double next(double dayCount, Stepping s) {
  return classic::nextDayCount(dayCount, s.intervalMinutes, s.backwards);
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectSame(const Configuration& a, const Configuration& b, const char* where) {
  ASSERT_TRUE(sameBits(a.instant.dayCount, b.instant.dayCount)) << where;
  for (std::size_t m = 1; m <= kMoonCount; ++m) {
    const MoonConfiguration &x = a.moon[m], &y = b.moon[m];
    const double xs[] = {x.X,
                         x.Y,
                         x.shadowX,
                         x.shadowY,
                         x.margins.transit,
                         x.margins.occultation,
                         x.margins.shadowTransit,
                         x.margins.eclipse};
    const double ys[] = {y.X,
                         y.Y,
                         y.shadowX,
                         y.shadowY,
                         y.margins.transit,
                         y.margins.occultation,
                         y.margins.shadowTransit,
                         y.margins.eclipse};
    for (std::size_t i = 0; i < std::size(xs); ++i) {
      ASSERT_TRUE(sameBits(xs[i], ys[i])) << where << ", moon " << m << ", field " << i;
    }
    ASSERT_EQ(x.state, y.state) << where;
    ASSERT_EQ(x.inFront, y.inFront) << where;
    ASSERT_EQ(x.shadowInFront, y.shadowInFront) << where;
  }
}

// A run's requests: `steps` instants from `start` by one stepping, each
// asked for as the run loop asks (the next instant by the run's own rule).
struct Leg {
  const char* name;
  double start;  // a day count, or NaN: on from where the last leg ended
  Stepping stepping;
  int steps;
};

TEST(ConfigurationsAhead, TheTheorysOwnAnswersAlongARunThatTurnsAndJumps) {
  const modern::ModernTheory theory;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Leg legs[] = {
      {"forwards by 10 minutes", instantFromJulianDay(2451545.0).dayCount, {10, 0}, 400},
      {"a new interval of 1 minute", nan, {1, 0}, 150},
      {"backwards by 60 minutes", nan, {60, 1}, 200},
      {"a new run elsewhere", 9000.25, {10, 0}, 100},
      {"a run of two steps", 20000.5, {30, 0}, 2},
      {"forwards again by 10 minutes", nan, {10, 0}, 300},
  };
  for (const int threads : {1, 3}) {
    ConfigurationsAhead ahead(theory, next, threads);
    double day = 0;
    for (const Leg& leg : legs) {
      if (leg.start == leg.start) day = leg.start;
      for (int i = 0; i < leg.steps; ++i) {
        const Instant t{day};
        expectSame(ahead.at(t, leg.stepping), theory.at(t), leg.name);
        if (i == leg.steps / 2) {
          // Asked for twice: the work ahead starts again, the answer the same.
          expectSame(ahead.at(t, leg.stepping), theory.at(t), leg.name);
        }
        day = next(day, leg.stepping);
      }
    }
  }
}

// A theory of a few days' range that fails at one instant.
class ShortTheory : public Theory {
 public:
  std::string_view name() const override { return "short"; }
  Configuration at(Instant t) const override {
    (std::this_thread::get_id() == reader ? readersCalls : othersCalls)++;
    if (t.dayCount >= 5 && t.dayCount < 5.01) throw std::runtime_error("no answer at day 5");
    Configuration c;
    c.instant = t;
    c.moon[1].X = 2 * t.dayCount;
    return c;
  }
  Instant firstInstant() const override { return {0}; }
  Instant lastInstant() const override { return {10}; }
  bool worthWorkingAhead() const override { return true; }

  std::thread::id reader = std::this_thread::get_id();
  mutable std::atomic<int> readersCalls{0}, othersCalls{0};
};

// A run that waits (for a key, in manual mode) finds the next steps worked
// out when it goes on: the threads fill their window, then sleep.
TEST(ConfigurationsAhead, WhileTheRunWaitsTheNextStepsAreWorkedOut) {
  const ShortTheory theory;
  ConfigurationsAhead ahead(theory, next, 2);
  const Stepping step{1, 0};
  double day = 0;
  ahead.at(Instant{day}, step);
  EXPECT_EQ(theory.readersCalls, 1);
  for (int waited = 0; theory.othersCalls < 64 && waited < 10000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(theory.othersCalls, 64);  // the window, and no more
  for (int i = 0; i < 64; ++i) {
    day = next(day, step);
    EXPECT_TRUE(sameBits(ahead.at(Instant{day}, step).moon[1].X, 2 * day));
  }
  EXPECT_EQ(theory.readersCalls, 1);
}

TEST(ConfigurationsAhead, BeyondTheRangeOrWhereTheTheoryFailsTheReaderAsksItself) {
  const ShortTheory theory;
  ConfigurationsAhead ahead(theory, next, 3);
  const Stepping hourly{60, 0};
  int failures = 0;
  double day = 0;
  for (int i = 0; i < 24 * 12; ++i) {  // twelve days, two past the range
    try {
      const Configuration c = ahead.at(Instant{day}, hourly);
      EXPECT_TRUE(sameBits(c.moon[1].X, 2 * day)) << day;
    } catch (const std::runtime_error&) {
      ++failures;
      EXPECT_GE(day, 5);
      EXPECT_LT(day, 5.01);
    }
    day = next(day, hourly);
  }
  EXPECT_EQ(failures, 1);
}

TEST(ConfigurationsAhead, ThreadsOnlyForATheoryWorthItOnMoreThanOneProcessor) {
  const modern::ModernTheory modern;
  const ShortTheory worthIt;
  struct Cheap : ShortTheory {
    bool worthWorkingAhead() const override { return false; }
  } cheap;
  EXPECT_EQ(ConfigurationsAhead::threadsFor(cheap), 0);
  const int others = processorsToRunOn() - 1;
  EXPECT_EQ(ConfigurationsAhead::threadsFor(modern),
            std::min(others, ConfigurationsAhead::kMostThreads));
  EXPECT_EQ(ConfigurationsAhead::threadsFor(worthIt),
            std::min(others, ConfigurationsAhead::kMostThreads));
}

}  // namespace
}  // namespace galilean::theory
