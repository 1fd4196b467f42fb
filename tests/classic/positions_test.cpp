#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic/clock_fixture.h"
#include "classic/ephemeris.h"
#include "program/labels.h"

namespace galilean::classic {
namespace {

struct Theory {
  SatelliteElements elements;
  program::LabelTables labels;
  PlanetGeometry planet;
  SatelliteState satellites;

  Theory() {
    program::initLabelTables(labels);
    loadElements(elements);
    program::loadBodyNames(labels);
  }
  void at(const Instant& instant) { at(startClock(instant).dayCount); }
  void at(double dayCount) { computeEphemeris(dayCount, elements, planet, satellites); }
};

TEST(ReduceDegrees, ReducesToOneTurnInSinglePrecision) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {
      {0, 0},
      {725, 5},
      {-30, 330},
      {-360, 0},
      {-720.5, 359.5},
      {-1e-3, static_cast<float>(360 - 1e-3)},
      {0.1, static_cast<float>(0.1)},  // held as a double, rounded as a single
      {203.0 * -4345732 + 84, 88},
      // A hair below a multiple of 360: the single-precision rounding gives 360.
      {720 - 1e-6, 360},
      {-1e-6, 360},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reduceDegrees(c.x), c.expected) << "x = " << c.x;
  }
}

TEST(ArcSine, IsTheArcSineOfSmallArguments) {
  for (const double x : {-0.21, -0.05, 0.0, 0.1, 0.21}) {
    EXPECT_NEAR(arcSine(x), std::asin(x), 1e-15) << x;
  }
  EXPECT_GT(arcSine(0), 0);  // the offset of 1e-20 is kept
}

TEST(LoadElements, FillsTheElementTableAndConstants) {
  Theory t;
  EXPECT_EQ(t.elements.PI, 3.141592653589793);
  EXPECT_EQ(t.elements.radiansPerDegree, 3.141592653589793 / 180);
  EXPECT_EQ(t.elements.satellite[1].epochDegrees, 84);
  EXPECT_EQ(t.elements.satellite[2].dailyFraction, 0.2916323);
  EXPECT_EQ(t.elements.satellite[3].epochFraction, 0.977);
  EXPECT_EQ(t.elements.satellite[4].dailyDegrees, 21);
  const std::array<std::string, 6> names = {"", "1", "2", "3", "4", "J"};
  EXPECT_EQ(t.labels.bodyNames, names);
}

TEST(ComputeEphemeris, ConfigurationAt2000January1) {
  Theory t;
  t.satellites.X[5] = 99;  // as a run screen might leave it
  t.at({2000, 1, 1, 0, 0});
  const auto& X = t.satellites.X;
  EXPECT_GT(X[1], 0) << "satellite 1 west of the planet";
  EXPECT_LT(X[2], 0);
  EXPECT_LT(X[3], 0);
  EXPECT_LT(X[4], 0);
  EXPECT_LT(X[4], std::min(X[2], X[3])) << "satellite 4 farthest east";
  EXPECT_NEAR(X[4], -18, 0.5);
  EXPECT_NEAR(t.planet.psi, 11, 0.5);
  EXPECT_EQ(X[5], 0);
}

