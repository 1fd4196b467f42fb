// The window's geometry (letterbox, first size) and its pace keys.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/image/scaling.h"

namespace galilean::platform {

// Readable failures.
inline std::ostream& operator<<(std::ostream& out, const Viewport& v) {
  return out << v.x << "," << v.y << " " << v.width << "x" << v.height;
}
// Both printers stand in galilean::platform, outside the unnamed namespace, so that
// argument-dependent lookup finds them when GoogleTest reports a failed comparison.
inline std::ostream& operator<<(std::ostream& out, const WindowSize& s) {
  return out << s.width << "x" << s.height;
}

namespace {

// The expected sizes round down twice: 3x2 allows a width of 2 (2*4/3), and that width a height of
// 1 (2*3/4). A side of zero or less gives an empty viewport.
TEST(WindowScaling, LetterboxIsTheLargestCentred4To3Rectangle) {
  struct Case {
    int width, height;
    Viewport expected;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},  // exactly 4:3
      {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {800, 1000, {0, 200, 800, 600}},     // tall: bars above and below
      {641, 480, {0, 0, 640, 480}},        // an odd column left over stays on the right
      {1001, 751, {0, 0, 1001, 750}},
      {3, 2, {0, 0, 2, 1}},
      {1, 1, {0, 0, 1, 0}},
      {0, 480, {}},
      {640, -1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(letterbox(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

// The factor is the largest that fits both sides, but at least 1. 1366x738 holds 4 widths but only
// 3 heights, hence 960x720; 300x200 holds none and still gets 320x240, larger than the space
// offered.
TEST(WindowScaling, FirstSizeIsAWholeMultipleOf320x240) {
  struct Case {
    int width, height;
    WindowSize expected;
  };
  const Case cases[] = {
      {1280, 1024, {1280, 960}},  {1920, 1050, {1280, 960}}, {1366, 738, {960, 720}},
      {3840, 2100, {2560, 1920}}, {800, 600, {640, 480}},    {300, 200, {320, 240}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(initialWindowSize(c.width, c.height), c.expected) << c.width << "x" << c.height;
  }
}

// Finite paces stay within 0.25 and 1024: 0.3 slows to 0.25 and 600 quickens to 1024. Unlimited
// lies one step above 1024, so 1024 quickens to 0 and 0 slows to 1024.
TEST(WindowPace, SlowerHalvesAndFasterDoublesWithinBounds) {
  struct Case {
    double pace, slower, faster;
  };
  const Case cases[] = {
      {8, 4, 16},       {1, 0.5, 2},    {0.5, 0.25, 1},   {0.25, 0.25, 0.5},
      {0.3, 0.25, 0.6}, {1024, 512, 0}, {600, 300, 1024}, {0, 1024, 0},  // 0 is unlimited
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(slowerPace(c.pace), c.slower) << c.pace;
    EXPECT_DOUBLE_EQ(fasterPace(c.pace), c.faster) << c.pace;
  }
}

TEST(WindowPace, TitleShowsThePace) {
  EXPECT_EQ(windowTitle(8), "Phenomena of Jupiter Satellites \u2014 8 steps/s");
  EXPECT_EQ(windowTitle(0.25), "Phenomena of Jupiter Satellites \u2014 0.25 steps/s");
  EXPECT_EQ(windowTitle(0), "Phenomena of Jupiter Satellites \u2014 unlimited pace");
}

}  // namespace
}  // namespace galilean::platform
