// The mutual events through `galilean events`: their fields in every format,
// the site's altitudes beside them, and the theory they need.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/events/events_e2e.h"

namespace galilean::testing {
namespace {

// 2014 November 2: Callisto occults Io totally at 13:44 UT (published:
// 13:36:06 to 13:51:45).
const std::vector<std::string> kTotalOccultation = {"--from", "2014-11-02T13:00Z", "--days",
                                                    "0.1",    "--kinds",           "mutual"};

TEST(EventsMutual, EveryFormatCarriesTheMutualFields) {
  auto csvArgs = kTotalOccultation;
  csvArgs.insert(csvArgs.end(), {"--format", "csv"});
  const RunResult csv = runEvents(csvArgs);
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(
      csv.out,
      "time_utc,satellite,name,kind,edge,event,code,observable,occulter,first_contact_utc,"
      "last_contact_utc,type,magnitude,light_drop,combined_drop,target_distance_radii,hidden_by\r\n"
      "2014-11-02T13:44:03Z,1,Io,mutual-occultation,maximum,Callisto occults Io,4o1,true,4,"
      "2014-11-02T13:36:03Z,2014-11-02T13:51:45Z,total,1.000,1.000,0.641,5.87,\r\n");

  // JSON with the planet's phenomena of the same span: their mutual fields
  // are null; read back by Python's json module.
  const auto dir = scratchDirectory();
  auto jsonArgs = kTotalOccultation;
  jsonArgs.back() = "all";
  jsonArgs.insert(jsonArgs.end(),
                  {"--days", "1", "--format", "json", "--output", (dir / "events.json").string()});
  ASSERT_EQ(runEvents(jsonArgs).status, 0);
  const std::string check =
      "/usr/bin/python3 -c 'import json,sys; rows=json.load(open(sys.argv[1]));"
      " m=[r for r in rows if r[\"kind\"].startswith(\"mutual\")];"
      " p=[r for r in rows if not r[\"kind\"].startswith(\"mutual\")];"
      " assert m and p, rows;"
      " assert all(r[\"magnitude\"] is None and r[\"first_contact_utc\"] is None for r in p);"
      " assert all(0 < r[\"magnitude\"] <= 1 and r[\"first_contact_utc\"] < r[\"time_utc\"]"
      " < r[\"last_contact_utc\"] for r in m), m' '" +
      (dir / "events.json").string() + "'";
  EXPECT_EQ(std::system(check.c_str()), 0);

  // iCalendar: the event spans its contacts.
  auto icsArgs = kTotalOccultation;
  icsArgs.insert(icsArgs.end(), {"--format", "ics"});
  const RunResult ics = runEvents(icsArgs);
  ASSERT_EQ(ics.status, 0) << ics.err;
  EXPECT_NE(ics.out.find("DTSTART:20141102T133603Z\r\nDTEND:20141102T135145Z\r\n"),
            std::string::npos)
      << ics.out;
  EXPECT_NE(ics.out.find("SUMMARY:Callisto occults Io (4o1)"), std::string::npos);
  EXPECT_NE(ics.out.find("Magnitude 1.000"), std::string::npos);

  // Text: the maximum's line, then the contacts and figures.
  const RunResult text = runEvents(kTotalOccultation);
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find(
                "  13:44:03 UTC    IV/I          Callisto occults Io        4o1\n"
                "           13:36:03-13:51:45  total      mag 1.00  drop 100% pair  64%   5.9 R\n"),
            std::string::npos)
      << text.out;
}

// 2026 December 2: Europa's penumbra grazes Callisto (a drop of the pair's
// light far below a percent), Ganymede's penumbra dims Io by 5 % of the
// pair's light: --min-drop decides which are listed.
TEST(EventsMutual, MinimumDropOfThePairsLight) {
  const std::vector<std::string> day = {"--from", "2026-12-02", "--days",
                                        "0.5",    "--kinds",    "mutual-eclipse"};
  struct Case {
    std::vector<std::string> extra;
    bool graze, dimming;
  };
  for (const Case& c : std::vector<Case>{{{}, false, true},
                                         {{"--min-drop", "0"}, true, true},
                                         {{"--min-drop", "0.06"}, false, false}}) {
    auto args = day;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const RunResult r = runEvents(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("2e4") != std::string::npos, c.graze) << r.out;
    EXPECT_EQ(r.out.find("3e1") != std::string::npos, c.dimming) << r.out;
  }
  for (const char* bad : {"-0.1", "1.5", "x", ""}) {
    const RunResult r = runEvents({"--from", "2026-12-02", "--min-drop", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_NE(r.err.find("--min-drop"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

TEST(EventsMutual, SiteVisibilityAndTheTheoryTheyNeed) {
  // From Paris the 13:44 UT event is in daylight: left out, or marked with
  // the altitudes at its maximum under --all.
  auto args = kTotalOccultation;
  args.insert(args.end(), {"--site", "48.85,2.35"});
  const RunResult seen = runEvents(args);
  ASSERT_EQ(seen.status, 0) << seen.err;
  EXPECT_NE(seen.out.find("No events."), std::string::npos) << seen.out;
  args.push_back("--all");
  const RunResult all = runEvents(args);
  EXPECT_NE(all.out.find("- 13:44:03 UTC    IV/I"), std::string::npos) << all.out;
  for (const std::string& line : splitLines(all.out)) EXPECT_LE(line.size(), 80u) << line;

  const RunResult classic =
      runEvents({"--theory", "classic", "--from", "2014-11-02", "--kinds", "mutual-eclipse"});
  EXPECT_EQ(classic.status, 2);
  EXPECT_NE(classic.err.find("modern theory"), std::string::npos) << classic.err;
}

}  // namespace
}  // namespace galilean::testing
