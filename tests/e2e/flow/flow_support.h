// Helpers shared by the end-to-end tests of the program flow.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/run_galilean.h"

namespace galilean::testing {

// Colour display, then start without the instructions.
inline const std::string kToDialog = "C\\rS\\r";

// The header `=== N <mode> cursor R,C beeps B <what>` taken apart.
struct SnapshotInfo {
  int number = 0;
  std::string mode;
  int cursorRow = 0, cursorColumn = 0;
  int beeps = 0;
  std::string what;
};

inline SnapshotInfo info(const Snapshot& s) {
  SnapshotInfo i;
  std::istringstream in(s.header);
  std::string equals, cursorWord, cursor, beepsWord;
  in >> equals >> i.number >> i.mode >> cursorWord >> cursor >> beepsWord >> i.beeps >> i.what;
  const auto comma = cursor.find(',');
  if (comma != std::string::npos) {
    i.cursorRow = std::stoi(cursor.substr(0, comma));
    i.cursorColumn = std::stoi(cursor.substr(comma + 1));
  }
  return i;
}

// The snapshots of one kind ("prompt", "key-wait", "poll", "end").
inline std::vector<Snapshot> ofKind(const std::vector<Snapshot>& all, const std::string& what) {
  std::vector<Snapshot> out;
  for (const auto& s : all) {
    if (info(s).what == what) out.push_back(s);
  }
  return out;
}

// The last snapshot before the program's end.
inline Snapshot lastInput(const std::vector<Snapshot>& all) {
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (info(*it).what != "end") return *it;
  }
  return {};
}

// Whether any row of the snapshot contains `text`.
inline bool shows(const Snapshot& s, const std::string& text) {
  for (const auto& row : s.rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// The text of a trace row from 1-based `column` on; rows are UTF-8, one
// character per cell.
inline std::string fromColumn(const std::string& row, int column) {
  std::size_t i = 0;
  for (int c = 1; c < column && i < row.size(); ++c) {
    ++i;
    while (i < row.size() && (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80) ++i;
  }
  return row.substr(i);
}

}  // namespace galilean::testing
