// The line editor of askLine: one line typed with its echo, Backspace and
// Escape, and the splitter that turns the line into the question's fields.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"
#include "console/text_grid.h"

namespace galilean::console {

enum class FieldKind { Text, Integer16, Double };

// The fields of a question answered with one text (or none): a key, a letter.
inline constexpr std::array<FieldKind, 1> kOneText{FieldKind::Text};

// One value read by askLine: `text` for a text field, `number` for a numeric
// field (an Integer16 field holds a whole number from -32768 to 32767).
struct FieldValue {
  std::string text;
  double number = 0;
};

// The askLine field splitter on its own: splits `line` into `fields`.  Returns
// the values, or no value with `overflow` set when an Integer16 field is out of
// range (the Console then writes "Overflow" before "Redo from start").
struct SplitResult {
  std::optional<std::vector<FieldValue>> values;
  bool overflow = false;
};
SplitResult splitFields(std::string_view line, std::span<const FieldKind> fields);

class LineEditor {
 public:
  // The longest line accepted, as on the PC; further keys are ignored.
  static constexpr std::size_t kMaxLineLength = 255;

  explicit LineEditor(TextGrid& grid) : grid_(grid) {}

  // Reads keys from `nextKey` (which waits for one) up to Enter, echoing
  // printable characters at the cursor; Backspace takes back the last one,
  // Escape all of them, even after the window scrolled under them.  Keys
  // without a character are ignored.  The line end is left to the caller.
  std::string readLine(const std::function<Key()>& nextKey);

 private:
  TextGrid& grid_;
};

}  // namespace galilean::console
