// The keyboard as a terminal sends it: bytes in, PC keys out.  Printable
// characters (UTF-8) become PC characters (code page 437), the control keys
// their PC codes, and the escape sequences of the function and cursor keys
// (xterm, vt220 and Linux console forms) code 0 and the PC scan code.  F11 and
// F12, which the PC program knows nothing of, are the emulator's own keys
// (slower and faster pace).  A pure function, so a table of byte sequences
// can test it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "platform/keys/keymap.h"

namespace galilean::platform {

// Ctrl-C as the terminal sends it when its signals are off.
constexpr std::uint8_t kCtrlC = 3;

struct DecodedInput {
  std::vector<KeyAction> keys;
  std::size_t consumed = 0;  // bytes of the input that the keys account for
};

// Decodes `bytes` from the start.  With `complete` false more bytes may follow
// at once (the rest of a sequence the terminal is still sending), so an
// escape or UTF-8 sequence cut off at the end is left unconsumed for the next
// call.  With `complete` true nothing more is coming: a lone ESC is the Escape
// key, and a cut-off sequence is the Escape key followed by its other bytes
// as typed.  Unknown escape sequences and malformed bytes give no key.
DecodedInput decodeTerminalInput(std::string_view bytes, bool complete);

}  // namespace galilean::platform
