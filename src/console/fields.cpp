// The field splitter of askLine: one typed line into text and number fields.
#include <charconv>
#include <cmath>

#include "console/line_editor.h"

namespace galilean::console {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
 public:
  explicit Scanner(std::string_view line) : line_(line) {}

  bool atEnd() const { return pos_ >= line_.size(); }
  char peek() const { return atEnd() ? '\0' : line_[pos_]; }
  void advance() { ++pos_; }
  void skip(std::string_view blanks) {
    while (!atEnd() && blanks.find(line_[pos_]) != std::string_view::npos) ++pos_;
  }

  std::string text() {
    if (peek() == '"') {
      const std::size_t close = line_.find('"', pos_ + 1);
      const std::size_t end = close == std::string_view::npos ? line_.size() : close;
      std::string value(line_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = close == std::string_view::npos ? end : close + 1;
      return value;
    }
    const std::size_t comma = line_.find(',', pos_);
    const std::size_t end = comma == std::string_view::npos ? line_.size() : comma;
    std::string value(line_.substr(pos_, end - pos_));
    pos_ = end;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    return value;
  }

  // A decimal number: [sign] digits [. digits] [E|D [sign] digits], at least one
  // digit before the exponent.  Returns false when the text there is no number.
  // `overflow` tells a number too large for a double.
  bool number(double& value, bool& overflow) {
    if (atEnd() || peek() == ',') {  // an empty field
      value = 0;
      return true;
    }
    std::string token;  // the number as from_chars reads it
    bool negative = false;
    if (peek() == '+' || peek() == '-') negative = line_[pos_++] == '-';
    int mantissaDigits = 0;
    int wholeDigits = 0;  // significant digits before the point
    while (isDigit(peek())) {
      if (!(token.empty() && peek() == '0')) ++wholeDigits;
      token.push_back(line_[pos_++]);
      ++mantissaDigits;
    }
    int leadingFractionZeros = 0;
    bool significant = wholeDigits > 0;
    if (peek() == '.') {
      token.push_back(line_[pos_++]);
      while (isDigit(peek())) {
        if (!significant && peek() == '0') ++leadingFractionZeros;
        if (peek() != '0') significant = true;
        token.push_back(line_[pos_++]);
        ++mantissaDigits;
      }
    }
    if (mantissaDigits == 0) return false;
    long long exponent = 0;
    const char e = peek();
    if (e == 'e' || e == 'E' || e == 'd' || e == 'D') {
      ++pos_;
      token.push_back('e');
      bool negativeExponent = false;
      if (peek() == '+' || peek() == '-') {
        negativeExponent = peek() == '-';
        token.push_back(line_[pos_++]);
      }
      if (!isDigit(peek())) return false;
      while (isDigit(peek())) {
        if (exponent < 1'000'000'000) exponent = exponent * 10 + (line_[pos_] - '0');
        token.push_back(line_[pos_++]);
      }
      if (negativeExponent) exponent = -exponent;
    }
    double magnitude = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), magnitude);
    if (end != token.data() + token.size()) return false;
    if (error == std::errc::result_out_of_range) {
      // Too large, or so small that it is 0: the decimal exponent of the
      // leading digit tells which.
      const long long scale =
          wholeDigits > 0 ? wholeDigits + exponent : exponent - leadingFractionZeros;
      if (significant && scale > 0) {
        overflow = true;
        return false;
      }
      magnitude = 0;
    } else if (error != std::errc{}) {
      return false;
    }
    if (std::isinf(magnitude)) {
      overflow = true;
      return false;
    }
    value = negative ? -magnitude : magnitude;
    return true;
  }

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
};

}  // namespace

SplitResult splitFields(std::string_view line, std::span<const FieldKind> fields) {
  SplitResult result;
  std::vector<FieldValue> values;
  values.reserve(fields.size());
  Scanner scan(line);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    scan.skip(" \t\n");
    FieldValue value;
    if (fields[i] == FieldKind::Text) {
      value.text = scan.text();
    } else {
      double number = 0;
      if (!scan.number(number, result.overflow)) return result;
      if (fields[i] == FieldKind::Integer16) {
        // A fraction is rounded, as the PC's integer variables take it.
        number = std::round(number);
        if (number < -32768 || number > 32767) {
          result.overflow = true;
          return result;
        }
        number += 0.0;  // no negative zero
      }
      value.number = number;
    }
    values.push_back(std::move(value));
    scan.skip(" \t");
    const bool last = i + 1 == fields.size();
    if (last ? !scan.atEnd() : scan.peek() != ',') return result;
    if (!last) scan.advance();  // the comma
  }
  result.values = std::move(values);
  return result;
}

}  // namespace galilean::console
