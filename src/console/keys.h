// Keys of the emulated PC keyboard and its type-ahead buffer.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace galilean::console {

// A key as the PC's keyboard buffer holds it: a character, or character 0 with
// the scan code of a key that has no character (function and cursor keys).
struct Key {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;

  static Key ofCharacter(std::uint8_t c) { return Key{c, 0}; }
  static Key ofScanCode(std::uint8_t scan) { return Key{0, scan}; }
  bool isExtended() const { return character == 0; }
  // The key as `readKey` gives it: one character, or code 0 and the scan code.
  std::string text() const {
    return isExtended() ? std::string{'\0', static_cast<char>(scanCode)}
                        : std::string(1, static_cast<char>(character));
  }
  friend bool operator==(const Key&, const Key&) = default;
};

// PC scan codes of the keys without a character.
namespace scan {
constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPageUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPageDown = 81;
constexpr std::uint8_t kInsert = 82;
constexpr std::uint8_t kDelete = 83;
}  // namespace scan

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEscape = 27;

using KeyBuffer = std::deque<Key>;

}  // namespace galilean::console
