// Numbers as the PC's BASIC writes them: the standard form of a number, and
// a number in a picture of "#" digit positions with a sign and a point.
#include "console/numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace galilean::console {

namespace {

// `magnitude` (finite, not negative) times 10^decimals, rounded to the
// nearest whole number, into `n`, when that is quick and certain; false
// otherwise (then std::to_chars, which works on the exact binary value, must
// decide).  A product below 2^32 is off by less than a millionth after its one
// rounding, so its nearest whole number is certain unless it lies within 1e-5
// of a half.
constexpr std::uint64_t kPowersOfTen[] = {1,
                                          10,
                                          100,
                                          1000,
                                          10000,
                                          100000,
                                          1000000,
                                          10000000,
                                          100000000,
                                          1000000000,
                                          10000000000,
                                          100000000000,
                                          1000000000000,
                                          10000000000000,
                                          100000000000000,
                                          1000000000000000,
                                          10000000000000000,
                                          100000000000000000,
                                          1000000000000000000,
                                          10000000000000000000u};

bool roundScaled(double magnitude, int decimals, std::uint64_t& n) {
  static constexpr double kPowers[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals < 0 || decimals > 9) return false;
  const double scaled = magnitude * kPowers[decimals];
  if (!(scaled < 4294967296.0)) return false;
  // The whole part through a signed integer: a single instruction each way.
  const auto whole = static_cast<std::int64_t>(scaled);
  const double fraction = scaled - static_cast<double>(whole);  // exact
  if (!(std::fabs(fraction - 0.5) > 1e-5)) return false;
  n = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

// Writes the `count` lowest decimal digits of `n` backwards, ending before
// `end`, and drops them from `n`; returns where they start.  Two digits at a
// time, from a table: half the divisions of one at a time.
char* lowDigitsBackwards(char* end, std::uint64_t& n, std::size_t count) {
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2, n /= 100) {
    const std::size_t pair = n % 100 * 2;
    *--end = kPairs[pair + 1];
    *--end = kPairs[pair];
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

// What formatting a number needs of its picture: the digit positions before
// the first point and after it, and whether the picture starts with "+".
struct PictureLayout {
  bool plus = false;
  bool point = false;
  std::size_t positions = 0;
  int decimals = 0;
};

PictureLayout layoutOf(std::string_view picture) {
  PictureLayout layout;
  layout.plus = !picture.empty() && picture.front() == '+';
  for (const char c : picture) {
    if (c == '#') {
      if (layout.point) {
        ++layout.decimals;
      } else {
        ++layout.positions;
      }
    } else if (c == '.') {
      layout.point = true;
    }
  }
  return layout;
}

// The sign stands immediately left of the first digit: in the "+" position
// of the picture when it has one, else in a digit position.  Blanks fill the
// positions left of it; a number too wide gets a "%" instead.
struct Placement {
  char sign;
  std::size_t pad;
  bool tooWide;
};

Placement place(const PictureLayout& layout, double value, std::size_t wholeLength) {
  const char sign = value < 0 ? '-' : (layout.plus ? '+' : '\0');
  const std::size_t lead = wholeLength + (sign != '\0' ? 1 : 0);
  const std::size_t room = layout.positions + (layout.plus ? 1 : 0);
  const bool tooWide = lead > room;
  return {sign, tooWide ? 1 : room - lead, tooWide};
}

// The numbers 0-999 as three digits ("007"), and as three characters with
// the leading zeros blank ("  7").
struct ThreeDigitTables {
  std::array<std::array<char, 3>, 1000> zeros{}, blanks{};
};
constexpr ThreeDigitTables kThreeDigits = [] {
  ThreeDigitTables tables;
  for (std::size_t n = 0; n < 1000; ++n) {
    auto& digits = tables.zeros[n];
    digits = {static_cast<char>('0' + n / 100), static_cast<char>('0' + n / 10 % 10),
              static_cast<char>('0' + n % 10)};
    auto& blanked = tables.blanks[n];
    blanked = digits;
    if (n < 100) blanked[0] = ' ';
    if (n < 10) blanked[1] = ' ';
  }
  return tables;
}();

// The text of `value` in the picture, into `out` (PictureBuffer::kRoom
// characters, and PictureBuffer::kSlack before them that may be written over),
// when it can be worked out from the rounded whole number of thousandths (or
// whatever the decimals make it); returns its length, or 0 when std::to_chars
// must decide or the text would not fit.
std::size_t quickPicture(const PictureLayout& layout, double value, char* out) {
  if (!std::isfinite(value)) return 0;
  std::uint64_t scaled = 0;
  if (!roundScaled(std::fabs(value), layout.decimals, scaled)) return 0;
  const auto d = static_cast<std::size_t>(layout.decimals);
  const std::size_t room = layout.positions + (layout.plus ? 1 : 0);
  if (d == 3 && layout.point && scaled < 1000000 && room <= 8) {
    // Thousandths of a number below 1000 (the run screen's numbers): the
    // whole digits with their leading blanks, and the decimals, each from a
    // table; the sign then goes over the blank left of the first digit.
    const auto whole = static_cast<std::size_t>(scaled / 1000);
    const std::size_t wholeLength = whole >= 100 ? 3 : (whole >= 10 ? 2 : 1);
    const Placement at = place(layout, value, wholeLength);
    if (!at.tooWide) {
      std::memcpy(out, "        ", 8);
      // A room narrower than three lets the table's blanks fall into the
      // slack before `out`.
      std::memcpy(out + room - 3, kThreeDigits.blanks[whole].data(), 3);
      if (at.sign != '\0') out[at.pad] = at.sign;
      out[room] = '.';
      std::memcpy(out + room + 1, kThreeDigits.zeros[scaled % 1000].data(), 3);
      return room + 4;
    }
  }
  // The digits left of the point: one at least, a zero below 1.
  std::size_t wholeLength = 1;
  while (wholeLength < 10 && scaled >= kPowersOfTen[d + wholeLength]) ++wholeLength;
  const Placement at = place(layout, value, wholeLength);
  const std::size_t length =
      at.pad + wholeLength + (at.sign != '\0' ? 1 : 0) + (layout.point ? 1 + d : 0);
  if (length > PictureBuffer::kRoom) return 0;
  std::memset(out, at.tooWide ? '%' : ' ', at.pad);
  // From the right: the decimals, the point, the whole digits, the sign.
  char* end = out + length;
  end = lowDigitsBackwards(end, scaled, d);
  if (layout.point) *--end = '.';
  end = lowDigitsBackwards(end, scaled, wholeLength);
  if (at.sign != '\0') *--end = at.sign;
  return length;
}

// The text of `value` in the picture from its exact binary value.
std::string slowPicture(const PictureLayout& layout, double value) {
  if (!std::isfinite(value)) return "%" + formatNumber(value);

  // The digits as fixed notation with the picture's decimals ("12.346", "3").
  char buffer[400];
  const auto result = std::to_chars(buffer, std::end(buffer), std::fabs(value),
                                    std::chars_format::fixed, layout.decimals);
  const std::string_view digits(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const std::size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  std::string_view fraction = dot == std::string_view::npos ? "" : digits.substr(dot);  // ".346"
  if (layout.point && fraction.empty()) fraction = ".";
  const Placement at = place(layout, value, whole.size());
  std::string text(at.pad, at.tooWide ? '%' : ' ');
  if (at.sign != '\0') text += at.sign;
  text += whole;
  text += fraction;
  return text;
}

}  // namespace

std::string formatNumber(double value) {
  const char sign = value < 0 ? '-' : ' ';
  if (!std::isfinite(value)) {
    // Never produced by the program; shown loudly rather than as digits.
    return std::isnan(value) ? " NaN" : sign + std::string("Infinity");
  }
  const double magnitude = std::fabs(value);
  char buffer[64];
  buffer[0] = sign;
  char* const digits = buffer + 1;
  if (magnitude == std::trunc(magnitude) && magnitude < 1e16) {
    // A whole number: its digits as an integer, the same as fixed notation
    // without decimals and much quicker.
    const auto n = static_cast<std::int64_t>(magnitude);
    return std::string(buffer, std::to_chars(digits, std::end(buffer), n).ptr);
  }
  char* const end = std::to_chars(digits, std::end(buffer), magnitude).ptr;
  if (end - digits > 1 && digits[0] == '0' && digits[1] == '.') {  // " .5"
    digits[0] = sign;
    return std::string(digits, end);
  }
  return std::string(buffer, end);
}

std::string_view formatPicture(std::string_view picture, double value, PictureBuffer& buffer) {
  const PictureLayout layout = layoutOf(picture);
  char* const quick = buffer.chars_ + PictureBuffer::kSlack;
  if (const std::size_t length = quickPicture(layout, value, quick); length != 0) {
    return std::string_view(quick, length);
  }
  buffer.fallback_ = slowPicture(layout, value);
  return buffer.fallback_;
}

std::string formatPicture(std::string_view picture, double value) {
  PictureBuffer buffer;
  return std::string(formatPicture(picture, value, buffer));
}

}  // namespace galilean::console
