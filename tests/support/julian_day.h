// Julian days of the proleptic Gregorian calendar, for tests that compare
// instants with reference tables.
#pragma once

#include <cmath>
#include <string>

namespace galilean::testing {

inline double julianDay(int y, int m, int d, double hours = 0) {
  if (m <= 2) {
    --y;
    m += 12;
  }
  const int a = y / 100, b = 2 - a + a / 4;
  return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5 +
         hours / 24;
}

// "2026-12-25T15:58:26Z" or "2026-12-25T16:58:26+01:00".
inline double julianDayOfIso(const std::string& iso) {
  double hours = std::stoi(iso.substr(11, 2)) + std::stoi(iso.substr(14, 2)) / 60.0 +
                 std::stoi(iso.substr(17, 2)) / 3600.0;
  if (iso.size() > 20) {
    const double offset = std::stoi(iso.substr(20, 2)) + std::stoi(iso.substr(23, 2)) / 60.0;
    hours -= (iso[19] == '-' ? -1 : 1) * offset;
  }
  return julianDay(std::stoi(iso.substr(0, 4)), std::stoi(iso.substr(5, 2)),
                   std::stoi(iso.substr(8, 2)), hours);
}

}  // namespace galilean::testing
