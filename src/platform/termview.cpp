/*
 * Turns the emulated screen into a grid of terminal characters with RGB colours, and such colours
 * into what a terminal of a given depth can show. composeView picks the text or the graphics path
 * by the video mode; a graphics cell becomes a character while its pixels still match the one
 * written there, and quadrant blocks otherwise. Rows and columns count from 1 in the video state
 * and from 0 in the view. terminalColour is a separate step, so a composed view does not depend on
 * the colour depth.
 */
#include "platform/termview.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "console/font.h"
#include "platform/cp437.h"

namespace galilean::platform {

using console::ScreenMode;
using console::TextCell;
using console::VideoState;

namespace {

// Assumes one well-formed character and does not validate it; it serves the strings of
// cp437ToUtf8. The lead byte's mask shrinks as the sequence grows: C3 A9 has one more byte, so C3
// & 1F gives 3, and 3 << 6 | 29 gives E9.
char32_t decodeUtf8(std::string_view s) {
  if (s.empty()) return U' ';
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return lead;
  const std::size_t more = lead >= 0xF0 ? 3 : (lead >= 0xE0 ? 2 : 1);
  char32_t value = lead & (0x3F >> more);
  for (std::size_t i = 1; i <= more && i < s.size(); ++i) {
    value = (value << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return value;
}

// Does the cell still show the character last written there: its pixels the
// glyph in the text colour on colour 0?  A later drawing over it (a circle, a
// fill, a moving dot) makes it a picture again.
bool showsWrittenCharacter(const VideoState& video, int row, int column, int textColour) {
  const TextCell& cell = video.cell(row, column);
  if (!cell.written) return false;
  const int x0 = (column - 1) * 8;
  const int y0 = (row - 1) * 8;
  const int mask = video.mode == ScreenMode::Graphics320 ? 3 : 1;
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {
      const int want = console::glyphPixel(cell.character, gy, gx) ? textColour : 0;
      if ((video.pixel(x0 + gx, y0 + gy) & mask) != want) return false;
    }
  }
  return true;
}

// One terminal character showing the pixels from (x0, y0), `width` wide and 8
// high, as a quadrant block in two of its colours.
TermCell pixelBlock(const VideoState& video, int x0, int y0, int width,
                    const std::array<Rgb, 4>& colours, int colourMask) {
  std::array<int, 4> count{};
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + width; ++x) ++count[video.pixel(x, y) & colourMask];
  }
  // The background: the most frequent colour, colour 0 first among equals.
  int back = 0;
  for (int c = 1; c < 4; ++c) {
    if (count[static_cast<std::size_t>(c)] > count[static_cast<std::size_t>(back)]) back = c;
  }
  // The foreground: the rarest other colour present, so a lone dot keeps its
  // own colour even beside a larger shape.
  int fore = -1;
  for (int c = 0; c < 4; ++c) {
    const int n = count[static_cast<std::size_t>(c)];
    if (c == back || n == 0) continue;
    if (fore < 0 || n < count[static_cast<std::size_t>(fore)]) fore = c;
  }
  TermCell cell;
  cell.background = colours[static_cast<std::size_t>(back)];
  // With a single colour present, foreground and background are set equal, so the cell looks plain
  // whatever its glyph.
  if (fore < 0) {
    cell.foreground = cell.background;
    return cell;
  }
  cell.foreground = colours[static_cast<std::size_t>(fore)];
  // A quadrant is lit when most of it differs from the background, or when it
  // holds a pixel of a sparse foreground (at most a quarter of the block):
  // thin lines and single dots stay visible, large areas keep their shape.
  const int blockSize = width * 8;
  // A block 4 wide has 32 pixels, so up to 8 of the foreground colour count as sparse, and then
  // one of them is enough to light its quadrant. Without that, a quadrant of 8 pixels needs 4 that
  // differ from the background, in whatever colour.
  const bool sparse = count[static_cast<std::size_t>(fore)] * 4 <= blockSize;
  const int half = width / 2;
  unsigned mask = 0;
  for (int q = 0; q < 4; ++q) {
    const int qx = x0 + (q & 1) * half;
    const int qy = y0 + (q >> 1) * 4;
    int differing = 0;
    bool holdsFore = false;
    for (int y = qy; y < qy + 4; ++y) {
      for (int x = qx; x < qx + half; ++x) {
        const int c = video.pixel(x, y) & colourMask;
        if (c != back) ++differing;
        if (c == fore) holdsFore = true;
      }
    }
    if (differing * 2 >= half * 4 || (sparse && holdsFore)) mask |= 1u << q;
  }
  cell.glyph = quadrantGlyph(mask);
  return cell;
}

void composeText(const VideoState& video, TermView& view) {
  const int columns = video.columns();
  const int step = kViewColumns / columns;  // 2 terminal columns per cell in 40 columns
  for (int row = 1; row <= kViewRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const TextCell& cell = video.cell(row, column);
      TermCell& out = view.at(row - 1, (column - 1) * step);
      out.glyph = unicodeOfCp437(cell.character);
      out.foreground = cgaColour(cell.foreground);
      // Bit 3 is dropped, leaving eight backgrounds: 12 shows as 4.
      out.background = cgaColour(cell.background & 7);
      if (step == 2) {
        TermCell& pad = view.at(row - 1, (column - 1) * step + 1);
        // The second column repeats the colours with a blank, so the background covers the full
        // width of the wide cell.
        pad = out;
        pad.glyph = U' ';
      }
    }
  }
  view.border = cgaColour(video.border);
  // Clamping keeps a cursor outside the screen from giving a position outside the view. In 40
  // columns, column 40 becomes (40 - 1) * 2 = 78.
  view.cursorRow = std::clamp(video.cursorRow, 1, kViewRows) - 1;
  view.cursorColumn = (std::clamp(video.cursorColumn, 1, columns) - 1) * step;
}

