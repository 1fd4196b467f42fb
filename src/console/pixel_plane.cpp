/*
 * Draws points, lines, circles, fills and copied rectangles into the pixel array of the
 * VideoMemory that it is given by reference. Single pixels go through setPixel, which tests the
 * picture's bounds, or through setPixelInPicture where that test is already done; putImage clips
 * first and copies whole rows. Writing a pixel also drops the record of the glyph shown in its
 * character cell, because the text writer skips glyphs it finds recorded there. A finished drawing
 * reports itself through memory_.changed(), once per operation rather than per pixel.
 */
#include "console/pixel_plane.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace galilean::console {

namespace {

// The vertical radius of a circle over its horizontal one, so that it looks
// round on a 4:3 screen: the PC's own factors, 213/256 (about 0.832, near the
// 5:6 pixel aspect) at 320x200 and 107/256 at 640x200.
constexpr double kAspect320 = 213.0 / 256.0;
// A radius of 100 becomes a vertical radius of about 83 rows at 320x200 and about 42 rows at
// 640x200.
constexpr double kAspect640 = 107.0 / 256.0;

}  // namespace

// False outside the graphics modes as well, so callers that test this need no mode check of their
// own.
bool PixelPlane::inPicture(int x, int y) const {
  return video_.isGraphics() && x >= 0 && y >= 0 && x < video_.pixelWidth() && y < kPixelHeight;
}

void PixelPlane::setPixel(int x, int y, int colour) {
  if (!inPicture(x, y)) return;
  setPixelInPicture(x, y, colour);
}

// Does no bounds check: the caller must have had a true inPicture for the point. Rows lie
// kMaxPixelWidth apart in both graphics modes, not pixelWidth() apart. The colour is cut to the
// mode's bits, so with a mask of 3 colour 5 is stored as 1.
void PixelPlane::setPixelInPicture(int x, int y, int colour) {
  const int mask = video_.colourMask();
  video_.pixels[static_cast<std::size_t>(y * kMaxPixelWidth + x)] =
      static_cast<std::uint8_t>(colour & mask);
  // Pixel (17, 9) lies in cell row 2, column 3. If the record stayed, writing the same character
  // there again would be skipped and the pixel would remain on top of it.
  memory_.glyphShown[VideoMemory::cellIndex(y / 8 + 1, x / 8 + 1)] = VideoMemory::kNoGlyph;
}

void PixelPlane::plotPoint(int x, int y, int colour) {
  if (!inPicture(x, y)) return;
  setPixelInPicture(x, y, colour);
  memory_.changed();
}

// Outside the picture the answer is 0, the same as for a pixel of colour 0; fillArea therefore
// tests inPicture before it reads a neighbour.
int PixelPlane::readPoint(int x, int y) const { return inPicture(x, y) ? video_.pixel(x, y) : 0; }

