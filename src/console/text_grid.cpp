/*
 * Keeps the character cells, the cursor and the colours of the screen, and in the graphics modes
 * also draws each character's 8x8 glyph into the pixels. Items, wrapped text and tabs are handed
 * to the line_rules templates, which call back into put for runs that fit and endLine for line
 * ends; endLine scrolls when the cursor is at the window's last row. The glyphShown record, shared
 * with the pixel drawing, tells put which glyphs it need not draw again, so code that alters
 * pixels must reset it.
 */
#include "console/text_grid.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "console/font.h"
#include "console/line_rules.h"

namespace galilean::console {

namespace {

// Each glyph row (a byte, the leftmost pixel in the top bit) spread to eight
// bytes of 0xFF (pixel set) or 0, in pixel order, so a row is drawn by
// masking the colour: much quicker than testing bit by bit.
constexpr auto kGlyphRowMasks = [] {
  std::array<std::array<std::uint8_t, 8>, 256> masks{};
  for (std::size_t bits = 0; bits < 256; ++bits) {
    // The byte 0x81 becomes FF 00 00 00 00 00 00 FF: x counts from the left, while bit 7 is the
    // leftmost pixel.
    for (std::size_t x = 0; x < 8; ++x) masks[bits][x] = (bits >> (7 - x)) & 1 ? 0xFF : 0;
  }
  return masks;
}();

}  // namespace

TextGrid::TextGrid() { resetMode(ScreenMode::Text80); }

void TextGrid::resetMode(ScreenMode mode) {
  // Set first, because isGraphics() below must answer for the new mode. The colour burst and the
  // scroll count are left as they are.
  memory_.video.mode = mode;
  foreground_ = 7;
  background_ = 0;
  memory_.video.border = 0;
  memory_.video.graphicsBackground = 0;
  memory_.video.palette = 1;
  const TextCell blank{
      ' ', static_cast<std::uint8_t>(memory_.video.isGraphics() ? memory_.foregroundColour() : 7),
      0, false};
  memory_.video.cells.fill(blank);
  memory_.video.pixels.fill(0);
  // The pixels are now blank; an old record would make put skip a character that is no longer
  // visible.
  memory_.forgetGlyphs();
  memory_.video.cursorRow = 1;
  memory_.video.cursorColumn = 1;
  memory_.changed();
}

// A count other than 40 selects 80 columns.
void TextGrid::setTextMode(int columns) {
  resetMode(columns == 40 ? ScreenMode::Text40 : ScreenMode::Text80);
}

void TextGrid::setGraphicsMode(int width) {
  resetMode(width == 640 ? ScreenMode::Graphics640 : ScreenMode::Graphics320);
}

void TextGrid::setGraphicsMode(int width, bool colourBurst) {
  // At 640 the argument is ignored and the earlier setting stays.
  if (width != 640) memory_.video.colourBurst = colourBurst;
  setGraphicsMode(width);
}

// The two numbers mean different things by mode: text colours in the text modes, but background
// and palette at 320, where the border follows the background. Values are cut to their bits, so a
// text foreground of 17 becomes 1 and a palette of 2 becomes 0.
void TextGrid::setColours(int first, int second) {
  switch (memory_.video.mode) {
    case ScreenMode::Text40:
    case ScreenMode::Text80:
      foreground_ = first & 15;
      background_ = second & 7;
      break;
    case ScreenMode::Graphics320:
      memory_.video.graphicsBackground = static_cast<std::uint8_t>(first & 15);
      memory_.video.border = memory_.video.graphicsBackground;
      memory_.video.palette = static_cast<std::uint8_t>(second & 1);
      break;
    case ScreenMode::Graphics640:
      return;  // the two-colour mode has fixed colours
  }
  memory_.changed();
}

// The border argument counts only in the text modes; in graphics the call above has the last word
// on it.
void TextGrid::setColours(int foreground, int background, int border) {
  setColours(foreground, background);
  if (!memory_.video.isGraphics()) {
    memory_.video.border = static_cast<std::uint8_t>(border & 15);
    memory_.changed();
  }
}

// Does not report the change; clearScreen and scrollWindow do so once after their loops.
void TextGrid::clearCell(int row, int column) {
  TextCell& cell = memory_.video.cell(row, column);
  if (memory_.video.isGraphics()) {
    cell = TextCell{' ', static_cast<std::uint8_t>(memory_.foregroundColour()), 0, false};
    memory_.glyphShown[VideoMemory::cellIndex(row, column)] = VideoMemory::kNoGlyph;
    const int x0 = 8 * (column - 1);
    for (int y = 8 * (row - 1); y < 8 * row; ++y) {
      std::fill_n(&memory_.video.pixels[static_cast<std::size_t>(y * kMaxPixelWidth + x0)], 8,
                  std::uint8_t{0});
    }
  } else {
    cell = TextCell{' ', static_cast<std::uint8_t>(foreground_),
                    static_cast<std::uint8_t>(background_), false};
  }
}

void TextGrid::clearScreen() {
  const int columns = memory_.video.columns();
  // In the text modes the rows below the window keep their contents.
  const int rows = memory_.video.isGraphics() ? kTextRows : kWindowRows;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) clearCell(row, column);
  }
  if (memory_.video.isGraphics()) memory_.video.pixels.fill(0);
  memory_.forgetGlyphs();
  memory_.video.cursorRow = 1;
  memory_.video.cursorColumn = 1;
  memory_.changed();
}