// Leaves the view's cursor fields at their defaults, unlike the text path. Entries of colours past
// colourMask are not looked up, since pixels are masked first.
void composeGraphics(const VideoState& video, TermView& view) {
  const bool low = video.mode == ScreenMode::Graphics320;
  const int columns = video.columns();
  const int colourMask = low ? 3 : 1;
  const int textColour = low ? 3 : 1;
  std::array<Rgb, 4> colours{};
  for (int c = 0; c <= colourMask; ++c) {
    colours[static_cast<std::size_t>(c)] = graphicsColour(video, c);
  }
  const int perCell = low ? 2 : 1;     // terminal columns per text cell
  const int blockWidth = 8 / perCell;  // pixels per terminal column
  for (int row = 1; row <= kViewRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int viewColumn = (column - 1) * perCell;
      if (showsWrittenCharacter(video, row, column, textColour)) {
        TermCell out;
        out.glyph = unicodeOfCp437(video.cell(row, column).character);
        out.foreground = colours[static_cast<std::size_t>(textColour)];
        out.background = colours[0];
        view.at(row - 1, viewColumn) = out;
        if (perCell == 2) {
          out.glyph = U' ';
          view.at(row - 1, viewColumn + 1) = out;
        }
        continue;
      }
      for (int part = 0; part < perCell; ++part) {
        // In 320 mode a text cell gives two blocks 4 pixels wide: column 3, part 1 starts at x = 2
        // * 8 + 4 = 20.
        view.at(row - 1, viewColumn + part) =
            pixelBlock(video, (column - 1) * 8 + part * blockWidth, (row - 1) * 8, blockWidth,
                       colours, colourMask);
      }
    }
  }
  view.border = low ? colours[0] : Rgb{};
}

int squaredDistance(Rgb a, Rgb b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int nearestCga(Rgb colour) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    if (squaredDistance(colour, cgaColour(i)) < squaredDistance(colour, cgaColour(best))) best = i;
  }
  return best;
}

// The CGA numbers its colours blue-green-red, ANSI red-green-blue.
int ansiOfCga(int index) {
  // Swaps bits 0 and 2 and keeps green and the intensity bit: 14 (1110) becomes 11 (1011).
  return (index & 8) | ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2);
}

// Compares the nearest colour of the 6x6x6 cube, which starts at 16, with the nearest of the 24
// greys, which start at 232. For (170, 85, 0) the cube's (175, 95, 0) is nearest, giving 16 + 36 *
// 3 + 6 * 1 + 0 = 130.
int nearestXterm256(Rgb colour) {
  static constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  auto nearestLevel = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (std::abs(v - kLevels[static_cast<std::size_t>(i)]) <
          std::abs(v - kLevels[static_cast<std::size_t>(best)])) {
        best = i;
      }
    }
    return best;
  };
  const int r = nearestLevel(colour.r), g = nearestLevel(colour.g), b = nearestLevel(colour.b);
  const Rgb cube{static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(r)]),
                 static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(g)]),
                 static_cast<std::uint8_t>(kLevels[static_cast<std::size_t>(b)])};
  int bestGrey = 0;
  for (int i = 1; i < 24; ++i) {
    const auto level = [](int k) { return static_cast<std::uint8_t>(8 + 10 * k); };
    if (squaredDistance(colour, {level(i), level(i), level(i)}) <
        squaredDistance(colour, {level(bestGrey), level(bestGrey), level(bestGrey)})) {
      bestGrey = i;
    }
  }
  const auto g8 = static_cast<std::uint8_t>(8 + 10 * bestGrey);
  // On a tie the cube wins. For (85, 85, 85) the cube offers 95 at squared distance 300 and the
  // greys 88 at 27, so the result is 232 + 8 = 240.
  if (squaredDistance(colour, {g8, g8, g8}) < squaredDistance(colour, cube)) {
    return 232 + bestGrey;
  }
  return 16 + 36 * r + 6 * g + b;
}

}  // namespace

char32_t unicodeOfCp437(std::uint8_t code) {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
      t[static_cast<std::size_t>(c)] = decodeUtf8(cp437ToUtf8(static_cast<std::uint8_t>(c)));
    }
    return t;
  }();
  return table[code];
}

// Bit 0 is the upper left quadrant, bit 1 the upper right, bit 2 the lower left and bit 3 the
// lower right, the order in which pixelBlock numbers them; 3 gives the upper half and 15 the full
// block.
char32_t quadrantGlyph(unsigned mask) {
  static constexpr std::array<char32_t, 16> kQuadrants = {
      U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
      U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
  };
  return kQuadrants[mask & 15];
}

TermView composeView(const VideoState& video) {
  TermView view;
  if (video.isGraphics()) {
    composeGraphics(video, view);
  } else {
    composeText(video, view);
  }
  return view;
}

TermColour terminalColour(Rgb colour, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Direct:
      return {(colour.r << 16) | (colour.g << 8) | colour.b, false};
    case ColourDepth::Colours256:
      return {nearestXterm256(colour), false};
    case ColourDepth::Colours16:
      return {ansiOfCga(nearestCga(colour)), false};
    case ColourDepth::Colours8: {
      const int cga = nearestCga(colour);
      // The low three bits pick the colour and the flag carries the bright half: CGA 14 becomes
      // ANSI 3 with the flag true.
      return {ansiOfCga(cga & 7), cga >= 8};
    }
    case ColourDepth::Mono:
      break;
  }
  return {};
}

}  // namespace galilean::platform