TEST(ComputeEphemeris, StatesAtKnownInstants) {
  struct Case {
    Instant at;
    int satellite;
    int state;
  };
  const Case cases[] = {
      {{2000, 1, 1, 13, 0}, 1, 2}, {{2000, 1, 1, 13, 0}, 2, 3}, {{2000, 1, 1, 14, 0}, 1, 7},
      {{2000, 1, 1, 15, 0}, 1, 5}, {{2000, 1, 1, 5, 40}, 3, 1}, {{2000, 1, 2, 11, 20}, 1, 4},
      {{2000, 1, 1, 12, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    Theory t;
    t.at(c.at);
    EXPECT_EQ(t.satellites.state[c.satellite], c.state)
        << c.at.day << " Jan 2000 " << c.at.hour << "h" << c.at.minute << "m, satellite "
        << c.satellite;
    EXPECT_EQ(t.satellites.stateSum[c.satellite], c.state);
  }
}

// Hourly steps through the occultation and eclipse of satellite 1, with the
// labels the printed predictions take from the transition table.
TEST(ComputeEphemeris, OccultationAndEclipseOfSatellite1) {
  Theory t;
  SimulationClock clock = startClock({2000, 1, 1, 12, 0});
  double elapsed = 0;
  std::vector<int> states;
  std::vector<std::string> events;
  for (int step = 0; step < 5; ++step) {
    t.at(clock.dayCount);
    const int state = t.satellites.state[1];
    if (!states.empty() && states.back() != state) {
      events.push_back(t.labels.transitionLabels[states.back()][state]);
    }
    states.push_back(state);
    advanceClock(clock, 60, 0, elapsed);
  }
  EXPECT_EQ(states, (std::vector<int>{0, 2, 7, 5, 0}));
  EXPECT_EQ(events, (std::vector<std::string>{"Oc D ", "Oc+Ec D ", "Oc R ", "Ec R "}));
}

// Instants over the whole range against values computed from the same
// formulas by an independent script (see tests/data/ephemeris/README.md).
struct ReferenceInstant {
  std::string line;
  Instant at;
  double dayCount = 0;
  std::vector<double> planet;
  std::vector<std::vector<double>> satellites;  // correction radius u uSun X Y state
};

std::vector<ReferenceInstant> readReference() {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/ephemeris/positions.txt");
  EXPECT_TRUE(in) << "reference data missing";
  std::vector<ReferenceInstant> instants;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string tag;
    fields >> tag;
    auto numbers = [&fields] {
      std::vector<double> values;
      std::string word;
      while (fields >> word) values.push_back(std::stod(word));
      return values;
    };
    if (tag == "instant") {
      ReferenceInstant r;
      r.line = line;
      std::string word;
      fields >> r.at.year >> r.at.month >> r.at.day >> r.at.hour >> r.at.minute >> word;
      r.dayCount = numbers().at(0);
      instants.push_back(r);
    } else if (tag == "planet") {
      instants.back().planet = numbers();
    } else if (tag == "sat") {
      std::vector<double> values = numbers();
      values.erase(values.begin());  // satellite number
      instants.back().satellites.push_back(values);
    }
  }
  return instants;
}

// The script uses the same IEEE double operations and the same libm, so every
// value is expected to the last bit; a slip in the order of a sum shows there.
void expectSame(double actual, double expected, const char* name) {
  EXPECT_EQ(actual, expected) << name << " differs by " << actual - expected;
}

// Every field of PlanetGeometry and, per satellite, correction radius u uSun X
// Y state, in the order of the reference files.
void expectPositions(const Theory& t, const std::vector<double>& e,
                     const std::vector<std::vector<double>>& satellites) {
  ASSERT_EQ(e.size(), 18u);
  ASSERT_EQ(satellites.size(), 4u);
  const PlanetGeometry& p = t.planet;
  expectSame(p.V, e[0], "V");
  expectSame(p.M, e[1], "M");
  expectSame(p.N, e[2], "N");
  expectSame(p.J, e[3], "J");
  expectSame(p.A, e[4], "A");
  expectSame(p.B, e[5], "B");
  expectSame(p.K, e[6], "K");
  expectSame(p.R, e[7], "R");
  expectSame(p.r, e[8], "r");
  expectSame(p.delta, e[9], "delta");
  expectSame(p.psi, e[10], "psi");
  expectSame(p.lambda, e[11], "lambda");
  expectSame(p.DS, e[12], "DS");
  expectSame(p.DE, e[13], "DE");
  expectSame(p.wholeDays, e[14], "wholeDays");
  expectSame(p.dayFraction, e[15], "dayFraction");
  expectSame(p.G, e[16], "G");
  expectSame(p.H, e[17], "H");
  for (int i = 1; i <= 4; ++i) {
    const std::vector<double>& s = satellites[i - 1];
    SCOPED_TRACE(::testing::Message() << "satellite " << i);
    ASSERT_EQ(s.size(), 7u);
    expectSame(t.satellites.correction[i], s[0], "correction");
    expectSame(t.satellites.radius[i], s[1], "radius");
    expectSame(t.satellites.u[i], s[2], "u");
    expectSame(t.satellites.uSun[i], s[3], "uSun");
    expectSame(t.satellites.X[i], s[4], "X");
    expectSame(t.satellites.Y[i], s[5], "Y");
    expectSame(t.satellites.state[i], s[6], "state");
  }
  EXPECT_EQ(t.satellites.X[5], 0);
}

TEST(ComputeEphemeris, MatchesTheReferenceTable) {
  const std::vector<ReferenceInstant> instants = readReference();
  ASSERT_FALSE(instants.empty());
  for (const ReferenceInstant& r : instants) {
    SCOPED_TRACE(r.line);
    EXPECT_EQ(startClock(r.at).dayCount, r.dayCount);
    Theory t;
    t.at(r.dayCount);
    expectPositions(t, r.planet, r.satellites);
  }
}

// Long runs of the clock, forwards and backwards, across the calendar change
// and the year bounds and from a start hour of 24, against a second,
// independent reference (tools/ephemeris_reference.c).  The day count of a
// step is the sum of all the steps before it, never rebuilt from the date, so
// its last bits, and the positions computed from it, show how it was carried.
TEST(ComputeEphemeris, MatchesTheReferenceRuns) {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/ephemeris/runs.txt");
  ASSERT_TRUE(in) << "reference data missing";
  std::string line;
  int runs = 0;
  while (std::getline(in, line)) {
    ASSERT_EQ(line.rfind("run ", 0), 0u) << line;
    SCOPED_TRACE(line);
    std::istringstream start(line.substr(4));
    Instant at{};
    double intervalMinutes = 0, steps = 0;
    int backwards = 0;
    start >> at.year >> at.month >> at.day >> at.hour >> at.minute >> intervalMinutes >>
        backwards >> steps;
    auto numbers = [&in](const char* tag) {
      std::string text;
      std::getline(in, text);
      std::istringstream fields(text);
      std::string word;
      fields >> word;
      EXPECT_EQ(word, tag);
      std::vector<double> values;
      while (fields >> word) values.push_back(std::stod(word));
      return values;
    };
    const std::vector<double> expected = numbers("clock");
    const std::vector<double> planet = numbers("planet");
    std::vector<std::vector<double>> satellites;
    for (int i = 1; i <= 4; ++i) {
      std::vector<double> values = numbers("sat");
      values.erase(values.begin());  // satellite number
      satellites.push_back(values);
    }
    ASSERT_EQ(expected.size(), 9u);

    SimulationClock clock = startClock(at);
    double elapsed = 0;
    for (int step = 0; step < steps; ++step) {
      advanceClock(clock, intervalMinutes, backwards, elapsed);
    }
    expectSame(clock.currentYear, expected[0], "currentYear");
    expectSame(clock.currentMonth, expected[1], "currentMonth");
    expectSame(clock.currentDay, expected[2], "currentDay");
    expectSame(clock.hourUT, expected[3], "hourUT");
    expectSame(clock.minuteUT, expected[4], "minuteUT");
    expectSame(clock.julianDayAt0h, expected[5], "julianDayAt0h");
    expectSame(clock.gregorianFlag, expected[6], "gregorianFlag");
    expectSame(elapsed, expected[7], "elapsedMinutes");
    expectSame(clock.dayCount, expected[8], "dayCount");
    Theory t;
    t.at(clock.dayCount);
    expectPositions(t, planet, satellites);
    ++runs;
  }
  EXPECT_GT(runs, 0);
}

}  // namespace
}  // namespace galilean::classic
