// Helpers of the end-to-end tests of the run screen, the printout, the
// instruction pages and the demonstration.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run_galilean.h"

namespace galilean::testing {

using Rgb = std::array<std::uint8_t, 3>;

// The screen colours as the window and the screenshots show them.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 170};
constexpr Rgb kGreen{0, 170, 0};
constexpr Rgb kRed{170, 0, 0};
constexpr Rgb kBrown{170, 85, 0};
constexpr Rgb kGrey{170, 170, 170};  // colour 3 with the colour burst off

inline std::string rgbText(Rgb c) {
  return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

inline std::vector<std::string> readLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// The snapshots whose header ends in `what` ("prompt", "key-wait", "poll", "end").
inline std::vector<Snapshot> snapshotsOf(const std::string& trace, const std::string& what) {
  std::vector<Snapshot> chosen;
  for (Snapshot& s : parseTrace(trace)) {
    if (s.header.size() >= what.size() &&
        s.header.compare(s.header.size() - what.size(), what.size(), what) == 0) {
      chosen.push_back(std::move(s));
    }
  }
  return chosen;
}

// Compares a snapshot with 25 expected rows, row by row.
inline void expectScreen(const Snapshot& s, const std::vector<std::string>& expected,
                         const std::string& name) {
  ASSERT_EQ(s.rows.size(), 25u) << name;
  ASSERT_EQ(expected.size(), 25u) << name;
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(s.row(r), expected[static_cast<std::size_t>(r - 1)]) << name << ", row " << r;
  }
}

inline std::string dataFile(const std::string& relative) {
  return readFile(std::string(GALILEAN_TEST_DATA) + "/" + relative);
}

}  // namespace galilean::testing
