// The observer's night through the real binary: the settings file and
// `galilean config`, the zone by default, `tonight` and `now` at fixed
// instants, and what `events` says of itself.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/events/events_e2e.h"
#include "support/julian_day.h"

namespace galilean::testing {
namespace {

namespace fs = std::filesystem;

// A settings folder holding `text` as its galilean.conf (none when empty).
fs::path settingsFolder(const std::string& text) {
  // Returns the folder meant for XDG_CONFIG_HOME, one level above the galilean folder that holds
  // the file. The inner folder is made even when there is no file to put in it.
  const fs::path dir = scratchDirectory() / "config";
  fs::create_directories(dir / "galilean");
  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // the file closed before any command reads it.
  if (!text.empty()) std::ofstream(dir / "galilean" / "galilean.conf") << text;
  return dir;
}

// Runs the binary with the given settings folder and system zone, both passed through the
// environment, so results depend neither on the user's own settings nor on the machine's zone.
// Tests that don't pass a zone get UTC.
RunResult runWith(const fs::path& config, const std::vector<std::string>& args,
                  const std::string& tz = "UTC") {
  return runGalileanWith(args, {}, "/dev/null", {"XDG_CONFIG_HOME=" + config.string(), "TZ=" + tz});
}

TEST(Settings, AMalformedFileIsOneLineNamingFileLineAndKey) {
  const struct {
    const char* text;
    const char* mentions;  // besides the file's path
  } cases[] = {
      {"# mine\nsite = 100,2\n", ":2: site: latitude 100"},
      {"tz = Europe/Paris\ncolour = red\n", ":2: colour: unknown key"},
      {"site 48.85,2.35\n", ":1: 'site 48.85,2.35' is not a line of the form key = value"},
      {"\n\ntz = Mars/Olympus\n", ":3: tz:"},
      {"min-altitude = high\n", ":1: min-altitude:"},
      {"grs-drift = 1.5.1\n", ":1: grs-drift:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const fs::path config = settingsFolder(c.text);
    // All four commands must refuse the same file, even though none is given an argument that uses
    // the bad key.
    for (const char* command : {"events", "tonight", "now", "view"}) {
      const RunResult r = runWith(config, {command});
      EXPECT_EQ(r.status, 2) << command;
      const auto lines = splitLines(r.err);
      // One line only: the hint to try --help, which follows a bad argument, doesn't follow a bad
      // settings file.
      ASSERT_EQ(lines.size(), 1u) << command << ": " << r.err;
      EXPECT_EQ(lines[0].rfind("galilean: " + (config / "galilean" / "galilean.conf").string(), 0),
                0u)
          << r.err;
      EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << r.err;
    }
  }
}

// The steps share one file and build on each other, so their order matters: what list and get are
// expected to print depends on every set and unset before them.
TEST(Settings, ConfigSetsGetsListsAndRefuses) {
  const fs::path config = settingsFolder("# my place\n");
  const fs::path file = config / "galilean" / "galilean.conf";
  EXPECT_EQ(runWith(config, {"config", "path"}).out, file.string() + "\n");
  EXPECT_EQ(runWith(config, {"config", "set", "site", "48.853,2.349,35"}).status, 0);
  EXPECT_EQ(runWith(config, {"config", "set", "tz", "Europe/Paris"}).status, 0);
  // Setting a key again replaces its line where it stands. The readings below show it: site is
  // still ahead of tz, there is one site line, and the leading comment is kept.
  EXPECT_EQ(runWith(config, {"config", "set", "site", "-33.87,151.21,50"}).status, 0);
  EXPECT_EQ(runWith(config, {"config", "get", "site"}).out, "-33.87,151.21,50\n");
  EXPECT_EQ(runWith(config, {"config", "list"}).out,
            "site = -33.87,151.21,50\ntz = Europe/Paris\n");
  EXPECT_EQ(readFile(file), "# my place\nsite = -33.87,151.21,50\ntz = Europe/Paris\n");
  // A known key that has no value gives 1, unlike an unknown key, which gives 2 in the refusals
  // below.
  EXPECT_EQ(runWith(config, {"config", "get", "grs-drift"}).status, 1);
  EXPECT_EQ(runWith(config, {"config", "unset", "tz"}).status, 0);
  EXPECT_EQ(runWith(config, {"config", "list"}).out, "site = -33.87,151.21,50\n");
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"config", "set", "colour", "red"},
        {"config", "set", "site", "north"},
        {"config", "set", "tz", "../../etc/passwd"},
        {"config", "get", "colour"}}) {
    // Every refused command has at least three words, so both indexes are valid.
    SCOPED_TRACE(bad[1] + " " + bad[2]);
    const RunResult r = runWith(config, bad);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("galilean: ", 0), 0u);
  }
  EXPECT_EQ(readFile(file), "# my place\nsite = -33.87,151.21,50\n");  // refused: unchanged
}

