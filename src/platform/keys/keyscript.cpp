/*
 * Parses a key script in one pass from left to right, where each turn of the loop consumes one
 * whole element and appends one item. The first error ends the parse with a fresh result, so items
 * already collected are not returned beside an error.
 */
#include "platform/keys/keyscript.h"

#include <limits>

namespace galilean::platform {

using console::Key;

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A character for a message: itself when printable, else its code.
std::string shown(char c) {
  // A plain char may be signed; without the cast, a byte such as E9 could be negative and index
  // outside the digit table.
  const auto code = static_cast<unsigned char>(c);
  if (code >= 0x20 && code < 0x7f) return std::string(1, c);
  static constexpr char kHex[] = "0123456789ABCDEF";
  return std::string("(code ") + kHex[code >> 4] + kHex[code & 15] + " hex)";
}

// The offset passed in counts from 0, the one in the message from 1.
KeyScript failure(std::string what, std::size_t at) {
  KeyScript s;
  s.error = "key script: " + what + " at character " + std::to_string(at + 1);
  return s;
}

}  // namespace

KeyScript parseKeyScript(std::string_view script) {
  KeyScript result;
  auto& items = result.items;
  const std::size_t n = script.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = script[i];
    if (c == '\r' || c == '\n') {
      items.emplace_back(Key::ofCharacter(console::kEnter));
      // CR LF is one Enter, but LF CR is two.
      i += (c == '\r' && i + 1 < n && script[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '\0')
      return failure("a NUL byte is no key (write \\F1 and so on for function keys)", i);
    if (c == '{') {
      std::size_t j = i + 1;
      long long polls = 0;
      while (j < n && script[j] >= '0' && script[j] <= '9') {
        polls = polls * 10 + (script[j] - '0');
        // Testing after every digit keeps the sum far from overflow however long the number is,
        // and makes the later cast to int exact: 2147483647 passes, 2147483648 fails.
        if (polls > std::numeric_limits<int>::max()) return failure("{N} is too large", i);
        ++j;
      }
      // Catches, in order, a brace with no digits, a script that ends too early and a wrong
      // closing character. {0} is accepted and skips nothing.
      if (j == i + 1 || j >= n || script[j] != '}') {
        return failure("'{' must begin {N} with N a number of polls (write \\{ for a brace)", i);
      }
      items.emplace_back(SkipPolls{static_cast<int>(polls)});
      i = j + 1;
      continue;
    }
    if (c != '\\') {
      // Bytes from 0x80 up are taken as character codes, not as UTF-8, so a two-byte UTF-8 letter
      // becomes two keys.
      items.emplace_back(Key::ofCharacter(static_cast<std::uint8_t>(c)));
      ++i;
      continue;
    }
    if (i + 1 >= n) return failure("'\\' at the end of the script", i);
    const char e = script[i + 1];
    switch (e) {
      case 'r':
      case 'n':
        items.emplace_back(Key::ofCharacter(console::kEnter));
        i += 2;
        break;
      case 'b':
        items.emplace_back(Key::ofCharacter(console::kBackspace));
        i += 2;
        break;
      case '\\':
      case '{':
        items.emplace_back(Key::ofCharacter(static_cast<std::uint8_t>(e)));
        i += 2;
        break;
      case 'x': {
        // A missing digit counts as a bad one, so both share one error. \x1B gives 1 * 16 + 11 =
        // 27.
        const int hi = i + 2 < n ? hexDigit(script[i + 2]) : -1;
        const int lo = i + 3 < n ? hexDigit(script[i + 3]) : -1;
        if (hi < 0 || lo < 0) return failure("\\x needs two hexadecimal digits", i);
        const int code = hi * 16 + lo;
        if (code == 0)
          return failure("\\x00 is no key (write \\F1 and so on for function keys)", i);
        items.emplace_back(Key::ofCharacter(static_cast<std::uint8_t>(code)));
        i += 4;
        break;
      }
      case 'F': {
        if (i + 2 >= n || script[i + 2] < '1' || script[i + 2] > '9') {
          return failure("\\F needs a function key number from 1 to 10", i);
        }
        int number = script[i + 2] - '0';
        std::size_t length = 3;
        // Only a 0 after the 1 extends the number: \F12 is F1 followed by the key 2.
        if (number == 1 && i + 3 < n && script[i + 3] == '0') {
          number = 10;
          length = 4;
        }
        items.emplace_back(
            Key::ofScanCode(static_cast<std::uint8_t>(console::scan::kF1 + number - 1)));
        i += length;
        break;
      }
      default:
        return failure(std::string("unknown escape \\") + shown(e), i);
    }
  }
  return result;
}

}  // namespace galilean::platform
