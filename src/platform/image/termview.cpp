#include "platform/image/termview.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <tuple>
#include <utility>

#include "console/font.h"
#include "platform/text/codepage.h"

namespace galilean::platform {

using console::ScreenMode;
using console::TextCell;
using console::VideoState;

namespace {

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
  using Counts = std::array<int, 4>;
  auto at = [](Counts& counts, int c) -> int& { return counts[static_cast<std::size_t>(c)]; };
  const int half = width / 2;
  const int blockSize = width * 8;
  Counts block{};
  std::array<Counts, 4> quadrant{};  // 0 upper left, 1 upper right, 2 lower left, 3 lower right
  for (int y = y0; y < y0 + 8; ++y) {
    for (int x = x0; x < x0 + width; ++x) {
      const int c = video.pixel(x, y) & colourMask;
      ++at(block, c);
      ++at(quadrant[static_cast<std::size_t>((x - x0 >= half ? 1 : 0) + (y - y0 >= 4 ? 2 : 0))], c);
    }
  }
  // The block's majority colour, colour 0 first among equals.
  int major = 0;
  for (int c = 1; c < 4; ++c) {
    if (at(block, c) > at(block, major)) major = c;
  }
  // Each quadrant's colour: a sparse colour of the block (at most a quarter of
  // its pixels: a dot, a thin line) wherever it appears, so it is never lost;
  // else the colour covering at least half of the quadrant; else the majority.
  std::array<int, 4> shown{};
  for (std::size_t q = 0; q < 4; ++q) {
    int sparse = -1, cover = major;
    for (int c = 0; c < 4; ++c) {
      const int n = at(quadrant[q], c);
      if (c == major || n == 0) continue;
      if (at(block, c) * 4 <= blockSize && (sparse < 0 || at(block, c) < at(block, sparse))) {
        sparse = c;
      }
      if (n * 2 >= half * 4 && (cover == major || n > at(quadrant[q], cover))) cover = c;
    }
    shown[q] = sparse >= 0 ? sparse : cover;
  }
  // Two colours for the character.  With three or more, colour 0 (the
  // screen's background) stays the background and the rarest colour, a dot
  // at the planet's edge, colours every other quadrant: the shapes keep their
  // place and the dot its colour.
  Counts used{};
  for (int c : shown) ++at(used, c);
  int kinds = 0;
  for (int c = 0; c < 4; ++c) kinds += at(used, c) > 0 ? 1 : 0;
  int back = major, fore = -1;
  if (kinds >= 3) {
    back = at(used, 0) > 0 ? 0 : major;
    for (int c = 0; c < 4; ++c) {
      if (c != back && at(used, c) > 0 && (fore < 0 || at(block, c) < at(block, fore))) fore = c;
    }
  } else if (kinds == 2) {
    std::array<int, 2> pair{};
    std::size_t found = 0;
    for (int c = 0; c < 4 && found < 2; ++c) {
      if (at(used, c) > 0) pair[found++] = c;
    }
    const int a = pair[0], b = pair[1];
    // The colour with more pixels is the background (colour 0 among equals).
    back = at(block, b) > at(block, a) ? b : a;
    fore = back == a ? b : a;
  } else {
    back = shown[0];
  }
  TermCell cell;
  cell.background = colours[static_cast<std::size_t>(back)];
  cell.foreground = fore < 0 ? cell.background : colours[static_cast<std::size_t>(fore)];
  unsigned mask = 0;
  for (std::size_t q = 0; q < 4; ++q) {
    if (fore >= 0 && shown[q] != back) mask |= 1u << q;
  }
  cell.glyph = quadrantGlyph(mask);
  return cell;
}

// A character on two terminal columns (40-column cells): the character and a
// blank, except that blocks, shades and lines going right carry on into the
// second column, so bars and boxes stay unbroken.
std::pair<char32_t, char32_t> wideGlyph(std::uint8_t code) {
  switch (code) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
    case 0xDB:
    case 0xDC:
    case 0xDF:
      return {codePointOfCp437(code), codePointOfCp437(code)};
    case 0xDD:
      return {U'\u2588', U' '};  // left half: the left column
    case 0xDE:
      return {U' ', U'\u2588'};  // right half: the right column
    // single horizontal line to the right
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xC4:
    case 0xC5:
    case 0xC7:
    case 0xD0:
    case 0xD2:
    case 0xD3:
    case 0xD6:
    case 0xD7:
    case 0xDA:
      return {codePointOfCp437(code), U'\u2500'};
    // double horizontal line to the right
    case 0xC6:
    case 0xC8:
    case 0xC9:
    case 0xCA:
    case 0xCB:
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
    case 0xD1:
    case 0xD4:
    case 0xD5:
    case 0xD8:
      return {codePointOfCp437(code), U'\u2550'};
    default:
      return {codePointOfCp437(code), U' '};
  }
}

void composeText(const VideoState& video, TermView& view) {
  const int columns = video.columns();
  const int step = kViewColumns / columns;  // 2 terminal columns per cell in 40 columns
  for (int row = 1; row <= kViewRows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const TextCell& cell = video.cell(row, column);
      TermCell& out = view.at(row - 1, (column - 1) * step);
      out.glyph = codePointOfCp437(cell.character);
      out.foreground = cgaColour(cell.foreground);
      out.background = cgaColour(cell.background & 7);
      if (step == 2) {
        TermCell& pad = view.at(row - 1, (column - 1) * step + 1);
        pad = out;
        std::tie(out.glyph, pad.glyph) = wideGlyph(cell.character);
      }
    }
  }
  view.border = cgaColour(video.border);
  view.cursorRow = std::clamp(video.cursorRow, 1, kViewRows) - 1;
  view.cursorColumn = (std::clamp(video.cursorColumn, 1, columns) - 1) * step;
}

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
        const std::uint8_t code = video.cell(row, column).character;
        TermCell out;
        out.glyph = codePointOfCp437(code);
        out.foreground = colours[static_cast<std::size_t>(textColour)];
        out.background = colours[0];
        if (perCell == 2) {
          TermCell pad = out;
          std::tie(out.glyph, pad.glyph) = wideGlyph(code);
          view.at(row - 1, viewColumn + 1) = pad;
        }
        view.at(row - 1, viewColumn) = out;
        continue;
      }
      for (int part = 0; part < perCell; ++part) {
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
  return (index & 8) | ((index & 1) << 2) | (index & 2) | ((index & 4) >> 2);
}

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
  if (squaredDistance(colour, {g8, g8, g8}) < squaredDistance(colour, cube)) {
    return 232 + bestGrey;
  }
  return 16 + 36 * r + 6 * g + b;
}

}  // namespace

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
      return {ansiOfCga(cga & 7), cga >= 8};
    }
    case ColourDepth::Mono:
      break;
  }
  return {};
}

std::vector<std::string> enlargeMessage(int columns, int lines) {
  const std::string text = "Please enlarge the terminal to at least " +
                           std::to_string(kViewColumns) + "x" + std::to_string(kViewRows) +
                           " (it is " + std::to_string(columns) + "x" + std::to_string(lines) +
                           " now)";
  std::vector<std::string> wrapped;
  if (columns <= 0 || lines <= 0) return wrapped;
  const auto width = static_cast<std::size_t>(columns);
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    if (line.size() > width) line.resize(width);
  }
  if (!line.empty()) wrapped.push_back(line);
  if (wrapped.size() > static_cast<std::size_t>(lines))
    wrapped.resize(static_cast<std::size_t>(lines));
  return wrapped;
}

}  // namespace galilean::platform
