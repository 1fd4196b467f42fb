#include "console/line_editor.h"

#include <cstdint>

namespace galilean::console {

std::string LineEditor::readLine(const std::function<Key()>& nextKey) {
  // Where each character of the line was echoed, with the scroll count of the
  // moment, so its echo can be found again after the window scrolled.
  struct Echo {
    int row, column;
    std::uint64_t scrolls;
  };
  std::string line;
  std::vector<Echo> echoes;
  const auto erase = [&] {
    const Echo echo = echoes.back();
    echoes.pop_back();
    line.pop_back();
    const auto shifted = static_cast<std::int64_t>(grid_.scrolls() - echo.scrolls);
    const auto row = static_cast<std::int64_t>(echo.row) - shifted;
    if (row >= 1) {  // else the echo has scrolled off the screen
      grid_.clearCell(static_cast<int>(row), echo.column);
      grid_.moveCursor(static_cast<int>(row), echo.column);
    }
  };
  for (;;) {
    const Key key = nextKey();
    if (key.isExtended()) continue;
    const std::uint8_t c = key.character;
    if (c == kEnter || c == '\n') return line;
    if (c == kBackspace) {
      if (!line.empty()) erase();
    } else if (c == kEscape) {
      while (!line.empty()) erase();
    } else if (c >= 32 && c != 127 && line.size() < kMaxLineLength) {
      if (grid_.column() > grid_.width()) grid_.endLine();
      echoes.push_back({grid_.row(), grid_.column(), grid_.scrolls()});
      grid_.put(std::string_view(reinterpret_cast<const char*>(&c), 1));
      line.push_back(static_cast<char>(c));
    }
  }
}

}  // namespace galilean::console
