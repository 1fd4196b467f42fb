// The emulated screen as terminal characters: a pure conversion of video
// memory to an 80x25 grid of characters with their colours, and of colours to
// what a terminal can show.  Kept apart from curses so tests can use it.
//
// Text modes: every cell is its character (code page 437 as Unicode) in its
// colours; a 40-column cell takes two terminal columns, its character and a
// blank, so the screen keeps its shape.
//
// Graphics modes: a text cell that still shows the character the program
// wrote there is that character, in the text colour.  Every other terminal
// character shows its block of pixels (4x8 in 320x200, 8x8 in 640x200) as a
// quadrant block: the block's most frequent colour is the background; the
// rarest other colour is the foreground, and a quadrant is drawn in it when any
// of its pixels differs from the background.  So a single lit pixel never
// disappears: a satellite's dot or a shadow on the disk always shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/video.h"
#include "platform/image/renderer.h"

namespace galilean::platform {

constexpr int kViewColumns = 80;
constexpr int kViewRows = 25;

struct TermCell {
  char32_t glyph = U' ';
  Rgb foreground{0xAA, 0xAA, 0xAA};
  Rgb background{};
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

struct TermView {
  std::array<TermCell, kViewColumns * kViewRows> cells{};
  // Around the emulated screen: the border colour of the text modes, colour 0
  // in 320x200, black in 640x200.
  Rgb border{};
  // Where the terminal's cursor stands (0-based view row and column), or -1
  // when the mode shows no cursor (the graphics modes).
  int cursorRow = -1, cursorColumn = -1;

  const TermCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row * kViewColumns + column)];
  }
  TermCell& at(int row, int column) {
    return cells[static_cast<std::size_t>(row * kViewColumns + column)];
  }
};

TermView composeView(const console::VideoState& video);

// The quadrant block of a mask: bit 0 upper left, 1 upper right, 2 lower left,
// 3 lower right (0 is a blank, 15 a full block).
char32_t quadrantGlyph(unsigned mask);

// What the terminal can show.
enum class ColourDepth { Mono, Colours8, Colours16, Colours256, Direct };

// A terminal colour number for an RGB colour: Direct gives 0xRRGGBB; 256 the
// nearest entry of the xterm colour cube or grey ramp (16-255); 16 and 8 the
// nearest of the ANSI colours (0-15, 0-7), taken as the CGA colours they stand
// for.  `bright` is set when an 8-colour terminal needs bold for a bright
// foreground.  Mono gives -1 (the terminal's own colours).
struct TermColour {
  int number = -1;
  bool bright = false;
  friend bool operator==(const TermColour&, const TermColour&) = default;
};
TermColour terminalColour(Rgb colour, ColourDepth depth);

// What a terminal smaller than the view shows: "Please enlarge the terminal
// to at least 80x25 (it is CxL now)", wrapped at blanks into lines of at most
// `columns` characters (a word longer than that is cut), at most `lines`
// lines.
std::vector<std::string> enlargeMessage(int columns, int lines);

}  // namespace galilean::platform