// The settings are read; the command line wins; without a tz setting the
// zone is the system's, and --tz UTC still gives UTC.
TEST(Settings, ReadByTheCommandsAndOverriddenByTheCommandLine) {
  // Every run below covers this same day, so the outputs differ only by the settings, the added
  // options and the system's zone.
  const std::vector<std::string> span = {"events",  "--from", "2026-12-25T12:00Z", "--days", "1",
                                         "--moons", "io"};
  // Copies the base arguments and puts the options after them, leaving `span` as it was for the
  // next run.
  const auto with = [&](std::vector<std::string> more) {
    auto args = span;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  const fs::path paris = settingsFolder("site = 48.853,2.349,35\ntz = Europe/Paris\n");
  const RunResult fromFile = runWith(paris, span);
  ASSERT_EQ(fromFile.status, 0) << fromFile.err;
  EXPECT_NE(fromFile.out.find("Site 48.853 N, 2.349 E, 35 m"), std::string::npos);
  EXPECT_NE(fromFile.out.find("Times in Europe/Paris"), std::string::npos);
  EXPECT_EQ(fromFile.err, "");  // a site: no note
  // The word none switches off the site in the settings file, and the geocentric note that a site
  // suppresses comes back.
  const RunResult geocentric = runWith(paris, with({"--site", "none"}));
  EXPECT_EQ(geocentric.out.find("Site "), std::string::npos);
  EXPECT_NE(geocentric.err.find("the times are geocentric"), std::string::npos);
  const RunResult overridden = runWith(paris, with({"--site", "-33.87,151.21", "--tz", "UTC"}));
  // The heading gives the hemisphere as a letter and drops the sign, with three decimals: -33.87
  // becomes 33.870 S.
  EXPECT_NE(overridden.out.find("Site 33.870 S, 151.210 E"), std::string::npos);
  EXPECT_NE(overridden.out.find("Times in UTC"), std::string::npos);

  const fs::path none = settingsFolder("");
  const RunResult system = runWith(none, span, "Europe/Paris");
  EXPECT_NE(system.out.find("Times in Europe/Paris"), std::string::npos) << system.out;
  // The event lines must carry the zone's abbreviation as well; in December it's CET.
  EXPECT_NE(system.out.find(" CET "), std::string::npos);
  EXPECT_NE(runWith(none, with({"--tz", "UTC"}), "Europe/Paris").out.find("Times in UTC"),
            std::string::npos);
  // Without any site, one note on standard error.
  EXPECT_EQ(system.err,
            "galilean: no site (--site or the setting site): the times are geocentric and "
            "include daytime events\n");
  // The system says Paris and the setting says Tokyo. With the runs above this fixes the order:
  // command line first, then the setting, then the system's zone.
  const fs::path tokyo = settingsFolder("tz = Asia/Tokyo\n");
  EXPECT_NE(runWith(tokyo, span, "Europe/Paris").out.find("Times in Asia/Tokyo"),
            std::string::npos);
}

// tests/data/observer/night.txt: site and evening -> event -> time ("-": none).
std::map<std::string, std::map<std::string, std::string>> referenceNights() {
  // A file that can't be opened gives an empty map rather than an error here; the test that uses
  // it asserts that the map isn't empty.
  std::ifstream in(std::string(GALILEAN_TEST_DATA) + "/observer/night.txt");
  std::map<std::string, std::map<std::string, std::string>> nights;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    std::string site, lat, lon, height, date, event, when;
    // Fields are split at white space, so none may contain a blank. Latitude, longitude and height
    // are read only to get past them; the test's own settings carry the site's position.
    f >> site >> lat >> lon >> height >> date >> event >> when;
    // The key joins site and date, as in "paris 2026-12-25", and must match the `reference` of a
    // case exactly. A repeated event overwrites the earlier time.
    nights[site + " " + date][event] = when;
  }
  return nights;
}

