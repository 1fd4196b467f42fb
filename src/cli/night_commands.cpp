/*
 * Implements the commands `tonight` and `now`. Each is registered with CLI11, and parsing it only
 * stores an action; the action later resolves the observer, works out the instants and prints.
 * `tonight` settles a span from noon to noon, finds the night in it, lists the events of its dark
 * part as a table held in a string, and sets that table into text or JSON or writes it bare. `now`
 * searches the two days ahead once and uses the events found both for the ends of what is going on
 * and for the list of what comes next.
 */
#include "cli/night_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "almanac/theories.h"
#include "cli/events_command.h"
#include "cli/kit.h"
#include "cli/observer_options.h"
#include "modern/modern_theory.h"
#include "observer/night.h"
#include "observer/red_spot.h"
#include "report/formats.h"

namespace galilean::cli {

namespace {

constexpr std::int64_t kDay = 86400;

std::int64_t utcOf(theory::Instant t) { return civil::secondsOf(t); }

// The moons at an instant as a line of text, east on the left as the eye
// sees the sky, and their distances.
std::string moonLine(const theory::Theory& theory, theory::Instant t, const civil::Zone& zone) {
  // X is in Jupiter's radii, negative to the east. One column is one radius, so X = -5.9 rounds to
  // -6 and falls in column 24, left of the planet at 30.
  const theory::Configuration c = theory.at(t);
  constexpr int kHalf = 30;  // columns each side: 30 radii
  std::string line(2 * kHalf + 1, ' ');
  line[kHalf] = 'O';
  std::string distances;
  for (int m = 1; m <= 4; ++m) {
    const auto& moon = c.moon[static_cast<std::size_t>(m)];
    // Clamping to 29 keeps the first place within columns 1 to 59. The distance printed below uses
    // the unclamped X.
    int column = kHalf + static_cast<int>(std::lround(std::clamp(moon.X, -29.0, 29.0)));
    // Two moons in one column: the later one beside it, away from the planet.
    const int away = moon.X < 0 ? -1 : 1;
    // The planet's own column counts as taken, so a moon at X = 0.3 goes to column 31 instead of
    // covering the O. The bounds stop the search at the ends of the line.
    while (column > 0 && column < 2 * kHalf &&
           (column == kHalf || line[static_cast<std::size_t>(column)] != ' '))
      column += away;
    // A hidden moon is not drawn and takes up no column, but its distance is still listed with a
    // mark.
    const bool hidden = moon.state == theory::state::kOccultation ||
                        moon.state == theory::state::kEclipse ||
                        moon.state == theory::state::kOccultationAndEclipse;
    // The moon's number is the index of its letter; the 0 in front is a filler, as m starts at 1.
    if (!hidden) line[static_cast<std::size_t>(column)] = "0IEGC"[m];
    char text[64];
    std::snprintf(text, sizeof text, "%s%s %.1f %s%s", distances.empty() ? "" : ", ",
                  report::satelliteName(m), std::fabs(moon.X), moon.X < 0 ? "E" : "W",
                  hidden ? " (hidden)" : "");
    distances += text;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return "The moons at " + civil::clockInZone(utcOf(t), zone) +
         " (east left, in Jupiter radii):\n  E " + line + "\n  " + distances + "\n";
}

// CLI11 writes into these strings during parsing. An empty date or at is not tested for; the code
// asks app.count() whether the option was given.
struct TonightOptions {
  std::string date, at, moons, kinds, format = "text", output = "-";
  ObserverOptions observer;
  bool all = false;
};

// The night asked for, from noon to noon, and the date of its evening:
// --date, else the night now in progress or the coming one.
struct NightSpan {
  // Both ends are UTC seconds. The evening is a local date, of which the heading prints the date
  // and weekday.
  std::int64_t from = 0, to = 0;
  civil::DateTime evening;
};

// Example without --date: at 02:00 on 6 January the first guess is the night from noon on the 6th.
// As that noon is still ahead, the night from the 5th is tried, and it is kept if its sunrise has
// not come yet. At 10:00, after sunrise, the guess of the 6th stands.
NightSpan nightSpanOf(const TonightOptions& o, const CLI::App& app, const Observer& ob,
                      const observer::Limits& limits) {
  const civil::Zone& zone = ob.zone;
  std::int64_t now = civil::secondsNow();
  // --at replaces the clock here; when --date is given too, the date alone chooses the night.
  if (app.count("--at")) now = utcOf(whenOption("--at", o.at, zone));
  NightSpan span;
  span.evening = civil::localTime(now, zone).date;
  if (app.count("--date"))
    span.evening = civil::localTime(utcOf(whenOption("--date", o.date, zone)), zone).date;
  const auto noonOf = [&](const civil::DateTime& d) {
    // Twelve hours are added to the local midnight before the conversion to UTC, so this is 12:00
    // on the zone's clock whatever its offset that day. Only the date in `d` is used, not its
    // time.
    return zone.utcOfLocal(*civil::secondsAtDate(d.year, d.month, d.day) + kDay / 2);
  };
  span.from = noonOf(span.evening);
  if (!app.count("--date") && now < span.from) {
    // Before noon: the night that began yesterday, unless its sun has risen.
    const std::int64_t before = span.from - kDay;
    // The night before is computed here just for its sunrise; runTonight() computes the chosen
    // night again over the final span.
    const auto previous =
        observer::nightAt(*ob.site, civil::instantOf(before), civil::instantOf(span.from), limits);
    // A night without a sunrise, as in polar winter, counts as still in progress.
    if (!previous.sunrise || now < utcOf(*previous.sunrise)) {
      span.from = before;
      span.evening = civil::localTime(span.from, zone).date;
    }
  }
  // Adding the offset gives the local clock's count, and a day more gives the next date; noonOf()
  // then finds that date's noon with its own offset. Adding a day to the UTC count alone would
  // miss noon when the offset changes overnight.
  span.to = noonOf(civil::dateTimeOf(span.from + zone.offsetAt(span.from).seconds + kDay));
  return span;
}

// The table of the events of the night's dark span, in the format asked
// for; nothing when the night has no dark span.
std::string darkTable(const almanac::MadeTheory& made, const almanac::Request& request,
                      const observer::Night& night, report::Format format, bool zoneChosen) {
  // darkFrom stands for the whole dark span: wherever it is set, darkUntil is read without a test
  // of its own. The empty string returned here is what writeNightJson() replaces with an empty
  // list.
  if (!night.darkFrom) return {};
  std::ostringstream table;
  // The copy keeps the moons, kinds and other choices of the request and narrows only its span.
  almanac::Request span = request;
  span.from = *night.darkFrom;
  span.until = *night.darkUntil;
  const almanac::Almanac almanac = orThrow(almanac::Almanac::plan(made, span));
  report::Heading heading = report::headingOf(span, *made.theory, zoneChosen);
  heading.withinNight = true;
  const auto writer = report::makeWriter(format, heading, table);
  // Entries go to the writer as the almanac produces them; the ones it leaves out are reported to
  // the writer separately.
  almanac.run([&](const almanac::Entry& e) { writer->add(e); }, {},
              [&](const almanac::Entry& e) { writer->leftOut(e); });
  // The writer must finish before the text is taken, or whatever it writes at its end would be
  // missing from the string.
  writer->finish();
  return table.str();
}

// The night's times, as the text and JSON name them.
struct NightItem {
  // The label is also taken apart by writeNightTimes(): one that begins with "Jupiter " must go on
  // with a verb whose last letter can be dropped to give its plain form. The JSON name is compared
  // there too, to find the culmination.
  const char* label;
  const char* json;
  observer::Time t;
};

// This order is the order of the JSON members and of the lines for times the night has not; the
// times it has are sorted by instant in the text.
std::vector<NightItem> itemsOf(const observer::Night& night) {
  return {
      {"sunset", "sunset", night.sunset},
      {"nautical dusk", "nautical_dusk", night.nauticalDusk},
      {"astronomical dusk", "astronomical_dusk", night.astronomicalDusk},
      {"astronomical dawn", "astronomical_dawn", night.astronomicalDawn},
      {"nautical dawn", "nautical_dawn", night.nauticalDawn},
      {"sunrise", "sunrise", night.sunrise},
      {"Jupiter rises", "jupiter_rise", night.jupiterRise},
      {"Jupiter culminates", "jupiter_culmination", night.jupiterCulmination},
      {"Jupiter sets", "jupiter_set", night.jupiterSet},
  };
}

// `table` must already be JSON, since it is set in unchanged as the value of "events".
void writeNightJson(std::ostream& out, const observer::Night& night, const std::string& table,
                    const civil::Zone& zone) {
  out << "{\n";
  for (const NightItem& i : itemsOf(night)) {
    out << "  \"" << i.json << "\": ";
    if (i.t) {
      // The offset is looked up for each instant, so times on either side of a clock change each
      // carry their own.
      const std::int64_t u = utcOf(*i.t);
      // The comma can follow every item because the altitude and the events come after the last
      // one.
      out << "\"" << civil::isoLocal(u, zone.offsetAt(u)) << "\",\n";
    } else {
      out << "null,\n";
    }
  }
  char altitude[32];
  std::snprintf(altitude, sizeof altitude, "%.2f", night.jupiterMaxAltitudeDegrees);
  out << "  \"jupiter_max_altitude_deg\": " << altitude << ",\n  \"events\": ";
  // darkTable() returns nothing without a dark span, which would leave "events" with no value. The
  // newlines at the end are then trimmed so that the closing brace follows on the next line.
  std::string events = night.darkFrom ? table : std::string("[]\n");
  while (!events.empty() && events.back() == '\n') events.pop_back();
  out << events << "\n}\n";
}

// The night's times in their order, then the ones it has not.
void writeNightTimes(std::ostream& out, const observer::Night& night, const civil::Zone& zone) {
  const std::vector<NightItem> items = itemsOf(night);
  std::vector<NightItem> sorted;
  // Only items with a time are copied, because the comparison below dereferences both times.
  for (const NightItem& i : items) {
    if (i.t) sorted.push_back(i);
  }
  std::sort(sorted.begin(), sorted.end(),
            [](const NightItem& a, const NightItem& b) { return a.t->dayCount < b.t->dayCount; });
  for (const NightItem& i : sorted) {
    char line[96];
    std::snprintf(line, sizeof line, "  %-20s %s", i.label,
                  civil::clockInZone(utcOf(*i.t), zone).c_str());
    std::string text = line;
    // The culmination's line alone gets the greatest altitude after its time; `line` is reused, as
    // its first content is already in `text`.
    if (std::string(i.json) == "jupiter_culmination") {
      std::snprintf(line, sizeof line, "  altitude %.1f deg", night.jupiterMaxAltitudeDegrees);
      text += line;
    }
    out << text << "\n";
  }
  for (const NightItem& i : items) {
    if (i.t) continue;
    const std::string label = i.label;
    // Eight is the length of "Jupiter ", so the rest is the verb: "sets" loses its last letter and
    // gives "Jupiter does not set this night". Other labels are nouns and take "no" in front.
    if (label.rfind("Jupiter ", 0) == 0) {
      // "Jupiter rises" -> "Jupiter does not rise this night"
      std::string verb = label.substr(8);
      verb.pop_back();
      out << "  Jupiter does not " << verb << " this night\n";
    } else {
      out << "  no " << label << " this night\n";
    }
  }
}

void writeNightText(std::ostream& out, const Observer& ob, const NightSpan& span,
                    const observer::Night& night, const std::string& table,
                    const theory::Theory& theory) {
  const civil::Zone& zone = ob.zone;
  out << "The night of " << civil::isoDate(span.evening) << " "
      << civil::weekdayName(span.evening.weekday) << " at " << report::describeSite(*ob.site)
      << ", times in " << zone.name() << "\n\n";
  writeNightTimes(out, night, zone);
  char limit[96];
  std::snprintf(limit, sizeof limit, "Jupiter at least %.1f deg up, the Sun at most %.1f deg",
                ob.minAltitude, ob.maxSunAltitude);
  // Without a dark span the table is empty and there is no middle instant to draw the moons for,
  // so the text ends here.
  if (!night.darkFrom) {
    out << "\n" << limit << ": not this night.\n";
    return;
  }
  out << "\n"
      << limit << ": " << civil::clockInZone(utcOf(*night.darkFrom), zone) << " to "
      << civil::clockInZone(utcOf(*night.darkUntil), zone) << "\n\n";
  out << table << "\n";
  // The mean of the two day counts is the middle of the dark span.
  out << moonLine(theory, {(night.darkFrom->dayCount + night.darkUntil->dayCount) / 2}, zone);
}

// The order matters: the site is checked before anything dereferences it, the span is set in the
// request before the selection and the plan are checked, and the night is computed from that same
// span.
int runTonight(const TonightOptions& o, const CLI::App& app) {
  const Observer ob = resolveObserver(app, o.observer);
  almanac::Request request = requestFor(ob);
  if (!ob.site)
    throw BadInput{"no site: give --site LAT,LON[,HEIGHT_M] or galilean config set site ..."};
  const observer::Limits limits{ob.minAltitude, ob.maxSunAltitude};
  const NightSpan span = nightSpanOf(o, app, ob, limits);
  request.from = civil::instantOf(span.from);
  request.until = civil::instantOf(span.to);
  request.all = o.all;
  // Dereferenced without a test: addTonightCommand() lets only its four format names through, and
  // the default is one of them. A name added there must be known to formatNamed() too.
  const report::Format format = *report::formatNamed(o.format);
  const almanac::MadeTheory made = theoryOption(ob.theory);
  // The selection is told whether the theory gives the geometry, which is why the theory is made
  // first.
  selectionOf(o.moons, o.kinds, ob, made.geometry != nullptr, request);
  // The whole night checked, though only its dark span is listed.
  (void)orThrow(almanac::Almanac::plan(made, request));
  const observer::Night night = observer::nightAt(*ob.site, request.from, request.until, limits);
  // A path that cannot be written fails here, before the table is worked out.
  Output output(o.output);
  const std::string table = darkTable(made, request, night, format, ob.zoneChosen);
  if (format == report::Format::Json) {
    writeNightJson(output.stream(), night, table, ob.zone);
  } else if (format != report::Format::Text) {
    // CSV and calendar output is the table alone, so a night without a dark span gives empty
    // output in these formats.
    output.stream() << table;
  } else {
    writeNightText(output.stream(), ob, span, night, table, *made.theory);
  }
  return output.finish();
}

struct NowOptions {
  std::string at;
  ObserverOptions observer;
};

// Jupiter's and the Sun's altitudes, with a site.
void writeAltitudes(std::ostream& out, const Observer& ob, theory::Instant at) {
  // The site is optional for `now`; without one the altitudes are left out silently, where
  // `tonight` refuses to run.
  if (!ob.site) return;
  observer::SkyAtSite sky(*ob.site);
  const auto a = sky.at(at);
  if (!a) throw BadInput{"--site: altitudes need dates after 4713 BC"};
  char line[160];
  // Jupiter's altitude is printed without its sign, the word giving the side of the horizon; the
  // Sun's keeps its sign.
  std::snprintf(line, sizeof line, "Jupiter %.1f deg %s the horizon, the Sun %.1f deg\n",
                std::fabs(a->jupiterDegrees), a->jupiterDegrees < 0 ? "below" : "above",
                a->sunDegrees);
  out << line;
}

// Each moon's place and what it is in; each phenomenon on now ends at its
// first end in `ends`.
void writeMoons(std::ostream& out, const theory::Configuration& c,
                const std::vector<events::Event>& ends, const civil::Zone& zone) {
  // The first match is taken, so `ends` has to be in order of time. If the phenomenon has no end
  // in the list, the state is printed without "until".
  const auto until = [&](int moon, events::Kind kind) -> std::string {
    for (const events::Event& e : ends) {
      if (e.moon == moon && e.kind == kind)
        return " until " + civil::clockInZone(utcOf(e.instant), zone, true);
    }
    return {};
  };
  for (int m = 1; m <= 4; ++m) {
    const auto& moon = c.moon[static_cast<std::size_t>(m)];
    char line[96];
    std::snprintf(line, sizeof line, "  %-9s %5.2f %s", report::satelliteName(m), std::fabs(moon.X),
                  moon.X < 0 ? "E" : "W");
    std::string text = line;
    std::vector<std::string> states;
    for (events::Kind kind : {events::Kind::Transit, events::Kind::Shadow,
                              events::Kind::Occultation, events::Kind::Eclipse}) {
      // A negative margin means the phenomenon is going on. The kinds are tested independently, so
      // a moon can show several at once, such as a transit together with its shadow on the disk.
      if (events::marginOf(moon, kind) < 0) {
        // Indexed by the value of the kind, so the words must stay in the order of the
        // enumeration's values.
        static const char* const words[] = {"in transit", "its shadow on the disk",
                                            "behind the disk", "eclipsed"};
        states.push_back(words[static_cast<int>(kind)] + until(m, kind));
      }
    }
    // Three spaces set off the first state and a semicolon each further one; a moon in no state
    // gets nothing added.
    for (std::size_t i = 0; i < states.size(); ++i) text += (i ? "; " : "   ") + states[i];
    out << text << "\n";
  }
}

// The Great Red Spot, from a theory that gives the geometry.
void writeRedSpot(std::ostream& out, const almanac::MadeTheory& made, const Observer& ob,
                  theory::Instant at) {
  const modern::ModernTheory* geometry = made.geometry;
  // A theory without geometry cannot place the spot, so the whole paragraph is left out.
  if (!geometry) return;
  const double h = observer::redSpotHourAngle(*geometry, ob.spot, at);
  // One day ahead is enough to find a transit, as Jupiter turns in just under ten hours; only the
  // first one found is printed.
  const auto next = observer::redSpotTransits(*geometry, ob.spot, at, {at.dayCount + 1});
  char line[160];
  // Within 90 degrees of the meridian the spot is on the side turned to us. A positive angle is
  // east of the meridian: h = 30 prints "30 deg east of the meridian".
  if (std::fabs(h) < 90) {
    std::snprintf(line, sizeof line, "\nGreat Red Spot: on the disk, %.0f deg %s the meridian",
                  std::fabs(h), h > 0 ? "east of" : "west of");
  } else {
    std::snprintf(line, sizeof line, "\nGreat Red Spot: on the far side");
  }
  out << line;
  if (!next.empty())
    out << "; next transit " << civil::clockInZone(utcOf(next.front()), ob.zone, true);
  out << "\n";
}

void writeNextEvents(std::ostream& out, const std::vector<events::Event>& coming,
                     const civil::Zone& zone) {
  out << "\nNext events:\n";
  for (const events::Event& e : coming) {
    char line[128];
    // The strings behind the c_str() calls are temporaries that last until snprintf returns, so
    // they may be used only inside this call.
    std::snprintf(line, sizeof line, "  %s  %-8s  %s %s%s\n",
                  civil::dateAndClockInZone(utcOf(e.instant), zone).c_str(),
                  report::shortCode(e).c_str(), report::satelliteName(e.moon),
                  report::eventWords(e.kind, e.edge).c_str(), e.observable ? "" : " (hidden)");
    out << line;
  }
}

int runNow(const NowOptions& o, const CLI::App& app) {
  const Observer ob = resolveObserver(app, o.observer);
  const civil::Zone& zone = ob.zone;
  theory::Instant at = civil::instantOf(civil::secondsNow());
  if (app.count("--at")) at = whenOption("--at", o.at, zone);
  const almanac::MadeTheory made = theoryOption(ob.theory);
  const theory::Theory& theory = *made.theory;
  // Two days, as the day count is in days. The range is checked up to this end, not just at the
  // instant, because the event search runs that far.
  const theory::Instant ahead{at.dayCount + 2};
  if (const auto outside = almanac::outsideRange(theory, at, ahead, "the instant"))
    throw BadInput{*outside};
  // The text is gathered first and written at the end, so that a BadInput on the way, as from
  // writeAltitudes(), leaves nothing half printed on standard output.
  std::ostringstream out;
  out << "Now: " << civil::dateAndClockInZone(utcOf(at), zone) << "\n";
  writeAltitudes(out, ob, at);
  // Each phenomenon on now ends at its first end in the next two days.
  std::vector<events::Event> ends, coming;
  // One search fills both lists: the first three events of any kind, and every end for
  // writeMoons(). An end among the first three is in both.
  events::findEvents(theory, at, ahead, {}, [&](const events::Event& e) {
    if (coming.size() < 3) coming.push_back(e);
    if (e.edge == events::Edge::End) ends.push_back(e);
  });
  out << "\n";
  writeMoons(out, theory.at(at), ends, zone);
  writeRedSpot(out, made, ob, at);
  writeNextEvents(out, coming, zone);
  // Even for standard output this goes through Output, so that a failed write gives the message
  // and the failure status.
  Output output("-");
  output.stream() << out.str();
  return output.finish();
}

constexpr const char* kFooter =
    "Exit status: 0 done; 1 the output could not be written to the end;\n"
    "2 a bad command line or settings file.";

}  // namespace

void addTonightCommand(CLI::App& app, Action& action) {
  CLI::App* sub =
      addCommand(app, "tonight", "the coming night at the site: what to see",
                 "usage: galilean tonight [--date DATE] [--at WHEN] [--site LAT,LON[,HEIGHT_M]]\n"
                 "                        [--tz ZONE] [--min-altitude DEG]\n"
                 "                        [--max-sun-altitude DEG] [--moons LIST] [--kinds LIST]\n"
                 "                        [--all] [--format text|csv|json|ics] [--output FILE]\n"
                 "\n"
                 "The coming night at the site: sunset, twilight and sunrise, Jupiter's rising,\n"
                 "culmination and setting, and the events one can see while Jupiter is up in a\n"
                 "dark sky, with the moons' places in the middle of that span.",
                 kFooter);
  // CLI11 keeps references to these strings and the stored action reads them after this function
  // has returned, so they live in a shared object that the lambdas hold.
  auto o = std::make_shared<TonightOptions>();
  addValue(*sub, "--date", o->date, "DATE",
           "the night that starts on this evening (default: the night in progress, or the "
           "coming one)");
  addValue(*sub, "--at", o->at, "WHEN", "take this instant as now (default: now)");
  addValue(*sub, "--moons", o->moons, "LIST", "satellites, as for events");
  addValue(*sub, "--kinds", o->kinds, "LIST", "kinds of events, as for events");
  // Without the override, a value given to the flag, as in --all=false, is refused.
  sub->add_flag("--all", o->all, "list every event, hidden and invisible ones marked")
      ->disable_flag_override();
  addFormatOption(*sub, o->format, {"text", "csv", "json", "ics"},
                  "text (default), csv, json or ics");
  addValue(*sub, "--output", o->output, "FILE", "where it goes (default, or -: standard output)");
  addObserverOptions(*sub, o->observer);
  // The callback runs during parsing and only stores the work, which the holder of `action` runs
  // later. `action` is held by reference and `sub` belongs to the app, so both must still exist
  // when they are used.
  sub->callback([&action, o, sub]() {
    action = [o, sub]() {
      return runCommand("galilean tonight", [&] { return runTonight(*o, *sub); });
    };
  });
}

void addNowCommand(CLI::App& app, Action& action) {
  CLI::App* sub =
      addCommand(app, "now", "the moons at this instant and what comes next",
                 "usage: galilean now [--at WHEN] [--site LAT,LON[,HEIGHT_M]] [--tz ZONE]\n"
                 "\n"
                 "Each moon's place, what is on the disk or hidden and until when, the Great\n"
                 "Red Spot, and the next three events; with a site, Jupiter's altitude.",
                 kFooter);
  auto o = std::make_shared<NowOptions>();
  addValue(*sub, "--at", o->at, "WHEN", "the instant (default: now)");
  addObserverOptions(*sub, o->observer);
  // As for `tonight`, parsing only stores the work; the captured `sub` is what runNow() asks
  // whether --at was given.
  sub->callback([&action, o, sub]() {
    action = [o, sub]() { return runCommand("galilean now", [&] { return runNow(*o, *sub); }); };
  });
}

}  // namespace galilean::cli
