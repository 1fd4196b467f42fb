// The machine formats of `galilean events` read back by independent parsers
// (Python's csv and json modules, python3-icalendar), and the text table.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/events/events_e2e.h"

namespace galilean::testing {
namespace {

TEST(EventsFormats, CsvJsonAndIcsAgreeThroughIndependentParsers) {
  struct Case {
    std::vector<std::string> extra;
    const char* what;
  } cases[] = {
      {{}, "UTC, no site"},
      {{"--tz", "Europe/Paris", "--site", "48.85,2.35,35", "--all"}, "zone, site, all"},
  };
  // Each case has its own directory, which collects the same events in three formats for the
  // script to compare.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = scratchDirectory();
    for (const char* format : {"csv", "json", "ics"}) {
      // The output path includes the shared directory, so the files of the three runs end up side
      // by side instead of in each run's own place.
      std::vector<std::string> args = {
          "--theory", "classic",
          "--from",   "2016-01-01",
          "--days",   "6",
          "--format", format,
          "--output", (dir / (std::string("events.") + format)).string()};
      args.insert(args.end(), c.extra.begin(), c.extra.end());
      const RunResult r = runEvents(args);
      ASSERT_EQ(r.status, 0) << r.err;
    }
    // SOURCE_DIR is a string literal joined on at compile time. The script takes the paths in the
    // order csv, json, ics. 2>&1 stands after the redirection, so a Python traceback goes to
    // problems.txt too and is shown on failure.
    const std::string command =
        "/usr/bin/python3 '" SOURCE_DIR "/e2e/events/check_formats.py' '" +
        (dir / "events.csv").string() + "' '" + (dir / "events.json").string() + "' '" +
        (dir / "events.ics").string() + "' >'" + (dir / "problems.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << readFile(dir / "problems.txt");
  }
}

// 0.01 day is 14.4 minutes, so the span ends at 13:14:24Z and holds only the ingress at 13:01:39Z.
// Local time is 5 h 30 min ahead: 18:31:39.
TEST(EventsFormats, CsvFieldsOfOneEvent) {
  const RunResult r =
      runEvents({"--theory", "classic", "--from", "2016-01-02T13:00Z", "--days", "0.01", "--format",
                 "csv", "--tz", "Asia/Kolkata", "--moons", "io", "--kinds", "shadow"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "time_utc,time_local,zone,satellite,name,kind,edge,event,code,observable\r\n"
            "2016-01-02T13:01:39Z,2016-01-02T18:31:39+05:30,IST,1,Io,shadow,start,shadow "
            "ingress,I.Sh.I,true\r\n");
}

TEST(EventsFormats, TextTableFitsEightyColumnsGroupedByDate) {
  const RunResult r = runEvents({"--theory", "classic", "--from", "2016-01-01", "--days", "3",
                                 "--site", "-33.87,151.21", "--all", "--tz", "Australia/Sydney"});
  ASSERT_EQ(r.status, 0) << r.err;
  int dates = 0, events = 0;
  for (const std::string& line : splitLines(r.out)) {
    // size() counts bytes, which equal columns as long as the table is plain ASCII.
    EXPECT_LE(line.size(), 80u) << line;
    // Lines that begin with a date are counted apart from event lines, which are known by the
    // zone's abbreviation; Sydney is on daylight time in January.
    if (line.rfind("2016-01-0", 0) == 0) ++dates;
    if (line.find(" AEDT ") != std::string::npos) ++events;
  }
  EXPECT_GE(dates, 3);
  EXPECT_GT(events, 20);
  // The blanks are part of the check: they fix the width of the table's columns.
  EXPECT_NE(r.out.find("  II  Europa    eclipse disappearance      II.Ec.D"), std::string::npos);

  const RunResult none = runEvents({"--theory", "classic", "--from", "2016-01-01", "--days", "1",
                                    "--moons", "4", "--kinds", "transit"});
  EXPECT_NE(none.out.find("No events."), std::string::npos) << none.out;
}

}  // namespace
}  // namespace galilean::testing
