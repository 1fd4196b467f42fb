// The classic theory behind the theory interface: the same numbers as the
// run's own computation, and contact margins whose signs tell the states.
#include "classic/classic_theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace galilean::classic {
namespace {

using theory::Instant;

TEST(ClassicTheory, GivesTheRunsOwnPositionsAndStates) {
  const ClassicTheory classic;
  SatelliteElements elements;
  loadElements(elements);
  for (double dayCount : {-3.6e6, -1234.5678, 0.0, 36525.25, 42369.0 + 1.0 / 1440, 3.6e6}) {
    PlanetGeometry planet;
    SatelliteState satellites;
    computeEphemeris(dayCount, elements, planet, satellites);
    const theory::Configuration c = classic.at(Instant{dayCount});
    for (std::size_t i = 1; i <= 4; ++i) {
      SCOPED_TRACE(testing::Message() << "dayCount " << dayCount << " satellite " << i);
      EXPECT_EQ(c.moon[i].X, satellites.X[i]);
      EXPECT_EQ(c.moon[i].Y, satellites.Y[i]);
      EXPECT_EQ(c.moon[i].shadowX, satellites.shadowX[i]);
      EXPECT_EQ(c.moon[i].shadowY, satellites.shadowY[i]);
      EXPECT_EQ(c.moon[i].state, satellites.state[i]);
    }
  }
}

// One satellite alone gives every field of the four computed together, bit
// for bit, whatever was asked before (the event finder asks for the moons in
// turn), at instants over the dialog's years and every 17 minutes of 20 days.
TEST(ClassicTheory, OneSatelliteAloneIsTheSameAsTheFour) {
  const ClassicTheory classic;
  std::vector<double> days = {-3.6e6, -1234.5678, 0.0, 36525.25, 3.6e6};
  for (int step = 0; step < 20 * 1440 / 17; ++step) days.push_back(42369.0 + step * 17.0 / 1440);
  for (double dayCount : days) {
    const theory::Configuration c = classic.at(Instant{dayCount});
    for (int moon : {3, 1, 4, 2}) {
      SCOPED_TRACE(testing::Message() << "dayCount " << dayCount << " satellite " << moon);
      const theory::MoonConfiguration one = classic.moonAt(Instant{dayCount}, moon);
      const theory::MoonConfiguration& all = c.moon[static_cast<std::size_t>(moon)];
      EXPECT_EQ(one.X, all.X);
      EXPECT_EQ(one.Y, all.Y);
      EXPECT_EQ(one.shadowX, all.shadowX);
      EXPECT_EQ(one.shadowY, all.shadowY);
      EXPECT_EQ(one.inFront, all.inFront);
      EXPECT_EQ(one.shadowInFront, all.shadowInFront);
      EXPECT_EQ(one.state, all.state);
      EXPECT_EQ(one.margins.transit, all.margins.transit);
      EXPECT_EQ(one.margins.occultation, all.margins.occultation);
      EXPECT_EQ(one.margins.shadowTransit, all.margins.shadowTransit);
      EXPECT_EQ(one.margins.eclipse, all.margins.eclipse);
    }
  }
}

// Sampled every 7 minutes over 40 days (every satellite passes several
// times), the state is the sum of the phenomena whose margins are negative,
// except within a hair of a contact.
TEST(ClassicTheory, MarginsAgreeWithTheStates) {
  const ClassicTheory classic;
  int phenomenaSeen = 0;
  for (double d = 42369; d < 42409; d += 7.0 / 1440) {
    const theory::Configuration c = classic.at(Instant{d});
    for (std::size_t i = 1; i <= 4; ++i) {
      const theory::ContactMargins& m = c.moon[i].margins;
      const double nearest = std::min({std::fabs(m.transit), std::fabs(m.occultation),
                                       std::fabs(m.shadowTransit), std::fabs(m.eclipse)});
      if (nearest < 1e-9) continue;
      const int sum = (m.transit < 0 ? 1 : 0) + (m.occultation < 0 ? 2 : 0) +
                      (m.shadowTransit < 0 ? 3 : 0) + (m.eclipse < 0 ? 5 : 0);
      EXPECT_EQ(sum, c.moon[i].state) << "dayCount " << d << " satellite " << i;
      phenomenaSeen += sum != 0;
    }
  }
  EXPECT_GT(phenomenaSeen, 100);
}

// In front of the planet (or nearer the Sun than it) is where the cosine of
// the orbital angle is positive, exactly, also next to 90 and 270 degrees.
TEST(ClassicTheory, InFrontWhereTheCosineOfTheAngleIsPositive) {
  const ClassicTheory classic;
  SatelliteElements elements;
  loadElements(elements);
  const double k = elements.radiansPerDegree;
  int nearQuadrature = 0;
  for (double d = 42369; d < 42389; d += 1.0 / 1440) {
    PlanetGeometry planet;
    SatelliteState satellites;
    const theory::Configuration c = classic.at(Instant{d}, planet, satellites);
    for (std::size_t i = 1; i <= 4; ++i) {
      ASSERT_EQ(c.moon[i].inFront, std::cos(satellites.u[i] * k) > 0) << d << " " << i;
      ASSERT_EQ(c.moon[i].shadowInFront, std::cos(satellites.uSun[i] * k) > 0) << d << " " << i;
      nearQuadrature += std::fabs(std::fabs(satellites.u[i] - 180) - 90) < 1e-2;
    }
  }
  EXPECT_GT(nearQuadrature, 0);
}

TEST(ClassicTheory, CoversTheDialogsYears) {
  const ClassicTheory classic;
  EXPECT_TRUE(classic.covers(Instant{0}));
  EXPECT_TRUE(classic.covers(classic.firstInstant()));
  EXPECT_FALSE(classic.covers(Instant{classic.lastInstant().dayCount + 1}));
  EXPECT_EQ(classic.name(), "classic");
}

}  // namespace
}  // namespace galilean::classic