void PixelPlane::drawLine(int x1, int y1, int x2, int y2, std::optional<int> colour) {
  if (!video_.isGraphics()) return;
  const int c = colour.value_or(memory_.foregroundColour());
  // A line reaching far beyond the picture is first cut to a margin around
  // it, so the walk below stays short whatever the ends.
  double ax = x1, ay = y1, bx = x2, by = y2;
  constexpr double kMargin = 2.0 * kMaxPixelWidth;
  const auto far = [](double v) { return v < -kMargin || v > kMargin; };
  if (far(ax) || far(ay) || far(bx) || far(by)) {
    // The line is taken as start + t * (ddx, ddy), with t from 0 to 1; t0 and t1 close in on the
    // part that lies inside the margin.
    double t0 = 0, t1 = 1;
    const double ddx = bx - ax, ddy = by - ay;
    // One edge of the margin: p is the speed towards the edge and q the distance to it from the
    // start. A negative p means the line comes in there and may raise t0, a positive one that it
    // leaves and may lower t1. With p = 2560 and q = 1280 the line leaves at t = 0.5. A line
    // parallel to the edge passes only when it starts on the inner side.
    const auto clip = [&](double p, double q) {
      if (p == 0) return q >= 0;
      const double r = q / p;
      if (p < 0) {
        if (r > t1) return false;
        t0 = std::max(t0, r);
      } else {
        if (r < t0) return false;
        t1 = std::min(t1, r);
      }
      return true;
    };
    if (!(clip(-ddx, ax + kMargin) && clip(ddx, kMargin - ax) && clip(-ddy, ay + kMargin) &&
          clip(ddy, kMargin - ay))) {
      return;
    }
    // The end is worked out first, because both ends are measured from the uncut start, which the
    // next two lines overwrite.
    bx = ax + t1 * ddx;
    by = ay + t1 * ddy;
    ax += t0 * ddx;
    ay += t0 * ddy;
  }
  int x = static_cast<int>(std::lround(ax)), y = static_cast<int>(std::lround(ay));
  const int endX = static_cast<int>(std::lround(bx)), endY = static_cast<int>(std::lround(by));
  const int dx = std::abs(endX - x), sx = x < endX ? 1 : -1;
  const int dy = -std::abs(endY - y), sy = y < endY ? 1 : -1;
  // dy is kept negative, so one error term serves steep and flat lines in all directions.
  int error = dx + dy;
  for (;;) {
    // The bounds are tested for each pixel, as the walk may run through the margin outside the
    // picture.
    setPixel(x, y, c);
    if (x == endX && y == endY) break;
    // Taken once for both tests, so that one round can step in x and in y, which gives a diagonal
    // move. From (0, 0) to (4, 2) the walk sets (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
  memory_.changed();
}

void PixelPlane::drawCircle(int x, int y, double radius, std::optional<int> colour) {
  if (!video_.isGraphics() || !std::isfinite(radius)) return;
  const int c = colour.value_or(memory_.foregroundColour());
  const double aspect = video_.mode == ScreenMode::Graphics640 ? kAspect640 : kAspect320;
  // The sign of the radius does not matter, and the cap keeps the spans below small enough for
  // whole-number arithmetic.
  const double rx = std::min(std::fabs(radius), 1e5);
  const double ry = rx * aspect;
  const int width = video_.pixelWidth();
  if (rx < 0.5) {
    plotPoint(x, y, c);
    return;
  }
  // Every column of the outline, then every row, so steep and flat parts both
  // come out without gaps.
  const auto spanX = static_cast<std::int64_t>(std::floor(rx));
  // Only columns inside the picture are visited: with x = 10 and a span of 50, dx starts at -10.
  // The 64-bit type lets -x and x + dx be formed for any int centre.
  for (std::int64_t dx = std::max<std::int64_t>(-spanX, -std::int64_t{x});
       dx <= std::min<std::int64_t>(spanX, std::int64_t{width} - 1 - x); ++dx) {
    const double t = static_cast<double>(dx) / rx;
    // With a radius of 50 at 320x200, ry is about 41.6; at dx = 30, t is 0.6 and the root 0.8, so
    // the outline lies 33 rows above and below the centre.
    const auto dy = std::llround(ry * std::sqrt(std::max(0.0, 1 - t * t)));
    for (const std::int64_t py : {std::int64_t{y} - dy, std::int64_t{y} + dy}) {
      // The row is tested while still 64 bits wide, before it is narrowed to int.
      if (py >= 0 && py < kPixelHeight) setPixel(static_cast<int>(x + dx), static_cast<int>(py), c);
    }
  }
  const auto spanY = static_cast<std::int64_t>(std::floor(ry));
  for (std::int64_t dy = std::max<std::int64_t>(-spanY, -std::int64_t{y});
       dy <= std::min<std::int64_t>(spanY, std::int64_t{kPixelHeight} - 1 - y); ++dy) {
    const double t = ry > 0 ? static_cast<double>(dy) / ry : 0;
    const auto dx = std::llround(rx * std::sqrt(std::max(0.0, 1 - t * t)));
    for (const std::int64_t px : {std::int64_t{x} - dx, std::int64_t{x} + dx}) {
      if (px >= 0 && px < width) setPixel(static_cast<int>(px), static_cast<int>(y + dy), c);
    }
  }
  memory_.changed();
}

// Spreads to the four direct neighbours, so a diagonal border line holds the paint in. Only the
// border colour stops it; pixels of other colours inside are painted over.
void PixelPlane::fillArea(int x, int y, std::optional<int> paint, std::optional<int> border) {
  if (!inPicture(x, y)) return;
  const int mask = video_.colourMask();
  const int p = paint.value_or(memory_.foregroundColour()) & mask;
  const int b = border.value_or(p) & mask;
  if (readPoint(x, y) == b) return;  // starting on the border: nothing inside
  const int width = video_.pixelWidth();
  // Needed besides the colour test: when the border differs from the paint, a painted pixel does
  // not look like a border and would be queued again without end.
  std::vector<bool> seen(static_cast<std::size_t>(width * kPixelHeight), false);
  std::vector<std::pair<int, int>> pending{{x, y}};
  seen[static_cast<std::size_t>(y * width + x)] = true;
  while (!pending.empty()) {
    const auto [px, py] = pending.back();
    pending.pop_back();
    setPixel(px, py, p);
    for (const auto& [nx, ny] : {std::pair{px - 1, py}, std::pair{px + 1, py},
                                 std::pair{px, py - 1}, std::pair{px, py + 1}}) {
      if (!inPicture(nx, ny)) continue;
      const auto index = static_cast<std::size_t>(ny * width + nx);
      if (seen[index] || readPoint(nx, ny) == b) continue;
      // Marked when queued, not when painted, so a pixel enters the list once even if several
      // neighbours reach it.
      seen[index] = true;
      pending.emplace_back(nx, ny);
    }
  }
  memory_.changed();
}

// The corners may come in either order and both belong to the image, so equal corners give one
// pixel. Outside the graphics modes the image is 0 by 0, which putImage ignores.
Image PixelPlane::saveImage(int x1, int y1, int x2, int y2) const {
  Image image;
  if (!video_.isGraphics()) return image;
  // Corners far outside the picture are pulled in; what lies outside the
  // picture is saved as colour 0 and never drawn back.
  const auto limit = [](int v, int size) { return std::clamp(v, -size, 2 * size); };
  // Limits the memory an image can take: at a width of 320 the corners end up between -320 and
  // 640, at most 961 columns.
  const int width = video_.pixelWidth();
  const int left = limit(std::min(x1, x2), width), right = limit(std::max(x1, x2), width);
  const int top = limit(std::min(y1, y2), kPixelHeight),
            bottom = limit(std::max(y1, y2), kPixelHeight);
  image.width = right - left + 1;
  image.height = bottom - top + 1;
  image.pixels.reserve(static_cast<std::size_t>(image.width * image.height));
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      image.pixels.push_back(static_cast<std::uint8_t>(readPoint(x, y)));
    }
  }
  return image;
}

