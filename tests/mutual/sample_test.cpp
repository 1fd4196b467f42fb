// The finder against published predictions of the 2014-15 season, and the
// quiet years between seasons.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "calendar/time_scales.h"
#include "modern/modern_theory.h"
#include "mutual/finder.h"

namespace {

using galilean::calendar::instantFromCalendar;
using galilean::modern::ModernTheory;
using galilean::mutual::Kind;
using galilean::mutual::MutualFinder;
using galilean::mutual::Type;
using galilean::theory::Instant;

double secondsOfDay(const std::string& hms) {
  int h = 0, m = 0, s = 0;
  char c1 = 0, c2 = 0;
  std::istringstream in(hms);
  in >> h >> c1 >> m >> c2 >> s;
  return h * 3600.0 + m * 60.0 + s;
}

// The published table's theory and JPL's jup365 (the modern theory) disagree
// by a few hundred km along the orbits of Ganymede and Callisto in 2014 and
// by up to 200 km across them.  Occultations, with relative speeds of 10-25
// km/s, turn the first into seconds; a Callisto-Ganymede eclipse, where
// Ganymede overtakes Callisto's shadow at 1-2 km/s, into minutes at both
// contacts, and the difference across the track into a minute or two of
// its duration.  So the eclipses' contacts are held to a common shift and
// their durations to two minutes, and the magnitude to 200 km of the
// closest approach (4 to 6 points of the target's diameter).
constexpr double kContactSeconds = 30;
constexpr double kSlowEclipseShiftSeconds = 600;
constexpr double kSlowEclipseDurationSeconds = 120;
constexpr double kAcrossTrackKm = 200;

TEST(MutualSample, AgreesWithThePublishedPredictions) {
  const ModernTheory theory;
  std::ifstream in(GALILEAN_TEST_DATA "/mutual/mutual-2014-sample.txt");
  ASSERT_TRUE(in);
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string date, code, first, last, magnitude;
    double centralSeconds = -1;
    fields >> date >> code >> first >> last >> magnitude;
    ASSERT_TRUE(fields) << line;
    Type type = Type::Partial;
    double publishedMagnitude = 0;
    if (magnitude == "T") {
      type = Type::Total;
      publishedMagnitude = 1;
    } else if (magnitude[0] == 'A') {
      type = Type::Annular;
      publishedMagnitude = std::stod(magnitude.substr(1)) / 100;
    } else {
      publishedMagnitude = std::stod(magnitude) / 100;
    }
    if (type != Type::Partial) fields >> centralSeconds;
    const Instant midnight = instantFromCalendar(
        std::stoi(date.substr(0, 4)), std::stoi(date.substr(5, 2)), std::stoi(date.substr(8, 2)));
    MutualFinder finder(theory, midnight, Instant{midnight.dayCount + 1});
    int found = 0;
    while (const auto e = finder.next()) {
      if (e->code() != code) continue;
      const auto seconds = [&](Instant t) { return (t.dayCount - midnight.dayCount) * 86400; };
      const double firstOff = seconds(e->firstContact) - secondsOfDay(first);
      const double lastOff = seconds(e->lastContact) - secondsOfDay(last);
      // The same code twice in a day: the published one is the one that
      // overlaps it.
      if (std::fabs(firstOff) > 3600) continue;
      ++found;
      if (e->kind == Kind::Occultation) {
        EXPECT_LE(std::fabs(firstOff), kContactSeconds) << line;
        EXPECT_LE(std::fabs(lastOff), kContactSeconds) << line;
      } else {
        EXPECT_LE(std::fabs(lastOff - firstOff), kSlowEclipseDurationSeconds) << line;
        EXPECT_LE(std::fabs(firstOff), kSlowEclipseShiftSeconds) << line;
      }
      const double targetDiameterKm =
          2 * galilean::mutual::kMoonRadiusKm[static_cast<std::size_t>(e->target)];
      EXPECT_LE(std::fabs(e->magnitude - publishedMagnitude) * targetDiameterKm, kAcrossTrackKm)
          << line;
      // The type, unless the event lies within 0.01 of the magnitude where
      // a partial event turns annular or total.
      if (e->type != type) {
        const double boundary = type == Type::Annular      ? publishedMagnitude
                                : e->type == Type::Annular ? e->magnitude
                                                           : 1;
        EXPECT_LT(std::fabs(e->magnitude - boundary), 0.01) << line;
      }
      if (centralSeconds >= 0 && e->type == type) {
        EXPECT_NEAR((e->centralEnd.dayCount - e->centralStart.dayCount) * 86400, centralSeconds,
                    e->kind == Kind::Occultation ? kContactSeconds : kSlowEclipseDurationSeconds)
            << line;
      }
      EXPECT_TRUE(e->observable()) << line;
      EXPECT_GT(e->lightDrop, 0) << line;
    }
    EXPECT_EQ(found, 1) << line;
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

// In 2018 the Earth and the Sun stood 3-4 degrees from the moons' orbital
// plane: the moons pass tens of thousands of km above or below each other.
TEST(MutualSeason, NothingHappensFarFromASeason) {
  const ModernTheory theory;
  const Instant from = instantFromCalendar(2018, 1, 1);
  MutualFinder finder(theory, from, Instant{from.dayCount + 120});
  const auto e = finder.next();
  EXPECT_FALSE(e.has_value()) << e->code();
}

}  // namespace
