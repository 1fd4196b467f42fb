// The corrected theory against JPL's jup365 state vectors: on the epochs
// the fit kept out, on every epoch against plain L1.2, and the fade that
// joins it to L1.2 beyond the fitted span.
#include "modern/jup365.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "modern/l12.h"
#include "modern/modern_theory.h"
#include "modern/series_kernel.h"

namespace {

using galilean::modern::ModernTheory;
using galilean::modern::Vec3;

constexpr double kAuKm = 149597870.7;

struct Epoch {
  double jd;
  Vec3 positionKm;
};

std::vector<Epoch> readJpl(const std::string& name) {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/jpl/" + name + ".csv");
  std::vector<Epoch> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream f(line);
    Epoch e;
    f >> e.jd >> e.positionKm.x >> e.positionKm.y >> e.positionKm.z;
    e.positionKm = kAuKm * e.positionKm;
    out.push_back(e);
  }
  return out;
}

// The epochs tools/fit-jup365 keeps out for its figures (a multiplicative
// hash of the epoch's index, the seventh tenth).
bool keptOutForFigures(std::size_t index) {
  const std::uint64_t h = (static_cast<std::uint64_t>(index) * 2654435761u) % (1ull << 32);
  return h * 10 / (1ull << 32) == 7;
}

double yearOf(double jd) { return 2000 + (jd - 2451545.0) / 365.25; }

TEST(Jup365, WithinTenKmRmsAndThirtyKmOnTheEpochsKeptOut) {
  const ModernTheory corrected;
  const ModernTheory plain(ModernTheory::Moons::L12);
  const char* names[] = {"io", "europa", "ganymede", "callisto"};
  for (int moon = 1; moon <= 4; ++moon) {
    const auto epochs = readJpl(names[moon - 1]);
    ASSERT_GE(epochs.size(), 2500u);
    double sum = 0, worst = 0;
    int count = 0, worseThanL12 = 0;
    for (std::size_t i = 0; i < epochs.size(); ++i) {
      const Epoch& e = epochs[i];
      const double error = galilean::modern::norm(
          kAuKm * corrected.jovicentric(moon, e.jd).positionAU - e.positionKm);
      const double l12 =
          galilean::modern::norm(kAuKm * plain.jovicentric(moon, e.jd).positionAU - e.positionKm);
      // Nowhere worse than L1.2 (where L1.2 happens to pass within a few
      // km, within that).
      if (error > std::max(l12, 15.0)) ++worseThanL12;
      if (!keptOutForFigures(i) || yearOf(e.jd) < 1950 || yearOf(e.jd) > 2050) continue;
      sum += error * error;
      worst = std::max(worst, error);
      ++count;
    }
    ASSERT_GT(count, 150);
    EXPECT_LT(std::sqrt(sum / count), 10) << names[moon - 1];
    EXPECT_LT(worst, 30) << names[moon - 1];
    EXPECT_EQ(worseThanL12, 0) << names[moon - 1];
  }
}

// Between the epochs, against arcs integrated from JPL's states (an arc
// from one epoch reaches JPL's state at the next within 3 km, the two arcs
// of a pair stay within 6 km of each other): what the epochs alone cannot
// show, a term fitted in place of its alias one sampling frequency away.
TEST(Jup365, BetweenTheEpochsAgainstIntegratedArcs) {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/jpl/arcs.csv");
  ASSERT_TRUE(in);
  const char* names[] = {"Io", "Europa", "Ganymede", "Callisto"};
  const ModernTheory corrected;
  const ModernTheory plain(ModernTheory::Moons::L12);
  std::array<double, 5> sum{}, worst{}, sumL12{};
  std::array<int, 5> count{};
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("jd_tdb", 0) == 0) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream f(line);
    double jd = 0;
    std::string name;
    Vec3 km;
    f >> jd >> name >> km.x >> km.y >> km.z;
    int moon = 1;
    while (moon <= 4 && name != names[moon - 1]) ++moon;
    ASSERT_LE(moon, 4) << line;
    const auto m = static_cast<std::size_t>(moon);
    const double error =
        galilean::modern::norm(kAuKm * corrected.jovicentric(moon, jd).positionAU - km);
    const double l12 = galilean::modern::norm(kAuKm * plain.jovicentric(moon, jd).positionAU - km);
    sum[m] += error * error;
    sumL12[m] += l12 * l12;
    worst[m] = std::max(worst[m], error);
    ++count[m];
  }
  for (std::size_t m = 1; m <= 4; ++m) {
    ASSERT_GT(count[m], 400) << names[m - 1];
    const double rms = std::sqrt(sum[m] / count[m]);
    EXPECT_LT(rms, 10) << names[m - 1];
    EXPECT_LT(worst[m], 30) << names[m - 1];
    EXPECT_LT(rms, std::sqrt(sumL12[m] / count[m]) / 8) << names[m - 1];
  }
}

TEST(Jup365, FadesIntoL12BeyondTheFittedSpan) {
  for (int moon = 1; moon <= 4; ++moon) {
    const double first = galilean::modern::jup365FirstJulianDay(moon);
    const double last = galilean::modern::jup365LastJulianDay(moon);
    // Three years and more beyond either end: L1.2 itself.
    for (double jd : {first - 1100, first - 5000, last + 1100, last + 20000}) {
      const auto l12 = galilean::modern::l12Moon(moon, jd);
      const auto c = galilean::modern::correctedToJup365(moon, jd, l12);
      EXPECT_EQ(c.positionAU.x, l12.positionAU.x);
      EXPECT_EQ(c.velocityAUPerDay.z, l12.velocityAUPerDay.z);
    }
    // No jump at the ends: across each, a second apart, the correction
    // itself moves by metres (turning with the orbit).
    const auto correction = [moon](double jd) {
      const auto l12 = galilean::modern::l12Moon(moon, jd);
      return galilean::modern::correctedToJup365(moon, jd, l12).positionAU - l12.positionAU;
    };
    for (double jd : {first, last}) {
      for (double side : {-1.0, 1.0}) {
        const Vec3 step = correction(jd + side / 86400) - correction(jd);
        EXPECT_LT(galilean::modern::norm(step) * kAuKm, 0.02) << moon;
      }
    }
  }
}

// Every path of the sums the processor has gives the scalar path's state:
// they differ only by the roundings their fused steps save.
TEST(Jup365, EveryPathAgreesWithTheScalarOne) {
  using galilean::modern::SeriesPath;
  for (SeriesPath path : {SeriesPath::Avx2Fma, SeriesPath::Avx512}) {
    if (!galilean::modern::seriesPathSupported(path)) continue;
    for (int moon = 1; moon <= 4; ++moon) {
      const double first = galilean::modern::jup365FirstJulianDay(moon);
      const double last = galilean::modern::jup365LastJulianDay(moon);
      for (double jd = first - 800; jd < last + 800; jd += 997.3) {
        const auto l12 = galilean::modern::l12Moon(moon, jd);
        const auto scalar = galilean::modern::correctedToJup365(moon, jd, l12, SeriesPath::Scalar);
        const auto vector = galilean::modern::correctedToJup365(moon, jd, l12, path);
        const std::string where = std::to_string(moon) + " " + std::to_string(jd);
        EXPECT_LT(galilean::modern::norm(vector.positionAU - scalar.positionAU) * kAuKm, 1e-9)
            << where;
        EXPECT_LT(galilean::modern::norm(vector.velocityAUPerDay - scalar.velocityAUPerDay) * kAuKm,
                  1e-9)
            << where;
      }
    }
  }
}

}  // namespace