void TextGrid::scrollWindow() {
  const int columns = memory_.video.columns();
  // From the top down, so that each row is read before it is overwritten.
  for (int row = 1; row < kWindowRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      memory_.video.cell(row, column) = memory_.video.cell(row + 1, column);
    }
  }
  if (memory_.video.isGraphics()) {
    const auto rowBytes = static_cast<std::ptrdiff_t>(kMaxPixelWidth) * 8;
    auto first = memory_.video.pixels.begin();
    // Moves text rows 2 to kWindowRows up by eight pixel lines. The ranges overlap, which
    // std::copy allows here because the target starts before the source.
    std::copy(first + rowBytes, first + rowBytes * kWindowRows, first);
    memory_.forgetGlyphs();  // rare: simpler than moving the record with the cells
  }
  for (int column = 1; column <= columns; ++column) clearCell(kWindowRows, column);
  ++scrolls_;
  memory_.changed();
}

// The run must fit in what is left of the line, as line_rules sees to; nothing is checked here,
// and a longer one would run on into the cells that follow.
void TextGrid::put(std::string_view run) {
  const int row = memory_.video.cursorRow;
  const int column = memory_.video.cursorColumn;
  TextCell* cell = &memory_.video.cell(row, column);
  if (memory_.video.isGraphics()) {
    const auto colour = static_cast<std::uint8_t>(memory_.foregroundColour());
    // Eight pixels at a time: a glyph row's mask and the colour in every byte.
    const std::uint64_t colours = colour * std::uint64_t{0x0101010101010101};
    std::uint16_t* shown = &memory_.glyphShown[VideoMemory::cellIndex(row, column)];
    std::uint8_t* top =
        &memory_.video
             .pixels[static_cast<std::size_t>(8 * (row - 1) * kMaxPixelWidth + 8 * (column - 1))];
    for (const char c : run) {
      const auto character = static_cast<std::uint8_t>(c);
      // The same character in the same colour over untouched pixels: the
      // cell holds it already and its pixels show it.
      const std::uint16_t key = VideoMemory::glyphKey(character, colour);
      if (*shown != key) {
        std::uint8_t* line = top;
        for (std::size_t y = 0; y < 8; ++y, line += kMaxPixelWidth) {
          std::uint64_t mask = 0;
          std::memcpy(&mask, kGlyphRowMasks[kFont8x8[std::size_t{character} * 8 + y]].data(), 8);
          // Set pixels take the colour and the others become 0, so a glyph also wipes out what was
          // drawn in its cell.
          const std::uint64_t pixels = mask & colours;
          std::memcpy(line, &pixels, 8);
        }
        *shown = key;
        *cell = TextCell{character, colour, 0, true};
      }
      ++cell;
      ++shown;
      top += 8;
    }
  } else {
    const TextCell written{0, static_cast<std::uint8_t>(foreground_),
                           static_cast<std::uint8_t>(background_), true};
    for (const char c : run) {
      *cell = written;
      cell++->character = static_cast<std::uint8_t>(c);
    }
  }
  // After a full line the cursor stands one past the width, at 81 of 80, and stays on that row:
  // the line ends only when more text arrives or endLine is called.
  memory_.video.cursorColumn += static_cast<int>(run.size());
  memory_.video.generation += run.size();  // as one change per character
}

void TextGrid::endLine() {
  // A cursor below the window also scrolls it and is brought back to its last row.
  if (memory_.video.cursorRow >= kWindowRows) {
    scrollWindow();
    memory_.video.cursorRow = kWindowRows;
  } else {
    ++memory_.video.cursorRow;
  }
  memory_.video.cursorColumn = 1;
  memory_.changed();
}

// With the cursor at column 75 of 80, six places are left: a seven-character item moves to a new
// line whole, while writeWrapped would put six characters here and one on the next.
void TextGrid::writeItem(std::string_view item) { line_rules::writeItem(*this, item); }

void TextGrid::writeWrapped(std::string_view text) { line_rules::writeWrapped(*this, text); }

// Column 85 on an 80-column screen means column 5. The gap is filled by writing blanks, which
// replace what the cells held.
void TextGrid::tabTo(int column) { line_rules::tabTo(*this, column); }

}  // namespace galilean::console
