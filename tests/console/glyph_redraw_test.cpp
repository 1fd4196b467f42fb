// Text in a graphics mode over pixels that were drawn on: writing a character
// again where the same character stands must show its glyph whole, whatever
// touched the cell's pixels since it was first written.
#include <gtest/gtest.h>

#include <functional>

#include "console/font.h"
#include "fake_frontend.h"

namespace galilean::console::fake {
namespace {

// The cell's 8x8 pixels show `character` in colour 3 on colour 0.
::testing::AssertionResult showsGlyph(const Console& console, int row, int column,
                                      std::uint8_t character) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int px = 8 * (column - 1) + x, py = 8 * (row - 1) + y;
      const int want = glyphPixel(character, y, x) ? 3 : 0;
      if (console.readPoint(px, py) != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << px << ", " << py << ") is " << console.readPoint(px, py)
               << ", the glyph has " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

void writeAt(Console& console, int row, int column, const char* text) {
  console.moveCursor(row, column);
  console.printText(text);
}

TEST(GlyphRedraw, TheSameCharacterOverTouchedPixelsIsDrawnWhole) {
  // "A" stands at row 5, column 3: pixels 16-23 across, 32-39 down.
  const struct {
    const char* name;
    std::function<void(Console&)> touch;
  } cases[] = {
      {"a dot on a blank pixel", [](Console& c) { c.plotPoint(16, 32, 2); }},
      {"a dot on a set pixel", [](Console& c) { c.plotBackground(18, 32); }},
      {"a line across", [](Console& c) { c.drawLine(0, 35, 100, 35, 1); }},
      {"a circle through it", [](Console& c) { c.drawCircle(20, 30, 6, 2); }},
      {"a fill of its background", [](Console& c) { c.fillArea(16, 39, 1, 3); }},
      {"an image put over it", [](Console& c) { c.putImage(14, 30, c.saveImage(60, 60, 65, 65)); }},
      {"an image reaching in from off the screen",
       [](Console& c) { c.putImage(-100, 36, c.saveImage(0, 0, 116, 0)); }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ConsoleFixture f;
    f.console.setGraphicsMode(320, true);
    writeAt(f.console, 5, 3, "A");
    ASSERT_TRUE(showsGlyph(f.console, 5, 3, 'A'));
    test.touch(f.console);
    ASSERT_FALSE(showsGlyph(f.console, 5, 3, 'A'));
    writeAt(f.console, 5, 3, "A");
    EXPECT_TRUE(showsGlyph(f.console, 5, 3, 'A'));
  }
}

TEST(GlyphRedraw, RowsScrolledUpKeepTheirPicturesApart) {
  ConsoleFixture f;
  f.console.setGraphicsMode(320, true);
  for (int row = 22; row <= 24; ++row) writeAt(f.console, row, 1, "A");
  f.console.plotPoint(0, 8 * 22, 2);  // on the "A" of row 23
  f.console.moveCursor(24, 2);
  f.console.printLine();  // scrolls: the dotted "A" moves to row 22
  ASSERT_FALSE(showsGlyph(f.console, 22, 1, 'A'));
  writeAt(f.console, 22, 1, "A");
  EXPECT_TRUE(showsGlyph(f.console, 22, 1, 'A'));
  writeAt(f.console, 23, 1, "A");
  EXPECT_TRUE(showsGlyph(f.console, 23, 1, 'A'));
}

TEST(GlyphRedraw, UntouchedTextStaysAsWritten) {
  ConsoleFixture f;
  f.console.setGraphicsMode(320, true);
  writeAt(f.console, 1, 1, "Phenomena");
  f.console.plotPoint(100, 100, 1);  // elsewhere
  writeAt(f.console, 1, 1, "Phenomenon");
  const char* text = "Phenomenon";
  for (int column = 1; column <= 10; ++column) {
    EXPECT_TRUE(showsGlyph(f.console, 1, column, static_cast<std::uint8_t>(text[column - 1])));
  }
  EXPECT_EQ(rowText(f.console, 1), "Phenomenon");
}

}  // namespace
}  // namespace galilean::console::fake
