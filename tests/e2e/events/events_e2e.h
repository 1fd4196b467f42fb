// Helpers of the end-to-end tests of `galilean events`.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "support/run_galilean.h"

namespace galilean::testing {

inline std::vector<std::string> splitLines(const std::string& text, const std::string& end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// The rows of our CSV (no field of it needs quotes), each a list of fields,
// and the index of a column by its header.
struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::size_t column(const std::string& name) const {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == name) return i;
    }
    return header.size();
  }
  const std::string& at(std::size_t row, const std::string& name) const {
    return rows.at(row).at(column(name));
  }
};

inline Csv parseCsv(const std::string& text) {
  Csv csv;
  for (const std::string& line : splitLines(text, "\r\n")) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (csv.header.empty()) {
      csv.header = fields;
    } else {
      csv.rows.push_back(fields);
    }
  }
  return csv;
}

inline RunResult runEvents(std::vector<std::string> args) {
  args.insert(args.begin(), "events");
  return runGalileanWith(args);
}

}  // namespace galilean::testing
