// Which events a site sees, checked against an independent altitude
// computation; a site with no night; a span across a change of the clocks.
#include <gtest/gtest.h>

#include "e2e/events/events_e2e.h"
#include "support/julian_day.h"
#include "support/low_precision_sky.h"

namespace galilean::testing {
namespace {

TEST(EventsVisibility, ListedEventsAreThoseTheSiteSees) {
  struct Case {
    const char* site;
    double latitude, longitude;
    const char* from;
  } cases[] = {
      {"48.85,2.35,35", 48.85, 2.35, "2016-01-01"},          // Paris in winter
      {"-33.87,151.21,50", -33.87, 151.21, "2016-03-01"},    // Sydney
      {"19.82,-155.47,4200", 19.82, -155.47, "2027-02-01"},  // Mauna Kea
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.site);
    const std::vector<std::string> args = {"--theory", "classic", "--from", c.from,     "--days",
                                           "20",       "--site",  c.site,   "--format", "csv"};
    auto withAll = args;
    withAll.push_back("--all");
    const RunResult listed = runEvents(args), all = runEvents(withAll);
    ASSERT_EQ(listed.status, 0) << listed.err;
    ASSERT_EQ(all.status, 0) << all.err;
    const Csv shown = parseCsv(listed.out), every = parseCsv(all.out);
    std::vector<std::vector<std::string>> seen;
    int invisible = 0;
    for (std::size_t row = 0; row < every.rows.size(); ++row) {
      const auto sky =
          sky::independent(julianDayOfIso(every.at(row, "time_utc")), {c.latitude, c.longitude});
      const bool visible = every.at(row, "visible") == "true";
      // The independent altitudes agree to a few hundredths of a degree;
      // events nearer the limits than that are not judged.
      const double margin =
          std::min(std::fabs(sky.jupiterDegrees - 5), std::fabs(sky.sunDegrees + 6));
      if (margin > 0.2) {
        EXPECT_EQ(visible, sky.jupiterDegrees > 5 && sky.sunDegrees < -6)
            << every.at(row, "time_utc");
      }
      invisible += !visible;
      if (visible && every.at(row, "observable") == "true") seen.push_back(every.rows[row]);
    }
    EXPECT_EQ(shown.rows, seen) << "without --all: the observable events Jupiter and night allow";
    EXPECT_GT(seen.size(), 0u);
    EXPECT_GT(invisible, 0);
  }
}

TEST(EventsVisibility, NoNightNoEvents) {
  // Svalbard at midsummer: the Sun stays above -6 degrees all day.
  const std::vector<std::string> args = {"--theory", "classic", "--from",    "2027-06-10", "--days",
                                         "10",       "--site",  "78.2,15.6", "--format",   "csv"};
  const RunResult r = runEvents(args);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(parseCsv(r.out).rows.empty()) << r.out;
  auto withAll = args;
  withAll.push_back("--all");
  const Csv all = parseCsv(runEvents(withAll).out);
  ASSERT_GT(all.rows.size(), 20u);
  for (std::size_t row = 0; row < all.rows.size(); ++row) {
    EXPECT_GT(std::stod(all.at(row, "sun_altitude_deg")), -6);
  }
}

TEST(EventsVisibility, AcrossTheChangeToSummerTime) {
  // Paris changes from CET to CEST on 2027 March 28 at 1h UT.
  const RunResult r = runEvents({"--theory", "classic", "--from", "2027-03-26", "--to",
                                 "2027-03-31", "--tz", "Europe/Paris", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv csv = parseCsv(r.out);
  int winter = 0, summer = 0;
  for (std::size_t row = 0; row < csv.rows.size(); ++row) {
    const std::string& utc = csv.at(row, "time_utc");
    const std::string& local = csv.at(row, "time_local");
    const bool after = utc >= "2027-03-28T01:00:00Z";
    EXPECT_EQ(csv.at(row, "zone"), after ? "CEST" : "CET") << utc;
    EXPECT_EQ(local.substr(19), after ? "+02:00" : "+01:00") << utc;
    const int hours = (std::stoi(local.substr(11, 2)) - std::stoi(utc.substr(11, 2)) + 24) % 24;
    EXPECT_EQ(hours, after ? 2 : 1) << utc << " " << local;
    (after ? summer : winter)++;
  }
  EXPECT_GT(winter, 5);
  EXPECT_GT(summer, 5);
  // The span itself is local time: midnight CET to midnight CEST.
  EXPECT_GE(csv.at(0, "time_utc"), "2027-03-25T23:00:00Z");
  EXPECT_LT(csv.at(csv.rows.size() - 1, "time_utc"), "2027-03-30T22:00:00Z");
}

}  // namespace
}  // namespace galilean::testing
