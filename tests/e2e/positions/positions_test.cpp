// galilean positions against JPL Horizons' own tables: the observer tables
// of six instants of 2024-2025 (Jupiter from DE441, the moons from jup365)
// and the vector tables of jup365; its refusals of bad command lines.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/events/events_e2e.h"

namespace galilean::testing {
namespace {

// Takes the options by value and puts the subcommand in front of them, so a caller passes only
// what follows "positions" and its own list stays unchanged.
RunResult runPositions(std::vector<std::string> args) {
  args.insert(args.begin(), "positions");
  return runGalileanWith(args);
}

// Drops leading spaces but keeps trailing ones. A field of nothing but spaces becomes an empty
// string instead of vanishing, so the columns after it keep their numbers: "a, ,b" gives "a", ""
// and "b".
std::vector<std::string> fieldsOf(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) {
    const auto first = field.find_first_not_of(' ');
    fields.push_back(first == std::string::npos ? "" : field.substr(first));
  }
  return fields;
}

// The rows of a Horizons response between $$SOE and $$EOE.
std::vector<std::vector<std::string>> horizonsRows(const std::string& body) {
  // A file that cannot be opened gives no rows rather than an error here; the caller notices
  // through its row count or through at().
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/horizons/published-" + body +
                   "-geocentric.txt");
  std::vector<std::vector<std::string>> rows;
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    // rfind with position 0 tests only the start of the line. The marker lines themselves are
    // never stored, nor is anything outside them.
    if (line.rfind("$$SOE", 0) == 0) {
      inside = true;
    } else if (line.rfind("$$EOE", 0) == 0) {
      inside = false;
    } else if (inside) {
      rows.push_back(fieldsOf(line));
    }
  }
  return rows;
}

