// The PC's rules for text on a line, the same on the screen and on the
// printer: an item that does not fit behind what stands on the line starts a
// new one; a text longer than the line goes on on the next; a tab to a column
// behind the cursor ends the line first.  `Line` gives column() (1-based),
// width(), endLine() and put(run), where run fits in what is left of the line.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace galilean::console::line_rules {

template <class Line>
void writeWrapped(Line& line, std::string_view text) {
  if (!text.empty() &&
      text.size() <= static_cast<std::size_t>(std::max(0, line.width() - line.column() + 1))) {
    line.put(text);  // the usual case: all of it fits in the line
    return;
  }
  while (!text.empty()) {
    if (line.column() > line.width()) line.endLine();
    const std::string_view run =
        text.substr(0, static_cast<std::size_t>(line.width() - line.column() + 1));
    line.put(run);
    text.remove_prefix(run.size());
  }
}

template <class Line>
void writeItem(Line& line, std::string_view item) {
  const int left = std::max(0, line.width() - line.column() + 1);
  if (item.size() > static_cast<std::size_t>(left) && line.column() != 1) line.endLine();
  writeWrapped(line, item);
}

// Columns beyond the width are taken modulo the width.
template <class Line>
void tabTo(Line& line, int column) {
  const int target = std::max(0, column - 1) % line.width() + 1;
  if (line.column() > target) line.endLine();
  while (line.column() < target) writeWrapped(line, " ");
}

}  // namespace galilean::console::line_rules