// The JSON value of a key of tonight's object, as text ("null" or the string).
std::string jsonValue(const std::string& json, const std::string& key) {
  // A plain text search, not a parser: it takes the first occurrence of the key and needs exactly
  // one blank after the colon.
  const auto at = json.find("\"" + key + "\": ");
  if (at == std::string::npos) return "(missing)";
  // The 4 covers the key's two quotes, the colon and the blank. A six-letter key found at 10 has
  // its value at 20.
  const auto start = at + key.size() + 4;
  if (json.compare(start, 4, "null") == 0) return "null";
  // `start` is on the opening quote, so the text runs from the next character up to the closing
  // one. This suits strings without escaped quotes; numbers aren't handled.
  const auto end = json.find('"', start + 1);
  return json.substr(start + 1, end - start - 1);
}

TEST(Tonight, TheNightAtParisSydneyAndAPolarSiteAgreesWithPyEphem) {
  const auto nights = referenceNights();
  // Without this check, a missing data file would show up only as an exception from nights.at
  // below.
  ASSERT_FALSE(nights.empty());
  const struct {
    const char* reference;
    const char* settings;
    const char* at;  // an afternoon of the site
  } cases[] = {
      {"paris 2026-12-25", "site = 48.853,2.349,35\ntz = Europe/Paris\n", "2026-12-25T15:00"},
      {"sydney 2027-03-20", "site = -33.868,151.209,50\ntz = Australia/Sydney\n",
       "2027-03-20T14:00"},
      {"svalbard 2026-12-25", "site = 78.223,15.647,10\ntz = Arctic/Longyearbyen\n",
       "2026-12-25T13:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    const fs::path config = settingsFolder(c.settings);
    const RunResult json = runWith(config, {"tonight", "--at", c.at, "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    // The reference decides which events are checked: each of its names is looked up as a key of
    // the JSON object.
    for (const auto& [event, when] : nights.at(c.reference)) {
      SCOPED_TRACE(event);
      const std::string got = jsonValue(json.out, event);
      if (when == "-") {
        // An event that doesn't happen that night must be present as null; a key that is absent
        // gives "(missing)" and fails.
        EXPECT_EQ(got, "null");
      } else {
        // "null" can't be read as a time, so the test stops here before converting it.
        ASSERT_NE(got, "null");
        // Julian days differ in days, and 1440 turns that into minutes. A difference of 0.0005 day
        // is 0.72 minute and passes; 0.001 day is 1.44 minutes and fails.
        EXPECT_NEAR((julianDayOfIso(got) - julianDayOfIso(when)) * 1440, 0, 1.0) << got;
      }
    }
    EXPECT_NE(json.out.find("\"jupiter_max_altitude_deg\": "), std::string::npos);
    EXPECT_NE(json.out.find("\"events\": ["), std::string::npos);
    const RunResult text = runWith(config, {"tonight", "--at", c.at});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("The moons at "), std::string::npos) << text.out;
  }
}

// The night's events are those of `events` over the dark span; the night in
// progress after midnight is yesterday evening's.
TEST(Tonight, ItsEventsAreTheDarkSpansAndTheMorningBelongsToTheEvening) {
  const fs::path config = settingsFolder("site = 48.853,2.349,35\ntz = Europe/Paris\n");
  // Three ways to ask for one night: in the evening, after midnight and by date. The outputs are
  // compared whole, so nothing in the text may depend on the hour of asking.
  const RunResult evening = runWith(config, {"tonight", "--at", "2026-12-25T20:00"});
  const RunResult morning = runWith(config, {"tonight", "--at", "2026-12-26T03:00"});
  const RunResult byDate = runWith(config, {"tonight", "--date", "2026-12-25"});
  ASSERT_EQ(evening.status, 0) << evening.err;
  EXPECT_EQ(morning.out, evening.out);
  EXPECT_EQ(byDate.out, evening.out);
  EXPECT_EQ(evening.out.rfind("The night of 2026-12-25 Friday", 0), 0u) << evening.out;
  // By 10:00 the Sun is up and the night is over, so the answer moves on to the coming evening.
  EXPECT_NE(
      runWith(config, {"tonight", "--at", "2026-12-26T10:00"}).out.find("2026-12-26 Saturday"),
      std::string::npos);
  // The span's line gives the times the table is asked for.
  const auto span = evening.out.find("Sun at most -6.0 deg: ");
  // The offsets used below count from this position, so it must be valid.
  ASSERT_NE(span, std::string::npos);
  // Minutes from noon of "HH:MM".
  const auto afterNoon = [](const std::string& hm) {
    // Adding 720 minutes modulo 1440 moves the day's break from midnight to noon, so times of one
    // night compare as plain numbers. 18:54 gives 414, 02:11 gives 851 and 06:47 gives 1127.
    return (std::stoi(hm.substr(0, 2)) * 60 + std::stoi(hm.substr(3, 2)) + 720) % 1440;
  };
  // The searched text is 22 characters long, so the first time starts right after it. The second
  // starts 13 characters after the first, which covers its five digits and colon and the text
  // between them; a change of that line's wording moves both offsets.
  const int from = afterNoon(evening.out.substr(span + 22, 5));
  const int to = afterNoon(evening.out.substr(span + 35, 5));
  const RunResult csv = runWith(config, {"tonight", "--at", "2026-12-25T20:00", "--format", "csv"});
  const Csv rows = parseCsv(csv.out);
  ASSERT_FALSE(rows.rows.empty());
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    // Characters 11 to 15 of a local time such as 2026-12-25T18:31:39 are its hour and minute.
    // Seconds are dropped, as in the printed span, so an event within the last minute still counts
    // as inside.
    const int at = afterNoon(rows.at(i, "time_local").substr(11, 5));
    EXPECT_TRUE(at >= from && at <= to) << rows.at(i, "time_local");
  }
  // The Red Spot's transits must be part of the night's events without being asked for; one is
  // enough.
  bool redSpot = false;
  for (std::size_t i = 0; i < rows.rows.size(); ++i)
    redSpot = redSpot || rows.at(i, "kind") == "grs-transit";
  EXPECT_TRUE(redSpot);
  // No site: refused.
  const RunResult none = runWith(settingsFolder(""), {"tonight"});
  // `events` falls back to geocentric times when it has no site, but a night is defined by a
  // place, so here the lack of one is an error.
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("no site"), std::string::npos);
}

