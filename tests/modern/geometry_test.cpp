// The modern theory's geometry against an independent computation
// (tools/sky-geometry-check, its result in tests/data/sky/geometry.txt), and
// the vectors it offers other readers.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "calendar/time_scales.h"
#include "modern/modern_theory.h"

namespace {

using galilean::modern::ModernTheory;
using galilean::theory::Instant;

TEST(ModernGeometry, AgreesWithTheIndependentComputation) {
  // The independent computation evaluates plain L1.2.
  const ModernTheory theory(ModernTheory::Moons::L12);
  std::ifstream in(GALILEAN_TEST_DATA "/sky/geometry.txt");
  ASSERT_TRUE(in);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double dayCount = 0, X = 0, Y = 0, shadowX = 0, shadowY = 0;
    int moon = 0, state = 0;
    fields >> dayCount >> moon >> X >> Y >> shadowX >> shadowY >> state;
    ASSERT_TRUE(fields) << line;
    const auto m = theory.at(Instant{dayCount}).moon[static_cast<std::size_t>(moon)];
    // 5e-6 Jupiter radii is 0.36 km (they agree well within it): the two move
    // Jupiter and the moons over their light times differently.
    EXPECT_NEAR(m.X, X, 5e-6) << line;
    EXPECT_NEAR(m.Y, Y, 5e-6) << line;
    EXPECT_NEAR(m.shadowX, shadowX, 5e-6) << line;
    EXPECT_NEAR(m.shadowY, shadowY, 5e-6) << line;
    EXPECT_EQ(m.state, state) << line;
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

TEST(ModernGeometry, OneMoonAndTheVectorsAgreeWithTheConfiguration) {
  const ModernTheory theory;
  const Instant t = galilean::calendar::instantFromCalendar(2016, 1, 2, 14, 30);
  const auto all = theory.at(t);
  const auto g = theory.geometry(t);
  const auto earthView = galilean::modern::skyPlane(g.earthToJupiterAU, g.jupiterPole);
  const auto sunView = galilean::modern::skyPlane(g.sunToJupiterAU, g.jupiterPole);
  for (int moon = 1; moon <= 4; ++moon) {
    const auto i = static_cast<std::size_t>(moon);
    const auto one = theory.moonAt(t, moon);
    EXPECT_EQ(one.X, all.moon[i].X);
    EXPECT_EQ(one.shadowY, all.moon[i].shadowY);
    EXPECT_EQ(one.state, all.moon[i].state);
    EXPECT_EQ(one.margins.eclipse, all.moon[i].margins.eclipse);
    const auto seen = earthView.project(g.moon[i].relativeAU);
    EXPECT_NEAR(seen.x, all.moon[i].X, 1e-12);
    EXPECT_NEAR(seen.y, all.moon[i].Y, 1e-12);
    EXPECT_EQ(earthView.towardsObserver(g.moon[i].relativeAU) > 0, all.moon[i].inFront);
    EXPECT_EQ(sunView.towardsObserver(g.moon[i].jovicentricAU) > 0, all.moon[i].shadowInFront);
    // Each body at its own light time: Callisto's differs from Jupiter's by
    // its distance along the line of sight, at most 6.3 s.
    EXPECT_LT(std::fabs(g.moon[i].lightTimeDays - g.jupiterLightTimeDays) * 86400, 6.3);
  }
  // Jupiter's light time is its distance at its retarded instant (499.005 s per AU).
  EXPECT_NEAR(g.jupiterLightTimeDays * 86400,
              galilean::modern::norm(g.earthToJupiterAU) * 499.004784, 1e-3);
}

TEST(ModernGeometry, RangeIsThatOfTheChebyshevCorrections) {
  const ModernTheory theory;
  using galilean::calendar::instantFromCalendar;
  EXPECT_TRUE(theory.covers(instantFromCalendar(1131, 1, 1)));
  EXPECT_TRUE(theory.covers(instantFromCalendar(2762, 1, 1)));
  EXPECT_FALSE(theory.covers(instantFromCalendar(1130, 1, 1)));
  EXPECT_FALSE(theory.covers(instantFromCalendar(2764, 1, 1)));
  // Outside the range the answer stays finite (the corrections held at the
  // ends), for readers that look before they check.
  for (int year : {-2000, 1000, 3000, 5000}) {
    const auto c = theory.at(instantFromCalendar(year, 6, 1));
    for (std::size_t i = 1; i <= 4; ++i) {
      EXPECT_TRUE(std::isfinite(c.moon[i].X) && std::isfinite(c.moon[i].margins.transit)) << year;
    }
  }
}

}  // namespace
