/*
 * Works out where the picture sits in the window, how large the window starts, and how the pace
 * changes and is shown. A pace of 0 or less means unlimited, so the pace functions settle that
 * case before they halve, double or print.
 */
#include "platform/image/scaling.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace galilean::platform {

Viewport letterbox(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  // As wide as the output allows at 4:3, then as high as that width asks.
  const std::int64_t width =
      std::min<std::int64_t>(outputWidth, std::int64_t{outputHeight} * 4 / 3);
  // For 1920x1080 the width is min(1920, 1440) = 1440 and the height 1080, which leaves bars of
  // 240 on the left and right.
  const std::int64_t height = std::min<std::int64_t>(outputHeight, width * 3 / 4);
  return {static_cast<int>((outputWidth - width) / 2),
          static_cast<int>((outputHeight - height) / 2), static_cast<int>(width),
          static_cast<int>(height)};
}

WindowSize initialWindowSize(int usableWidth, int usableHeight) {
  const int scale = std::max(1, std::min(usableWidth / 320, usableHeight / 240));
  return {320 * scale, 240 * scale};
}

double slowerPace(double stepsPerSecond) {
  if (stepsPerSecond <= 0) return kFastestPace;
  return std::max(kSlowestPace, std::min(kFastestPace, stepsPerSecond / 2));
}

double fasterPace(double stepsPerSecond) {
  if (stepsPerSecond <= 0 || stepsPerSecond >= kFastestPace) return 0;
  // Doubling 600 stops at 1024; only a further step from there returns 0, unlimited.
  return std::max(kSlowestPace, std::min(kFastestPace, stepsPerSecond * 2));
}

std::string windowTitle(double stepsPerSecond) {
  std::string title = kWindowName;
  if (stepsPerSecond <= 0) return title + " \u2014 unlimited pace";
  char pace[32];
  std::snprintf(pace, sizeof pace, "%g", stepsPerSecond);
  return title + " \u2014 " + pace + " steps/s";
}

}  // namespace galilean::platform