// "2024-Dec-20 04:49:00.000" as 2024-12-20T04:49:00Z.
std::string isoOf(const std::string& horizons) {
  static const std::map<std::string, std::string> months = {
      {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"}, {"Jun", "06"},
      {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"}, {"Dec", "12"}};
  // Cuts by fixed positions: year at 0, month name at 5, day at 9, and eight characters of time at
  // 12, which drops the fraction of a second. An unknown month name makes at() throw.
  return horizons.substr(0, 4) + "-" + months.at(horizons.substr(5, 3)) + "-" +
         horizons.substr(9, 2) + "T" + horizons.substr(12, 8) + "Z";
}

// An empty or non-numeric field makes stod throw, so a missing value fails the test instead of
// counting as zero.
double number(const std::string& s) { return std::stod(s); }

TEST(Positions, AgreeWithHorizonsObserverTables) {
  const auto jupiter = horizonsRows("jupiter");
  ASSERT_EQ(jupiter.size(), 6u);
  const char* moons[] = {"io", "europa", "ganymede", "callisto"};
  std::vector<std::vector<std::vector<std::string>>> moonRows;
  for (const char* m : moons) moonRows.push_back(horizonsRows(m));
  for (std::size_t i = 0; i < jupiter.size(); ++i) {
    const std::string when = isoOf(jupiter[i][0]);
    // Equal ends ask for a single instant: five rows, Jupiter in row 0 and then the moons in the
    // order of the moons array, which is why moon m is read from row m + 1.
    const RunResult r = runPositions({"--from", when, "--to", when, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Csv csv = parseCsv(r.out);
    ASSERT_EQ(csv.rows.size(), 5u) << r.out;
    // In radians, for the cosine that turns a difference in right ascension into an arc on the
    // sky. At declination 60, a difference of 1" in right ascension is only 0.5" of arc.
    const double decJ = number(jupiter[i][6]) * M_PI / 180;
    // Jupiter: the apparent direction within 0.5", its size and pole.
    EXPECT_EQ(csv.at(0, "body"), "Jupiter");
    EXPECT_EQ(csv.at(0, "time"), when);
    EXPECT_NEAR((number(csv.at(0, "ra_deg")) - number(jupiter[i][5])) * 3600 * std::cos(decJ), 0,
                0.5)
        << when;
    EXPECT_NEAR((number(csv.at(0, "dec_deg")) - number(jupiter[i][6])) * 3600, 0, 0.5) << when;
    EXPECT_NEAR(number(csv.at(0, "diameter_arcsec")), number(jupiter[i][10]), 0.01) << when;
    EXPECT_NEAR(number(csv.at(0, "pole_angle_deg")), number(jupiter[i][11]), 0.01) << when;
    // Each moon's apparent offset from the planet within 0.005" (18 km).
    for (std::size_t m = 0; m < 4; ++m) {
      const auto& h = moonRows[m].at(i);
      // The rows are paired by index, so this makes sure the moon's table has the same instant
      // there as Jupiter's.
      ASSERT_EQ(isoOf(h[0]), when);
      const double tolerance = 0.005;
      EXPECT_NEAR(number(csv.at(m + 1, "x_arcsec")), number(h[9]), tolerance)
          << moons[m] << " " << when;
      EXPECT_NEAR(number(csv.at(m + 1, "y_arcsec")), number(h[10]), tolerance)
          << moons[m] << " " << when;
      // Jupiter's declination serves for the moon too: they are so close on the sky that the
      // cosine hardly differs.
      EXPECT_NEAR((number(csv.at(m + 1, "ra_deg")) - number(h[5])) * 3600 * std::cos(decJ), 0, 0.5);
    }
  }
}

// The program's corrected states against the fitting tool's evaluation of
// the same table (a metre) and against jup365 itself at the shared epochs
// among them (30 km).
TEST(Positions, VectorsAreTheCorrectedTheorysStates) {
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/jpl/corrected-check.csv");
  std::vector<std::vector<std::string>> expected;
  for (std::string line; std::getline(in, line);) {
    // Skips blank lines, remarks and the header row, which starts with jd_tdb.
    if (line.empty() || line[0] == '#' || line.rfind("jd_tdb", 0) == 0) continue;
    expected.push_back(fieldsOf(line));
  }
  ASSERT_GE(expected.size(), 16u);
  std::map<std::string, std::map<std::string, std::vector<double>>> jpl;  // moon, jd
  for (const char* name : {"io", "europa", "ganymede", "callisto"}) {
    std::ifstream f(std::string(GALILEAN_TEST_DATA) + "/jpl/" + name + ".csv");
    std::string moon = name;
    // The file names are lower case but the lookup below uses the body names of the expected rows,
    // so "io" is stored as "Io".
    moon[0] = static_cast<char>(moon[0] - 'a' + 'A');
    for (std::string line; std::getline(f, line);) {
      if (line.empty() || line[0] == '#') continue;
      const auto v = fieldsOf(line);
      std::vector<double> state;
      // Astronomical units to kilometres. Only the first three values, the position, are compared
      // below.
      for (std::size_t k = 1; k < 7; ++k) state.push_back(number(v[k]) * 149597870.7);
      // The key is text, cut at the decimal point and given ".0", so that "2451545.000000" becomes
      // "2451545.0". It must match the first field of an expected row character for character.
      jpl[moon][v[0].substr(0, v[0].find('.')) + ".0"] = state;
    }
  }
  int shared = 0;
  for (const auto& e : expected) {
    const std::string when = e[1];
    const RunResult r = runPositions(
        {"--vectors", "--timescale", "tdb", "--from", when, "--to", when, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Csv csv = parseCsv(r.out);
    ASSERT_EQ(csv.rows.size(), 5u);
    std::size_t row = 0;
    while (row < csv.rows.size() && csv.at(row, "body") != e[2]) ++row;
    // The search stops at the row count when the body is absent; this must come before the row is
    // used.
    ASSERT_LT(row, csv.rows.size()) << e[2];
    EXPECT_EQ(csv.at(row, "time"), when + " TDB");
    const char* columns[] = {"x_km", "y_km", "z_km", "vx_km_s", "vy_km_s", "vz_km_s"};
    double distance = 0;
    for (std::size_t k = 0; k < 6; ++k) {
      const double ours = number(csv.at(row, columns[k])), tool = number(e[3 + k]);
      // The first three columns are kilometres, so 0.001 is a metre; the velocities may differ by
      // 1e-6 km/s, a millimetre per second.
      EXPECT_NEAR(ours, tool, k < 3 ? 0.001 : 1e-6) << e[2] << " " << when << " " << columns[k];
      if (k < 3) distance += (ours - tool) * (ours - tool);
    }
    // An epoch that jup365's table lacks is no failure: the row is then checked against the
    // fitting tool alone.
    const auto found = jpl[e[2]].find(e[0]);
    if (found != jpl[e[2]].end()) {
      ++shared;
      double d2 = 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const double diff = number(csv.at(row, columns[k])) - found->second[k];
        d2 += diff * diff;
      }
      // The limit is on the straight-line distance, not on each axis.
      EXPECT_LT(std::sqrt(d2), 30) << e[2] << " " << when;
    }
  }
  // Without this, keys that never matched would skip every comparison with jup365 and the test
  // would still pass.
  EXPECT_GT(shared, 0);
}

TEST(Positions, StepsScalesAndFormats) {
  // Every hour of a day by default: 25 instants from --from to --to
  // included, 24 with --days.
  const RunResult day =
      runPositions({"--from", "2026-12-02T00:00Z", "--to", "2026-12-03T00:00Z", "--format", "csv"});
  ASSERT_EQ(day.status, 0) << day.err;
  EXPECT_EQ(parseCsv(day.out).rows.size(), 25u * 5);
  const RunResult days =
      runPositions({"--from", "2026-12-02", "--days", "1", "--step", "30m", "--format", "csv"});
  // A day of half-hour steps is 48 instants, not 49, since the end is left out.
  EXPECT_EQ(parseCsv(days.out).rows.size(), 48u * 5);
  // TT readings: the times printed in the scale they were given in.
  const RunResult tt =
      runPositions({"--from", "2026-12-02T00:00", "--to", "2026-12-02T00:00", "--timescale", "tt"});
  EXPECT_NE(tt.out.find("2026-12-02T00:00:00 TT"), std::string::npos) << tt.out;
  // JSON read back by Python: numbers, and null where a body has no value.
  const RunResult json = runPositions(
      {"--from", "2026-12-02", "--to", "2026-12-02T01:00", "--format", "json", "--theory", "l1.2"});
  ASSERT_EQ(json.status, 0);
  const auto dir = scratchDirectory();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before Python opens it.
  std::ofstream(dir / "p.json") << json.out;
  // A failed assert makes Python exit with a non-zero status. Two hourly instants of five bodies
  // make the ten rows, and the float check refuses a number printed as a string or as an integer.
  const std::string check =
      "/usr/bin/python3 -c 'import json,sys; rows=json.load(open(sys.argv[1]));"
      " assert len(rows) == 10, rows;"
      " assert rows[0][\"body\"] == \"Jupiter\" and rows[0][\"x_arcsec\"] is None;"
      " assert all(isinstance(r[\"ra_deg\"], float) for r in rows)' '" +
      (dir / "p.json").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);
}

TEST(Positions, BadCommandLinesAreOneLineStatusTwoAndNoFile) {
  // The 30-second case is a matter of size: 9497 days of 2880 steps are over 27 million instants.
  const std::vector<std::vector<std::string>> cases = {
      {"--step", "0h"},
      {"--step", "10"},
      {"--step", "1w"},
      {"--from", "2026-02-30"},
      {"--from", "2026-12-02", "--to", "2026-12-01"},
      {"--from", "2026-12-02", "--days", "-1"},
      {"--from", "2000-01-01", "--to", "2026-01-01", "--step", "30s"},
      {"--from", "3000-01-01"},
      {"--theory", "classic"},
      {"--site", "91,0"},
      {"--timescale", "tdb", "--tz", "Europe/Paris"},
      {"--format", "ics"},
  };
  for (auto args : cases) {
    const auto dir = scratchDirectory();
    // Appended at the end, so args[0] and args[1] still name the case in the failure message.
    args.insert(args.end(), {"--output", (dir / "out.csv").string()});
    const RunResult r = runPositions(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
    EXPECT_EQ(splitLines(r.err).size(), 2u) << r.err;
    EXPECT_EQ(r.err.rfind("galilean: ", 0), 0u) << r.err;
    // The refusal has to come before the output file is created, so not even an empty one may
    // remain.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
  }
}

}  // namespace
}  // namespace galilean::testing
