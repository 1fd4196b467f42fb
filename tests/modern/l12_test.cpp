// The evaluation of the L1.2 series against IMCCE's own test output for the
// data file (tests/data/sky/TestL1.2.res): four satellites at eleven dates
// from 1932 to 2067, positions and velocities to their printed digits.
#include "modern/l12.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using galilean::modern::l12Moon;

struct Reference {
  int moon;
  double julianDayTT;
  double value[6];  // x, y, z (AU), vx, vy, vz (AU/day)
};

std::vector<Reference> readReference() {
  std::ifstream in(GALILEAN_TEST_DATA "/sky/TestL1.2.res");
  std::vector<Reference> out;
  std::string line;
  bool inPositions = false;
  int moon = 0;
  while (std::getline(in, line)) {
    if (line.find("positions velocities") != std::string::npos) inPositions = true;
    if (line.find("differences") != std::string::npos) inPositions = false;
    if (!inPositions) continue;
    if (line.find("satellite") != std::string::npos) {
      moon = std::stoi(line.substr(line.find("satellite") + 9));
      continue;
    }
    std::replace(line.begin(), line.end(), 'D', 'e');
    std::istringstream fields(line);
    Reference r{moon, 0, {}};
    if (!(fields >> r.julianDayTT)) continue;
    for (double& v : r.value) fields >> v;
    if (fields) out.push_back(r);
  }
  return out;
}

TEST(L12, ReproducesImcceTestOutputToItsPrintedDigits) {
  const std::vector<Reference> reference = readReference();
  ASSERT_EQ(reference.size(), 44u);
  for (const Reference& r : reference) {
    const galilean::modern::MoonState s = l12Moon(r.moon, r.julianDayTT);
    const double got[6] = {s.positionAU.x,       s.positionAU.y,       s.positionAU.z,
                           s.velocityAUPerDay.x, s.velocityAUPerDay.y, s.velocityAUPerDay.z};
    for (int i = 0; i < 6; ++i) {
      // Printed as 0.dddddddddd x 10^-2 (or 10^-1): within one unit of the last
      // digit (1e-12 AU is 15 cm), since the figures are rounded and their
      // computation summed in another order.
      const double lastDigit = std::fabs(r.value[i]) >= 1e-2 ? 1e-11 : 1e-12;
      EXPECT_NEAR(got[i], r.value[i], lastDigit)
          << "satellite " << r.moon << " JD " << r.julianDayTT << " component " << i;
    }
  }
}

}  // namespace
