// Every path of the series kernel the processor has gives the scalar path's
// sums and positions to 1e-15 relative: the sums of each series of each
// satellite (the cosine, the sine and both at once) and the states, at
// instants spread over the theory's span and its ends.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "modern/l12.h"
#include "modern/l12_data.h"
#include "modern/series_kernel.h"

namespace {

using galilean::modern::SeriesFields;
using galilean::modern::SeriesPath;
using galilean::modern::SeriesWant;

// The scalar path is left out because both agreement tests use it as the reference that each entry
// here is compared with.
constexpr SeriesPath kVectorPaths[] = {SeriesPath::Avx2Fma, SeriesPath::Avx512};

// Gives 404 instants: the two ends of the series' span, two fixed dates, and 400 evenly stepped
// ones, the last at 2305447.5 + 399 * 853.37913, about JD 2645945.8. The fractional step varies
// the time of day from one to the next.
std::vector<double> instantsTT() {
  std::vector<double> out = {galilean::modern::l12FirstJulianDayTT(),
                             galilean::modern::l12LastJulianDayTT(), 2451545.0, 2433282.5};
  for (int i = 0; i < 400; ++i) out.push_back(2305447.5 + i * 853.37913);  // 1600 to 2534
  return out;
}

TEST(SeriesPaths, SumsAgreeWithTheScalarPath) {
  int checked = 0;
  for (SeriesPath path : kVectorPaths) {
    // Asked before the path is used, since running vector instructions the processor lacks would
    // end the whole test program.
    if (!galilean::modern::seriesPathSupported(path)) continue;
    ++checked;
    for (const auto& series : galilean::modern::l12data::kSeries) {
      for (auto terms : {series.a, series.L, series.z, series.zeta}) {
        const SeriesFields f = galilean::modern::seriesFields(terms);
        // The sum of the absolute amplitudes bounds both sums, as no cosine or sine exceeds 1. The
        // tolerance scales with it and not with the sum itself, which can cancel to nearly zero:
        // amplitudes 3 and -2 give a scale of 5 and allow 5e-15.
        double scale = 0;
        for (const auto& term : terms) scale += std::fabs(term.amplitude);
        for (double jd : instantsTT()) {
          const double t = jd - galilean::modern::l12data::kEpochJulianDayTT;
          const auto want = galilean::modern::sumSeries(f, t, SeriesWant::Both, SeriesPath::Scalar);
          const auto both = galilean::modern::sumSeries(f, t, SeriesWant::Both, path);
          const auto cos = galilean::modern::sumSeries(f, t, SeriesWant::Cos, path);
          const auto sin = galilean::modern::sumSeries(f, t, SeriesWant::Sin, path);
          EXPECT_NEAR(both.cosSum, want.cosSum, 1e-15 * scale) << "t " << t;
          EXPECT_NEAR(both.sinSum, want.sinSum, 1e-15 * scale) << "t " << t;
          // Within one path the comparison is exact: asking for one sum must give the same value
          // as asking for both, and the sum not asked for must come back as zero.
          EXPECT_EQ(cos.cosSum, both.cosSum);
          EXPECT_EQ(cos.sinSum, 0);
          EXPECT_EQ(sin.sinSum, both.sinSum);
          EXPECT_EQ(sin.cosSum, 0);
        }
      }
    }
  }
  // With no vector path to compare, the loops check nothing, so the test reports a skip instead of
  // an empty pass.
  if (checked == 0) GTEST_SKIP() << "this processor has neither AVX2 with FMA nor AVX-512";
}

TEST(SeriesPaths, StatesAgreeWithTheScalarPath) {
  int checked = 0;
  for (SeriesPath path : kVectorPaths) {
    if (!galilean::modern::seriesPathSupported(path)) continue;
    ++checked;
    for (int moon = 1; moon <= 4; ++moon) {
      for (double jd : instantsTT()) {
        const auto want = galilean::modern::l12Moon(moon, jd, SeriesPath::Scalar);
        const auto got = galilean::modern::l12Moon(moon, jd, path);
        // Errors are measured against the length of the whole vector, because a single component
        // passes through zero along the orbit.
        const double r = std::hypot(want.positionAU.x, want.positionAU.y, want.positionAU.z);
        const double v =
            std::hypot(want.velocityAUPerDay.x, want.velocityAUPerDay.y, want.velocityAUPerDay.z);
        EXPECT_NEAR(got.positionAU.x, want.positionAU.x, 1e-15 * r) << moon << " " << jd;
        EXPECT_NEAR(got.positionAU.y, want.positionAU.y, 1e-15 * r) << moon << " " << jd;
        EXPECT_NEAR(got.positionAU.z, want.positionAU.z, 1e-15 * r) << moon << " " << jd;
        EXPECT_NEAR(got.velocityAUPerDay.x, want.velocityAUPerDay.x, 1e-15 * v);
        EXPECT_NEAR(got.velocityAUPerDay.y, want.velocityAUPerDay.y, 1e-15 * v);
        EXPECT_NEAR(got.velocityAUPerDay.z, want.velocityAUPerDay.z, 1e-15 * v);
      }
    }
  }
  if (checked == 0) GTEST_SKIP() << "this processor has neither AVX2 with FMA nor AVX-512";
}

// The path in use is the fastest the processor has.
TEST(SeriesPaths, TheFastestSupportedPathIsActive) {
  // Any setting of the variable skips the test, even an empty one.
  if (std::getenv("GALILEAN_SERIES") != nullptr) GTEST_SKIP() << "GALILEAN_SERIES chooses";
  SeriesPath best = SeriesPath::Scalar;
  // The order matters: the later assignment wins, so a processor with both expects Avx512.
  if (galilean::modern::seriesPathSupported(SeriesPath::Avx2Fma)) best = SeriesPath::Avx2Fma;
  if (galilean::modern::seriesPathSupported(SeriesPath::Avx512)) best = SeriesPath::Avx512;
  EXPECT_EQ(galilean::modern::activeSeriesPath(), best);
}

}  // namespace
