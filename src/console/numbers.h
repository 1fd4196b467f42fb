// Numbers as the program writes them: the standard form (a sign or a blank,
// the shortest digits that give the number back, no leading zero before the
// point: " 42", "-.5") and pictures of "#" digit positions with an optional
// leading "+" and a point ("+###.###"): the number rounded to the picture's
// decimals, the sign left of its first digit, blanks before; a number too wide
// for the picture gets a "%" in front of its digits.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace galilean::console {

std::string formatNumber(double value);
std::string formatPicture(std::string_view picture, double value);

// Room for a picture's text, so that the numbers a run step writes are
// formatted without allocating.
class PictureBuffer {
 public:
  static constexpr std::size_t kRoom = 64;
  static constexpr std::size_t kSlack = 2;  // before the room, written over by the quick path

 private:
  char chars_[kSlack + kRoom];
  std::string fallback_;
  friend std::string_view formatPicture(std::string_view, double, PictureBuffer&);
};

// The text of formatPicture in `buffer`; valid while the buffer lives.
std::string_view formatPicture(std::string_view picture, double value, PictureBuffer& buffer);

}  // namespace galilean::console