void PixelPlane::putImage(int x, int y, const Image& image) {
  // The pixel count must match the stated size, since the row pointers below are computed from
  // width and height alone.
  if (!video_.isGraphics() || image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return;
  }
  // The part of the image inside the picture, copied row by row.
  const std::int64_t left = std::max<std::int64_t>(x, 0);
  // right and bottom are one past the last pixel; the sums are 64-bit because x + width could
  // overflow an int.
  const std::int64_t right =
      std::min<std::int64_t>(std::int64_t{x} + image.width, video_.pixelWidth());
  const std::int64_t top = std::max<std::int64_t>(y, 0);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{y} + image.height, kPixelHeight);
  if (left >= right || top >= bottom) {
    memory_.changed();
    return;
  }
  const auto mask = static_cast<std::uint8_t>(video_.colourMask());
  for (std::int64_t py = top; py < bottom; ++py) {
    // Skips what is cut off at the top and left: with x = -3, each row is read from its fourth
    // pixel.
    const std::uint8_t* from =
        &image.pixels[static_cast<std::size_t>((py - y) * image.width + (left - x))];
    std::uint8_t* to = &video_.pixels[static_cast<std::size_t>(py * kMaxPixelWidth + left)];
    std::int64_t n = 0;
    for (; n + 8 <= right - left; n += 8) {  // eight pixels at a time, as text is drawn
      std::uint64_t eight = 0;
      std::memcpy(&eight, from + n, 8);
      // The multiplication repeats the mask in all eight bytes, so a mask of 3 becomes
      // 0x0303030303030303.
      eight &= mask * std::uint64_t{0x0101010101010101};
      std::memcpy(to + n, &eight, 8);
    }
    // The rest of the row: a width of 20 leaves four pixels after two rounds of eight.
    for (; n < right - left; ++n) to[n] = from[n] & mask;
  }
  // The cells under the image no longer show a glyph.
  for (std::int64_t row = top / 8; row <= (bottom - 1) / 8; ++row) {
    const std::size_t first =
        VideoMemory::cellIndex(static_cast<int>(row) + 1, static_cast<int>(left / 8) + 1);
    std::fill_n(&memory_.glyphShown[first], (right - 1) / 8 - left / 8 + 1, VideoMemory::kNoGlyph);
  }
  memory_.changed();
}

}  // namespace galilean::console