TEST(Now, SaysWhatIsOnTheDiskUntilWhenAndWhatComesNext) {
  const fs::path config = settingsFolder("site = 48.853,2.349,35\ntz = Europe/Paris\n");
  const RunResult now = runWith(config, {"now", "--at", "2026-12-26T03:30"});
  ASSERT_EQ(now.status, 0) << now.err;
  // The expected times come from the event table over the day that starts at the same instant, so
  // the test checks that the two commands agree. --all keeps the events that can't be seen from
  // the site.
  const RunResult table = runWith(config, {"events", "--from", "2026-12-26T03:30", "--days", "1",
                                           "--all", "--format", "csv", "--kinds", "all"});
  const Csv rows = parseCsv(table.out);
  ASSERT_GT(rows.rows.size(), 5u);
  // Gives the clock time of the first row with this code, which has to be the next such event
  // after the instant. For an unknown code it gives "(none)", which then isn't found in the output
  // and fails the check.
  const auto timeOf = [&](const std::string& code) {
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
      if (rows.at(i, "code") == code) return rows.at(i, "time_local").substr(11, 8);
    }
    return std::string("(none)");
  };
  // Io in transit with its shadow, Europa's shadow on the disk.
  EXPECT_NE(now.out.find("in transit until " + timeOf("I.Tr.E")), std::string::npos) << now.out;
  // Both moons' shadows use the same words, so it's the time that tells Io's line from Europa's.
  EXPECT_NE(now.out.find("its shadow on the disk until " + timeOf("I.Sh.E")), std::string::npos);
  EXPECT_NE(now.out.find("its shadow on the disk until " + timeOf("II.Sh.E")), std::string::npos);
  EXPECT_NE(now.out.find("Great Red Spot: on the disk"), std::string::npos);
  EXPECT_NE(now.out.find("next transit " + timeOf("GRS")), std::string::npos);
  EXPECT_NE(now.out.find("Jupiter 52."), std::string::npos);  // its altitude at Paris
  // The next three events, in order.
  const auto next = now.out.find("Next events:\n");
  // The text from here to the end is split below, so the position must be valid.
  ASSERT_NE(next, std::string::npos);
  const auto lines = splitLines(now.out.substr(next));
  // The heading and three events. splitLines adds no empty line after a final newline, so the
  // count also shows that nothing is printed after the list.
  ASSERT_EQ(lines.size(), 4u) << now.out;
  EXPECT_NE(lines[1].find("II.Tr.I"), std::string::npos);
  EXPECT_NE(lines[2].find("I.Sh.E"), std::string::npos);
  EXPECT_NE(lines[3].find("II.Sh.E"), std::string::npos);
}

