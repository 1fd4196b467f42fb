// The writers of the event tables, fed the almanac's entries by hand: each
// kind of event in each format, the columns that must line up, the calendar
// events an iCalendar file pairs.
#include "report/formats.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "calendar/time_scales.h"

namespace galilean::report {
namespace {

using calendar::instantFromCalendar;

// Builds an entry as the almanac would hand it over: UTC with no offset, no altitudes, visible. A
// test that needs a site sets the altitudes and visibility afterwards.
almanac::Entry phenomenon(theory::Instant at, int moon, events::Kind kind, events::Edge edge,
                          bool observable = true) {
  events::Event e;
  e.moon = moon;
  e.kind = kind;
  e.edge = edge;
  e.instant = at;
  e.observable = observable;
  return almanac::Entry{e, civil::secondsOf(at), civil::Offset{0, "UTC"}, std::nullopt, true};
}

// The contacts lie 0.01 day, or 14 min 24 s, on either side of the maximum. A maximum at 21:30:00
// therefore prints as 21:15:36-21:44:24.
almanac::Entry mutualEvent(theory::Instant maximum) {
  mutual::MutualEvent m;
  m.kind = mutual::Kind::Eclipse;
  m.occulter = 2;
  m.target = 3;
  m.maximum = maximum;
  m.firstContact = theory::Instant{maximum.dayCount - 0.01};
  m.lastContact = theory::Instant{maximum.dayCount + 0.01};
  m.type = mutual::Type::Annular;
  m.magnitude = 0.46;
  m.lightDrop = 0.4;
  // Taken from the library rather than typed in, so the 26% that the text test expects for the
  // pair depends on this function as well as on the writer.
  m.combinedDrop = mutual::combinedDrop(m.occulter, m.target, m.lightDrop);
  m.targetDistanceRadii = 1.1;
  // This alone earns the event its star and the closing remark about Jupiter's shadow in the text
  // format; the entry itself stays marked visible.
  m.hiddenBy = mutual::hidden::kInPlanetShadow;
  return almanac::Entry{m, civil::secondsOf(maximum), civil::Offset{0, "UTC"}, std::nullopt, true};
}

// Runs a writer through its whole life. The text is read only after finish(), because some output
// depends on knowing that no more entries come: the "No events." line, or a calendar event whose
// end never arrived.
std::string written(Format format, const Heading& heading,
                    const std::vector<almanac::Entry>& entries) {
  std::ostringstream out;
  const auto writer = makeWriter(format, heading, out);
  for (const almanac::Entry& e : entries) writer->add(e);
  writer->finish();
  return out.str();
}

// The span is only heading text here. Other tests pass entries from 2015 and 2016 under the same
// 1500 dates, and these are still written.
Heading heading(bool mutual, bool site) {
  Heading h;
  h.from = "1500-06-01 00:00:00 UTC";
  h.to = "1500-06-03 00:00:00 UTC";
  h.theory = "classic";
  h.all = true;
  h.mutual = mutual;
  h.siteGiven = site;
  if (site) h.site = "48.850 N, 2.350 E, 35 m";
  return h;
}

// The three entries fall at 21:30 on 1 June, 09:30 on 2 June and 21:30 on 2 June. So two day
// headings are expected, the second shared by two events, and both name the Julian calendar.
TEST(Writers, TextLinesOfEachKind) {
  const theory::Instant day = instantFromCalendar(1500, 6, 1, 21, 30);
  std::vector<almanac::Entry> entries = {
      phenomenon(day, 1, events::Kind::Transit, events::Edge::Start),
      phenomenon(theory::Instant{day.dayCount + 0.5}, 2, events::Kind::Eclipse, events::Edge::End,
                 false),
      mutualEvent(theory::Instant{day.dayCount + 1}),
  };
  // 30.25 is exact in binary and lies halfway between two printed values; the expected 30.2 shows
  // the tie going to the even digit.
  entries[0].altitudes = observer::Altitudes{30.25, -18};
  entries[1].altitudes = observer::Altitudes{-3, -30};
  // This entry is both unobservable and not visible from the site. The expected mark is the star,
  // so hidden takes precedence over the dash.
  entries[1].visible = false;
  entries[2].altitudes = observer::Altitudes{40, -12.5};
  EXPECT_EQ(written(Format::Text, heading(true, true), entries),
            "Phenomena of Jupiter's satellites\n"
            "From 1500-06-01 00:00:00 UTC to 1500-06-03 00:00:00 UTC\n"
            "Times in UTC; theory classic.\n"
            "Site 48.850 N, 2.350 E, 35 m; Jupiter >= 5.0 deg, Sun <= -6.0 deg.\n"
            "Mutual events, second line: first-last contact, type, magnitude, drop of the\n"
            "pair's light, the target's distance from Jupiter's centre in radii.\n"
            "* hidden: the satellite is occulted or eclipsed; - not visible from the site.\n"
            "  (a mutual event: its target behind, on or in the shadow of Jupiter)\n"
            "\n"
            "  time     zone   satellite     event                      code       Jup   Sun\n"
            "\n"
            "1500-06-01 Monday (Julian calendar)\n"
            "  21:30:00 UTC    I   Io        transit ingress            I.Tr.I    30.2 -18.0\n"
            "\n"
            "1500-06-02 Tuesday (Julian calendar)\n"
            "* 09:30:00 UTC    II  Europa    eclipse reappearance       II.Ec.R   -3.0 -30.0\n"
            "* 21:30:00 UTC    II/III        Europa eclipses Ganymede   2e3       40.0 -12.5\n"
            "           21:15:36-21:44:24  annular    mag 0.46  drop  40% pair  26%   1.1 R  (in "
            "Jupiter's "
            "shadow)\n");
  // The titles keep their blanks when no altitudes follow them.
  EXPECT_EQ(written(Format::Text, heading(false, false), {}),
            "Phenomena of Jupiter's satellites\n"
            "From 1500-06-01 00:00:00 UTC to 1500-06-03 00:00:00 UTC\n"
            "Times in UTC; theory classic.\n"
            "* hidden: the satellite is occulted or eclipsed.\n"
            "\n"
            "  time     zone   satellite     event                      code    \n"
            "\n"
            "No events.\n");
}

// Every row has the heading's columns, whichever kind of event it holds.
TEST(Writers, MachineFormatsKeepTheirColumns) {
  const theory::Instant t = instantFromCalendar(2015, 1, 1, 7);
  const std::vector<almanac::Entry> entries = {
      phenomenon(t, 2, events::Kind::Occultation, events::Edge::Start),
      mutualEvent(theory::Instant{t.dayCount + 0.1})};
  // Site, mutual events and zone are all switched on, yet neither entry has altitudes and the
  // phenomenon has no mutual data. The missing values must still keep their places in the row.
  Heading h = heading(true, true);
  h.zoneGiven = true;
  // Counts the commas outside quotes, plus one: a,"b,c",d has 3 fields. A doubled quote inside a
  // quoted field flips the flag twice and so changes nothing.
  const auto fieldsOfLine = [](const std::string& line) {
    std::size_t fields = 1;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      fields += c == ',' && !quoted;
    }
    return fields;
  };
  std::istringstream csv(written(Format::Csv, h, entries));
  std::string header, line;
  ASSERT_TRUE(std::getline(csv, header));
  // getline removes only the line feed, so the carriage return left at the end shows that the row
  // closes with CRLF.
  EXPECT_EQ(header.back(), '\r');
  int rows = 0;
  while (std::getline(csv, line)) {
    EXPECT_EQ(fieldsOfLine(line), fieldsOfLine(header)) << line;
    ++rows;
  }
  // Without this count the loop above would also pass on a file that has a header and no rows.
  EXPECT_EQ(rows, 2);
  // In JSON the mutual fields of a phenomenon are null, its own are not.
  const std::string json = written(Format::Json, h, entries);
  EXPECT_NE(json.find("\"edge\": \"start\", \"event\": \"occultation disappearance\""),
            std::string::npos)
      << json;
  // The null comes from the occultation and the 2 from the mutual event, so both kinds of entry
  // carry the same key.
  EXPECT_NE(json.find("\"occulter\": null"), std::string::npos) << json;
  EXPECT_NE(json.find("\"occulter\": 2"), std::string::npos) << json;
  EXPECT_NE(json.find("\"magnitude\": 0.460"), std::string::npos) << json;
}

// Five entries make four calendar events. The two Ganymede transit edges join into one although a
// mutual event lies between them; the lone shadow end and the lone eclipse start each become an
// event without DTEND, with a note that the rest is outside the span.
TEST(Writers, CalendarEventsFromStartToEnd) {
  const theory::Instant t = instantFromCalendar(2016, 1, 2, 13);
  const std::vector<almanac::Entry> entries = {
      phenomenon(t, 1, events::Kind::Shadow, events::Edge::End),  // began before the span
      phenomenon(theory::Instant{t.dayCount + 0.1}, 3, events::Kind::Transit, events::Edge::Start),
      mutualEvent(theory::Instant{t.dayCount + 0.15}),
      phenomenon(theory::Instant{t.dayCount + 0.2}, 3, events::Kind::Transit, events::Edge::End),
      phenomenon(theory::Instant{t.dayCount + 0.3}, 4, events::Kind::Eclipse, events::Edge::Start),
  };
  const std::string ics = written(Format::Ics, heading(true, false), entries);
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = ics.find(what); at != std::string::npos; at = ics.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("BEGIN:VEVENT"), 4u);
  EXPECT_EQ(count("DTEND:"), 2u);  // the transit whole, and the mutual event
  EXPECT_NE(ics.find("SUMMARY:Ganymede transit (III.Tr)"), std::string::npos) << ics;
  EXPECT_NE(ics.find("It started before the span"), std::string::npos);
  EXPECT_NE(ics.find("It ends after the span"), std::string::npos);
  std::istringstream lines(ics);
  for (std::string line; std::getline(lines, line);) {
    // An assertion that stops the test, since back() on the next line needs a non-empty string.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), '\r');
    EXPECT_LE(line.size(), 76u) << line;  // 75 octets and the CR
  }
}

}  // namespace
}  // namespace galilean::report
