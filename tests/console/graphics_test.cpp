// Graphics: clipping, lines, circles with the mode's aspect, flood fill and
// saved images.
#include <gtest/gtest.h>

#include "fake_frontend.h"

namespace galilean::console::fake {
namespace {

class Graphics : public ::testing::Test, public ConsoleFixture {
 protected:
  void SetUp() override { console.setGraphicsMode(320, true); }

  // The smallest rectangle holding every pixel of `colour`.
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  };
  Box extent(int colour) const {
    Box box;
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < console.video().pixelWidth(); ++x) {
        if (console.readPoint(x, y) != colour) continue;
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
               std::max(box.bottom, y)};
      }
    }
    return box;
  }
  int count(int colour) const {
    int n = 0;
    for (int y = 0; y < kPixelHeight; ++y) {
      for (int x = 0; x < console.video().pixelWidth(); ++x) n += console.readPoint(x, y) == colour;
    }
    return n;
  }
};

TEST_F(Graphics, PointsOutsideThePictureAreIgnored) {
  const auto before = console.video().pixels;
  console.plotBackground(-448, 534);
  console.plotForeground(320, 0);
  console.plotPoint(0, 200, 3);
  console.drawLine(-100000000, -5, -1, 300, 2);
  EXPECT_EQ(console.video().pixels, before);
  EXPECT_EQ(console.readPoint(-448, 534), 0);

  console.plotForeground(319, 199);
  EXPECT_EQ(console.readPoint(319, 199), 3);
}

TEST_F(Graphics, DrawingInATextModeDoesNothing) {
  console.setTextMode(40);
  console.plotPoint(1, 1, 3);
  console.drawLine(0, 0, 10, 10);
  console.drawCircle(50, 50, 10);
  console.fillArea(5, 5);
  EXPECT_EQ(console.readPoint(1, 1), 0);
  EXPECT_EQ(console.video().pixels, decltype(console.video().pixels){});
  EXPECT_EQ(console.saveImage(0, 0, 3, 3).width, 0);
}

TEST_F(Graphics, LinesIncludeBothEnds) {
  console.drawLine(10, 20, 2, 17, 2);
  EXPECT_EQ(console.readPoint(10, 20), 2);
  EXPECT_EQ(console.readPoint(2, 17), 2);
  EXPECT_EQ(count(2), 9);  // one pixel per column of the longer axis
  // A line with an end far off the picture still crosses it.
  console.drawLine(-2000000, 100, 2000000, 100, 1);
  EXPECT_EQ(count(1), 320);
}

TEST_F(Graphics, CircleIsAnEllipseWithTheModesAspect) {
  console.drawCircle(128, 97, 4, 2);
  const Box box = extent(2);
  EXPECT_EQ(box.left, 124);
  EXPECT_EQ(box.right, 132);
  EXPECT_EQ(box.top, 94);
  EXPECT_EQ(box.bottom, 100);
  EXPECT_EQ(console.readPoint(128, 97), 0);  // an outline only

  console.setGraphicsMode(640);
  console.drawCircle(320, 100, 40);
  const Box wide = extent(1);
  EXPECT_EQ(wide.right - wide.left, 80);
  EXPECT_EQ(wide.bottom - wide.top, 34);  // 2 x 40 x 107/256 = 33.4
}

TEST_F(Graphics, FillStopsAtTheBorderColour) {
  // A box of colour 1 with a stray pixel of colour 2 inside, which the fill
  // with border 1 paints over.
  console.drawLine(10, 10, 20, 10, 1);
  console.drawLine(20, 10, 20, 20, 1);
  console.drawLine(20, 20, 10, 20, 1);
  console.drawLine(10, 20, 10, 10, 1);
  console.plotPoint(15, 15, 2);
  console.fillArea(12, 12, 3, 1);
  EXPECT_EQ(count(3), 9 * 9);
  EXPECT_EQ(count(1), 40);
  EXPECT_EQ(console.readPoint(9, 15), 0);
  EXPECT_EQ(console.readPoint(21, 15), 0);

  // Without a border the paint colour bounds the fill: the circle's inside.
  console.drawCircle(100, 100, 30);
  console.fillArea(100, 100);
  EXPECT_EQ(console.readPoint(100, 100), 3);
  EXPECT_EQ(console.readPoint(60, 100), 0);
  // The whole picture: iterative, no deep recursion.
  console.setGraphicsMode(640);
  console.fillArea(0, 0, 1);
  EXPECT_EQ(count(1), 640 * 200);
}

TEST_F(Graphics, SavedImageIsRestoredExactly) {
  for (int i = 0; i < 12; ++i) console.plotPoint(40 + i, 30 + i % 3, i % 4);
  const Image saved = console.saveImage(51, 33, 38, 28);  // corners in any order
  EXPECT_EQ(saved.width, 14);
  EXPECT_EQ(saved.height, 6);
  const auto before = console.video().pixels;
  for (int y = 28; y <= 33; ++y) console.drawLine(38, y, 51, y, 2);
  console.putImage(38, 28, saved);
  EXPECT_EQ(console.video().pixels, before);

  // Off the edge: the part on the picture is drawn, the rest is dropped.
  const Image corner = console.saveImage(-2, -2, 1, 1);
  EXPECT_EQ(corner.width, 4);
  console.putImage(318, 198, saved);
  EXPECT_EQ(console.readPoint(318, 200 - 1), saved.pixels[1 * 14 + 0]);
}

}  // namespace
}  // namespace galilean::console::fake