// With a site the table goes by night: an event after midnight is the
// evening's, under a line of that night's Sun, darkness and Jupiter, the same
// as tonight's.
// At Paris, Sydney and Svalbard (where Jupiter never sets in December) `now`
// at an event's instant gives the altitudes the event table gives there.
TEST(Now, GivesTheSitesAltitudesAsTheTablesDo) {
  const struct {
    const char* settings;
    const char* from;
  } cases[] = {
      {"site = 48.853,2.349,35\ntz = Europe/Paris\n", "2026-12-25T12:00"},
      {"site = -33.868,151.209,50\ntz = Australia/Sydney\n", "2027-03-20T12:00"},
      {"site = 78.223,15.647,10\ntz = Arctic/Longyearbyen\n", "2026-12-25T12:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    const fs::path config = settingsFolder(c.settings);
    // --all matters here: the first transit may fall in daylight or with Jupiter below the
    // horizon, and `now` must give the altitudes then as well.
    const RunResult table = runWith(config, {"events", "--from", c.from, "--days", "1", "--all",
                                             "--format", "csv", "--kinds", "transit"});
    const Csv rows = parseCsv(table.out);
    ASSERT_FALSE(rows.rows.empty()) << table.err;
    // The UTC column ends in Z, so --at reads it as that instant whatever zone the settings name.
    const std::string at = rows.at(0, "time_utc");
    const RunResult now = runWith(config, {"now", "--at", at});
    ASSERT_EQ(now.status, 0) << now.err;
    const double jupiter = std::stod(rows.at(0, "jupiter_altitude_deg"));
    const double sun = std::stod(rows.at(0, "sun_altitude_deg"));
    char expected[96];
    // Jupiter's altitude is given without its sign, with "below" or "above" instead, while the Sun
    // keeps its sign. Altitudes of -12.34 and -5.0 give "Jupiter 12.3 deg below the horizon, the
    // Sun -5.0 deg".
    std::snprintf(expected, sizeof expected, "Jupiter %.1f deg %s the horizon, the Sun %.1f deg",
                  std::fabs(jupiter), jupiter < 0 ? "below" : "above", sun);
    EXPECT_NE(now.out.find(expected), std::string::npos) << expected << "\n" << now.out;
    // And what comes next.
    EXPECT_NE(now.out.find("Next events:"), std::string::npos);
  }
}

TEST(EventsText, WithASiteTheTableGoesByNight) {
  const fs::path config = settingsFolder("site = 48.853,2.349,35\ntz = Europe/Paris\n");
  const RunResult r =
      runWith(config, {"events", "--from", "2026-12-25T12:00", "--days", "2", "--moons", "io"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto night = r.out.find("\n2026-12-25 Friday night\n");
  ASSERT_NE(night, std::string::npos) << r.out;
  // No heading may carry the bare date of the 26th: headings name nights, and the newline right
  // after Saturday keeps "Saturday night" from matching.
  EXPECT_EQ(r.out.find("2026-12-26 Saturday\n"), std::string::npos);
  // `night` is the newline before the heading, hence the + 1. Of the lines split from there, [0]
  // is the heading and [1] the line under it.
  const std::string line = splitLines(r.out.substr(night + 1))[1];
  EXPECT_EQ(line, "  Sun 16:58-08:43, dark 18:54-06:47, Jupiter rises 21:23, sets 11:35");
  const RunResult tonight = runWith(config, {"tonight", "--date", "2026-12-25"});
  // Each time in the night's line must also appear in tonight's report, where the zone's
  // abbreviation follows it.
  for (const char* hm : {"16:58", "08:43", "18:54", "06:47", "21:23", "11:35"})
    EXPECT_NE(tonight.out.find(std::string(hm) + " CET"), std::string::npos) << hm;
  // The 02:11 shadow ingress of the 26th is the night of the 25th.
  EXPECT_LT(night, r.out.find("02:11:15 CET    I   Io        shadow ingress"));
  // The event must come before the next night's heading. If it weren't listed at all, find would
  // give npos, the largest value, and this would fail.
  EXPECT_LT(r.out.find("02:11:15 CET"), r.out.find("2026-12-26 Saturday night"));
}

// By default, in a season, the mutual events that pass --min-drop are listed
// with the planet's phenomena and the Red Spot's transits; the classic theory
// lists what it can.
TEST(EventsKinds, TheDefaultTakesInTheMutualEventsAndTheRedSpot) {
  // No site is set, so no event is dropped for being out of sight.
  const fs::path config = settingsFolder("");
  const RunResult r =
      runWith(config, {"events", "--from", "2027-01-01", "--days", "5", "--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Csv rows = parseCsv(r.out);
  int mutuals = 0, spots = 0;
  for (std::size_t i = 0; i < rows.rows.size(); ++i) {
    const std::string kind = rows.at(i, "kind");
    if (kind.rfind("mutual-", 0) == 0) {
      ++mutuals;
      // The default floor is 0.02, a drop of 2 % of the pair's combined light; --min-drop changes
      // it.
      EXPECT_GE(std::stod(rows.at(i, "combined_drop")), 0.02);
    }
    // The comparison adds 1 for a transit of the Red Spot and 0 for any other kind.
    spots += kind == "grs-transit";
  }
  EXPECT_GT(mutuals, 0);
  // Five days at 2.4 a day make 12; asking for 11 leaves room for where the span's ends fall.
  EXPECT_GE(spots, 11);  // about 2.4 a day
  const RunResult classic = runWith(config, {"events", "--from", "2027-01-01", "--days", "5",
                                             "--format", "csv", "--theory", "classic"});
  // With the kinds left to the default, the classic theory succeeds and leaves out what it can't
  // compute. A kind it lacks, such as mutual-eclipse, is refused only when asked for by name.
  ASSERT_EQ(classic.status, 0) << classic.err;
  EXPECT_EQ(classic.out.find("mutual-"), std::string::npos);
  EXPECT_EQ(classic.out.find("grs-transit"), std::string::npos);
}

TEST(EventsWords, KindsWithBlanksAndWhenAsWords) {
  const fs::path config = settingsFolder("");
  // The list with its blank is a single argument, so it's the program, not a shell, that must pass
  // over the blank after the comma.
  const RunResult spaced = runWith(
      config, {"events", "--from", "2026-12-25", "--days", "2", "--kinds", "transit, shadow"});
  const RunResult tight = runWith(
      config, {"events", "--from", "2026-12-25", "--days", "2", "--kinds", "transit,shadow"});
  ASSERT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(spaced.out, tight.out);
  // A bare time is today's, in the zone; today and tomorrow are 0h.
  for (const char* when : {"now", "today", "tomorrow", "21:30", "21:30:15"}) {
    SCOPED_TRACE(when);
    // These words depend on the clock at the time of the run, so only the status can be checked
    // here; the runs below look at the times.
    const RunResult r =
        runWith(config, {"events", "--from", when, "--days", "0.1"}, "Europe/Paris");
    EXPECT_EQ(r.status, 0) << r.err;
  }
  const RunResult bare =
      runWith(config, {"events", "--from", "21:30", "--days", "0.1", "--tz", "Europe/Paris"});
  // The date is that of the run, so the abbreviation may be CET or CEST; " CE" matches both.
  EXPECT_NE(bare.out.find(" 21:30:00 CE"), std::string::npos) << bare.out;
  const RunResult today = runWith(config, {"events", "--from", "today", "--days", "0.1"});
  // The zone here is runWith's default, so today begins at 0h UTC.
  EXPECT_NE(today.out.find(" 00:00:00 UTC to "), std::string::npos) << today.out;
  // An hour past 24, a word that isn't accepted, and minutes with one digit: each is refused as a
  // bad argument.
  for (const char* bad : {"25:00", "yesterday", "21:3"}) {
    EXPECT_EQ(runWith(config, {"events", "--from", bad}).status, 2) << bad;
  }
}

// iCalendar: a phenomenon one of whose edges is not listed (hidden, or not
// visible from the site) says when that edge was and why, not that it lies
// outside the span.
TEST(EventsIcs, AnUnlistedEdgeIsNamedWithItsTimeAndWhy) {
  const fs::path config = settingsFolder("");
  // The first case has a site from which one edge can't be seen. The second has none, so there the
  // edge is missing for the other reason, being hidden.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"events", "--from", "2027-01-12T12:00", "--days", "1", "--site", "48.85,2.35,35", "--tz",
        "Europe/Paris", "--moons", "io", "--format", "ics"},
       "not visible from the site"},
      {{"events", "--from", "2026-12-26T20:00", "--to", "2026-12-27T04:00", "--moons", "io",
        "--format", "ics"},
       "hidden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const RunResult r = runWith(config, c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Unfolded, unescaped enough to read.
    std::string text;
    // iCalendar folds long lines: a line that starts with a blank continues the one before.
    // Dropping that blank and joining puts a phrase cut by the fold together again, so "not lis"
    // and " ted: " become "not listed: " and the searches below can find it.
    for (const std::string& line : splitLines(r.out, "\r\n")) {
      if (!line.empty() && line[0] == ' ') {
        text += line.substr(1);
      } else {
        text += "\n" + line;
      }
    }
    // Both edges lie within the span, so neither wording for an edge outside it may appear.
    EXPECT_EQ(text.find("before the span"), std::string::npos) << text;
    EXPECT_EQ(text.find("after the span"), std::string::npos) << text;
    EXPECT_NE(text.find("not listed: "), std::string::npos) << text;
    EXPECT_NE(text.find(c.says), std::string::npos);
  }
}

// The progress bar on a terminal ends at 100 % and leaves no stray mark.
TEST(EventsProgress, EndsAtAHundredPerCentOnItsOwnLine) {
  // script(1) gives the program a terminal to write to, which a redirected run wouldn't have.
  // Where it isn't installed the test is skipped.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1)";
  const fs::path dir = scratchDirectory();
  // The cd keeps x.txt and log.txt in the scratch directory. -e makes script return the program's
  // own status, so the assertion below sees a failed run, and /dev/null takes script's own
  // recording while its output goes to log.txt. The span of 200 years makes the run long enough to
  // show progress.
  const std::string command = "cd '" + dir.string() + "' && XDG_CONFIG_HOME='" + dir.string() +
                              "' TZ=UTC script -qec \"'" + GALILEAN_BINARY +
                              "' events --theory classic --from 1900-01-01 --to 2100-01-01 "
                              "--output x.txt\" /dev/null > log.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string log = readFile(dir / "log.txt");
  // The bar is drawn again and again, so the last occurrence is its final state. Comparing from
  // there to the end of the log also catches anything printed after it.
  const auto last = log.rfind("galilean events [");
  ASSERT_NE(last, std::string::npos) << "no progress shown";
  // The terminal's line discipline writes the newline as \r\n.
  EXPECT_EQ(log.substr(last), "galilean events [" + std::string(40, '#') + "] 100 %\r\n");
}

// The legend explains the line of contacts and figures that text output puts under each mutual
// event. The span is a short one around Callisto's occultation of Io, so such a line is there to
// explain.
TEST(EventsText, TheMutualEventsSecondLineHasALegend) {
  const RunResult r = runWith(settingsFolder(""), {"events", "--from", "2014-11-02T13:00Z",
                                                   "--days", "0.1", "--kinds", "mutual"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Mutual events, second line: first-last contact, type, magnitude"),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace galilean::testing
