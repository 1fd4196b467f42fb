#include <gtest/gtest.h>

#include <cfenv>
#include <map>
#include <string>
#include <utility>

#include "classic/ephemeris.h"

namespace galilean::classic {
namespace {

struct Placement {
  double X, Y, u;                 // the satellite as seen from the Earth
  double shadowX, shadowY, uSun;  // its shadow, as seen from the Sun
  int state;
};

constexpr double kOff = 5;  // well away from the disk

TEST(ClassifyPhenomena, StatesAndBoundaries) {
  const Placement cases[] = {
      // Angle windows on the disk centre: strict at 30, 330, 150 and 210.
      {0, 0, 29.99, kOff, 0, 0, 1},
      {0, 0, 30, kOff, 0, 0, 0},
      {0, 0, 330, kOff, 0, 0, 0},
      {0, 0, 330.01, kOff, 0, 0, 1},
      {0, 0, 150, kOff, 0, 0, 0},
      {0, 0, 150.01, kOff, 0, 0, 2},
      {0, 0, 209.99, kOff, 0, 0, 2},
      {0, 0, 210, kOff, 0, 0, 0},
      {0, 0, 90, kOff, 0, 0, 0},
      // The edge of the disk: |X| = 1 is off; the polar axis is 0.9334.
      {1, 0, 0, kOff, 0, 0, 0},
      {-1, 0, 0, kOff, 0, 0, 0},
      {0.999, 0, 0, kOff, 0, 0, 1},
      {-0.999, 0, 0, kOff, 0, 0, 1},
      {0, 0.9333, 0, kOff, 0, 0, 1},
      {0, -0.9334, 0, kOff, 0, 0, 0},
      {0.6, 0.7467, 0, kOff, 0, 0, 1},  // sqrt(1 - 0.36) * 0.9334 = 0.74672
      {0.6, -0.7468, 0, kOff, 0, 0, 0},
      // Shadows: the same windows and the same ellipse.
      {kOff, 0, 10, 0, 0, 10, 3},
      {kOff, 0, 10, 0.5, 0.7, 10, 3},
      {kOff, 0, 10, 0.5, 0.81, 10, 0},
      {kOff, 0, 10, 1, 0, 10, 0},
      {kOff, 0, 30, 0, 0, 30, 0},
      {kOff, 0, 180, 0, 0, 180, 5},
      {kOff, 0, 150, 0, 0, 150, 0},
      // Combinations.
      {0.2, 0, 5, 0.3, 0, 355, 4},
      {-0.2, 0.1, 185, -0.1, 0, 175, 7},
      {0.9, 0, 340, 0, 0, 330, 1},
  };
  for (const Placement& c : cases) {
    SatelliteState s;
    const int i = 3;
    s.X[i] = c.X;
    s.Y[i] = c.Y;
    s.u[i] = c.u;
    s.uSun[i] = c.uSun;
    s.state[i] = 6;  // rebuilt from nothing
    classifyPhenomena(s, i, c.shadowX, c.shadowY);
    EXPECT_EQ(s.state[i], c.state) << "X " << c.X << " Y " << c.Y << " u " << c.u << " shadow "
                                   << c.shadowX << " " << c.shadowY << " uSun " << c.uSun;
    EXPECT_EQ(s.stateSum[i], c.state);
    EXPECT_EQ(s.state[1], 0) << "other satellites untouched";
  }
}

TEST(ClassifyPhenomena, NoSquareRootOfANegativeNumberOffTheDisk) {
  SatelliteState s;
  s.X[2] = -1.5;
  s.Y[2] = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
  classifyPhenomena(s, 2, 7.25, 0.1);
  EXPECT_FALSE(std::fetestexcept(FE_INVALID));
  EXPECT_EQ(s.state[2], 0);
}

}  // namespace
}  // namespace galilean::classic
