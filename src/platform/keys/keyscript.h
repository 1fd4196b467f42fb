// Key scripts: the keys a person would type, for the headless front end.
//
// Every byte stands for the key of that character code, except:
//   a real line end (CR, LF or CR LF)  Enter (code 13)
//   \r  \n                             Enter
//   \b                                 Backspace (code 8)
//   \\                                 a backslash
//   \{                                 an opening brace
//   \xHH                               the key of character code HH (two hex digits, not 00)
//   \F1 .. \F10                        a function key (code 0, scan code 59..68);
//                                      "\F10" is F10, so F1 followed by a 0 is "\F1\x30"
//   {N}                                the next N polls find no key (N decimal digits)
// Anything else after a backslash, an unterminated or non-numeric {N}, and a
// NUL byte are errors.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "console/keys.h"

namespace galilean::platform {

// The longest script read from a file, in bytes: four million keys, far more
// than a person types, and a bound on the memory a script takes (a script on
// the command line is bounded by the system's limit on an argument).
inline constexpr std::size_t kLongestKeyScriptBytes = std::size_t{4} << 20;

// `{N}`: the next `polls` non-blocking polls find no key.
struct SkipPolls {
  int polls = 0;
  friend bool operator==(const SkipPolls&, const SkipPolls&) = default;
};

using ScriptItem = std::variant<console::Key, SkipPolls>;

struct KeyScript {
  std::vector<ScriptItem> items;
  std::string error;  // empty when the script is well formed
  bool ok() const { return error.empty(); }
};

// Parses a whole script; on a malformed script `error` says what and where
// (1-based byte offset) and `items` is empty.
KeyScript parseKeyScript(std::string_view script);

}  // namespace galilean::platform
