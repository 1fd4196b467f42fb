// The PC keyboard as the window sees it: typed text becomes PC characters
// (code page 437), and the keys without a character become code 0 and the PC
// scan code.  Pure functions, so the tables can be tested without a display.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace galilean::platform {

// The keys of a typed text (UTF-8, as a window system delivers it), in order.
// Characters without a PC code are dropped, and so are malformed bytes.
std::vector<console::Key> keysOfTypedText(std::string_view utf8);

// The keys that type no text, named independently of the window library.
enum class NamedKey {
  Enter,
  Backspace,
  Escape,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  Insert,
  Delete,
};

// What a key press means.  Most keys go to the program as a PC key; F11 and
// F12 belong to the emulator (slower and faster pace) and never reach it.
struct KeyAction {
  enum Kind { ToProgram, SlowerPace, FasterPace } kind = ToProgram;
  console::Key key{};
};
KeyAction actionOfNamedKey(NamedKey key);

}  // namespace galilean::platform
