// The night's events and Jupiter's central meridian against PyEphem's
// (tests/data/observer, made by tools/observer_reference.py).
#include "observer/night.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "observer/red_spot.h"
#include "support/julian_day.h"

namespace galilean::observer {
namespace {

using galilean::testing::julianDay;
using galilean::testing::julianDayOfIso;

Time eventOf(const Night& n, const std::string& name) {
  const std::map<std::string, Time> all = {
      {"sunset", n.sunset},
      {"nautical_dusk", n.nauticalDusk},
      {"astronomical_dusk", n.astronomicalDusk},
      {"astronomical_dawn", n.astronomicalDawn},
      {"nautical_dawn", n.nauticalDawn},
      {"sunrise", n.sunrise},
      {"jupiter_rise", n.jupiterRise},
      {"jupiter_culmination", n.jupiterCulmination},
      {"jupiter_set", n.jupiterSet},
  };
  return all.at(name);
}

TEST(Night, RisingSettingAndTwilightAgreeWithPyEphemToAMinute) {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/observer/night.txt");
  ASSERT_TRUE(in) << "tests/data/observer/night.txt";
  std::string line, lastKey;
  Night night;
  int compared = 0, absent = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, date, event, when;
    double lat = 0, lon = 0, height = 0;
    fields >> name >> lat >> lon >> height >> date >> event >> when;
    const std::string key = name + " " + date;
    if (key != lastKey) {
      // The window starts at noon of the site's mean solar time, as the
      // reference's.
      const double noon = julianDay(std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)),
                                    std::stoi(date.substr(8, 2)), 12 - lon / 15);
      night = nightAt({lat, lon, height}, theory::instantFromJulianDay(noon),
                      theory::instantFromJulianDay(noon + 1), {});
      lastKey = key;
    }
    SCOPED_TRACE(line);
    const Time got = eventOf(night, event);
    if (when == "-") {
      EXPECT_FALSE(got) << julianDayUT(*got);
      ++absent;
    } else {
      ASSERT_TRUE(got);
      EXPECT_NEAR((theory::julianDayUT(*got) - julianDayOfIso(when)) * 1440, 0, 1.0);
      ++compared;
    }
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(absent, 10);  // the polar site's days and nights
}

// The worked example of Meeus's Astronomical Algorithms (chapter 43, the
// rigorous method): 1992 December 16, 0h TD.
TEST(JupiterFace, MatchesThePublishedWorkedExample) {
  const modern::ModernTheory theory;
  const JupiterFace f =
      jupiterFace(theory, theory::instantFromJulianDay(2448972.50068 - 59.0 / 86400));
  EXPECT_NEAR(f.earthLatitudeDegrees, -2.48, 0.01);
  EXPECT_NEAR(f.poleAngleDegrees, 24.80, 0.01);
  EXPECT_NEAR(f.centralMeridianII, 72.74, 0.02);
}

// PyEphem's cmlII leaves out the phase and counts System II from a zero
// 0.9 degree lower than the observers' form; beyond that constant the two
// must follow each other over a year (rotation rate, light time, the
// geometry of the pole).
TEST(JupiterFace, CentralMeridianFollowsPyEphemOverAYear) {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/observer/cml.txt");
  ASSERT_TRUE(in) << "tests/data/observer/cml.txt";
  const modern::ModernTheory theory;
  std::string line;
  double least = 360, most = -360;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double jd = 0, cml = 0;
    fields >> jd >> cml;
    const JupiterFace f = jupiterFace(theory, theory::instantFromJulianDay(jd));
    const double difference =
        std::remainder(f.centralMeridianII - f.phaseCorrectionDegrees - cml, 360.0);
    least = std::min(least, difference);
    most = std::max(most, difference);
  }
  EXPECT_NEAR(least, 0.9, 0.05);
  EXPECT_LT(most - least, 0.05);
}

TEST(RedSpot, TransitsComeEveryRotationAndMoveWithTheLongitude) {
  const modern::ModernTheory theory;
  const theory::Instant from = theory::instantFromJulianDay(julianDay(2026, 12, 25));
  const theory::Instant to{from.dayCount + 3};
  const RedSpot spot;
  const auto transits = redSpotTransits(theory, spot, from, to);
  ASSERT_EQ(transits.size(), 7u);  // 72 h of 9 h 55.7 min
  for (std::size_t i = 0; i < transits.size(); ++i) {
    EXPECT_NEAR(redSpotHourAngle(theory, spot, transits[i]), 0, 1e-4);
    if (i > 0) {
      EXPECT_NEAR((transits[i].dayCount - transits[i - 1].dayCount) * 1440, 595.6, 0.5);
    }
  }
  // One degree further on in longitude is 1.65 minutes later.
  RedSpot later = spot;
  later.longitudeDegrees += 1;
  const auto moved = redSpotTransits(theory, later, from, to);
  ASSERT_FALSE(moved.empty());
  EXPECT_NEAR((moved[0].dayCount - transits[0].dayCount) * 1440, 1.65, 0.02);
}

}  // namespace
}  // namespace galilean::observer
