#include "cli/events_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "civil/civil_time.h"
#include "cli/theory_choice.h"
#include "cli/whole_file.h"
#include "events/finder.h"
#include "mutual/finder.h"
#include "observer/sky_at_site.h"
#include "report/formats.h"
#include "sky/modern_theory.h"

namespace galilean::cli {

namespace {

constexpr const char* kSynopsis =
    "usage: galilean events [--from WHEN] [--to WHEN | --days N] [--moons LIST] [--kinds LIST]\n"
    "                       [--site LAT,LON[,HEIGHT_M]] [--min-altitude DEG]\n"
    "                       [--max-sun-altitude DEG] [--min-drop FRACTION] [--all] [--tz ZONE]\n"
    "                       [--format text|csv|json|ics] [--output FILE]\n"
    "                       [--theory modern|l1.2|classic]\n"
    "\n"
    "The transits, shadow transits, occultations and eclipses of Jupiter's four\n"
    "Galilean satellites: every start and end of a phenomenon in the span.";

constexpr const char* kFooter =
    "Exit status: 0 done; 1 the output could not be written to the end;\n"
    "2 a bad command line (the span beyond the theory's range included).";

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, ',')) items.push_back(item);
  if (!s.empty() && s.back() == ',') items.push_back("");
  return items;
}

std::optional<double> parseNumber(const std::string& s) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

events::Selection parseSelection(const std::string& moons, const std::string& kinds,
                                 mutual::MutualSelection& mutualKinds) {
  events::Selection selection;
  mutualKinds.occultations = mutualKinds.eclipses = false;
  if (!moons.empty()) {
    selection.moons.fill(false);
    static const char* const names[][3] = {{},
                                           {"1", "io", "i"},
                                           {"2", "europa", "ii"},
                                           {"3", "ganymede", "iii"},
                                           {"4", "callisto", "iv"}};
    for (const std::string& item : splitList(moons)) {
      bool known = false;
      for (std::size_t m = 1; m <= 4; ++m) {
        for (const char* name : names[m]) {
          if (lower(item) == name) selection.moons[m] = known = true;
        }
      }
      if (!known)
        throw BadInput{"--moons: unknown satellite '" + item +
                       "' (expected 1-4 or io, europa, ganymede, callisto)"};
    }
  }
  if (!kinds.empty()) {
    selection.kinds.fill(false);
    for (const std::string& item : splitList(kinds)) {
      const std::string name = lower(item);
      bool known = false;
      for (std::size_t k = 0; k < events::kKindCount; ++k) {
        if (name == report::kindName(static_cast<events::Kind>(k)) || name == "all")
          selection.kinds[k] = known = true;
      }
      if (name == "mutual" || name == "all" || name == "mutual-occultation")
        mutualKinds.occultations = known = true;
      if (name == "mutual" || name == "all" || name == "mutual-eclipse")
        mutualKinds.eclipses = known = true;
      if (!known)
        throw BadInput{"--kinds: unknown kind '" + item +
                       "' (expected transit, shadow, occultation, eclipse, mutual-occultation, "
                       "mutual-eclipse, mutual or all)"};
    }
  }
  return selection;
}

observer::Site parseSite(const std::string& text) {
  const auto items = splitList(text);
  const std::string usage = "--site: expected LAT,LON or LAT,LON,HEIGHT_M, not '" + text + "'";
  if (items.size() < 2 || items.size() > 3) throw BadInput{usage};
  std::vector<double> v;
  for (const auto& item : items) {
    const auto n = parseNumber(item);
    if (!n) throw BadInput{usage};
    v.push_back(*n);
  }
  if (std::fabs(v[0]) > 90)
    throw BadInput{"--site: latitude " + items[0] + " is not within -90 to 90 degrees"};
  if (v[1] < -180 || v[1] > 360)
    throw BadInput{"--site: longitude " + items[1] + " is not within -180 to 360 degrees"};
  const double height = v.size() == 3 ? v[2] : 0;
  if (height < -500 || height > 20000)
    throw BadInput{"--site: height " + items[2] + " is not within -500 to 20000 metres"};
  return observer::Site{v[0], v[1] > 180 ? v[1] - 360 : v[1], height};
}

double parseDegrees(const std::string& option, const std::string& text) {
  const auto v = parseNumber(text);
  if (!v || std::fabs(*v) > 90)
    throw BadInput{option + ": '" + text + "' is not an altitude in degrees (-90 to 90)"};
  return *v;
}

// A progress bar on standard error once the span has taken a second, only
// when standard error is a terminal.
class Progress {
 public:
  Progress(double from, double to) : from_(from), to_(to), enabled_(::isatty(2) == 1) {
    start_ = std::chrono::steady_clock::now();
  }
  void at(double t) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
      return;
    last_ = now;
    const double fraction = std::clamp((t - from_) / (to_ - from_), 0.0, 1.0);
    const int filled = static_cast<int>(fraction * 40);
    std::fprintf(stderr, "\rgalilean events [%.*s%*s] %3d%%", filled,
                 "########################################", 40 - filled, "",
                 static_cast<int>(fraction * 100));
    shown_ = true;
  }
  ~Progress() {
    if (shown_) std::fprintf(stderr, "\r%*s\r", 62, "");
  }

 private:
  double from_, to_;
  bool enabled_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point start_, last_;
};

std::string describeSite(const observer::Site& s) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%.3f %c, %.3f %c, %.0f m", std::fabs(s.latitudeDegrees),
                s.latitudeDegrees < 0 ? 'S' : 'N', std::fabs(s.longitudeDegrees),
                s.longitudeDegrees < 0 ? 'W' : 'E', s.heightMetres);
  return buffer;
}

std::string describeInstant(std::int64_t utc, const civil::Zone& zone) {
  const civil::Offset offset = zone.offsetAt(utc);
  const civil::DateTime d = civil::dateTimeOf(utc + offset.seconds);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d ", d.hour, d.minute, d.second);
  return civil::isoDate(d) + buffer + offset.abbreviation;
}

struct Options {
  std::string from, to, moons, kinds, site, tz = "UTC", format = "text", output = "-",
                                            theory = kDefaultTheory;
  std::string days, minAltitude = "5", maxSunAltitude = "-6", minDrop = "0.02";
  bool all = false;
};

constexpr const char* kCommand = "galilean events";

int runEvents(const Options& o, const CLI::App& app) {
  try {
    std::string error;
    const auto zone = civil::Zone::named(o.tz, error);
    if (!zone) throw BadInput{"--tz: " + error};
    mutual::MutualSelection mutualKinds;
    const events::Selection selection = parseSelection(o.moons, o.kinds, mutualKinds);
    const bool wantsMutual = mutualKinds.occultations || mutualKinds.eclipses;
    std::optional<observer::Site> site;
    if (app.count("--site")) site = parseSite(o.site);
    const double minAltitude = parseDegrees("--min-altitude", o.minAltitude);
    const double maxSunAltitude = parseDegrees("--max-sun-altitude", o.maxSunAltitude);
    const auto minDrop = parseNumber(o.minDrop);
    if (!minDrop || *minDrop < 0 || *minDrop > 1)
      throw BadInput{"--min-drop: '" + o.minDrop + "' is not a fraction of the light (0 to 1)"};
    mutualKinds.minCombinedDrop = *minDrop;

    theory::Instant from = civil::instantOf(civil::secondsNow());
    if (app.count("--from")) {
      const auto t = civil::parseWhen(o.from, *zone, error);
      if (!t) throw BadInput{"--from: " + error};
      from = *t;
    }
    theory::Instant until{from.dayCount + 30};
    if (app.count("--to")) {
      const auto t = civil::parseWhen(o.to, *zone, error);
      if (!t) throw BadInput{"--to: " + error};
      until = *t;
      if (!(until.dayCount > from.dayCount)) throw BadInput{"--to: the span ends before it starts"};
    } else if (app.count("--days")) {
      const auto n = parseNumber(o.days);
      if (!n || !(*n > 0) || *n > 1e7)
        throw BadInput{"--days: '" + o.days + "' is not a positive number of days"};
      until.dayCount = from.dayCount + *n;
    }

    const std::unique_ptr<theory::Theory> theory = makeTheory(o.theory);
    if (const std::string outside = spanOutsideRange(*theory, from, until); !outside.empty()) {
      throw BadInput{outside};
    }
    const auto* modern = dynamic_cast<const sky::ModernTheory*>(theory.get());
    if (wantsMutual && !modern)
      throw BadInput{"--kinds: mutual events need the modern theory, not --theory " + o.theory};
    std::unique_ptr<observer::SkyAtSite> sky;
    if (site) {
      sky = std::make_unique<observer::SkyAtSite>(*site);
      if (!sky->at(from) || !sky->at(until))
        throw BadInput{"--site: altitudes need dates after 4713 BC"};
    }

    std::optional<WholeFile> file;
    if (o.output != "-") file.emplace(o.output);
    std::ostream& sink = file ? file->stream() : std::cout;

    report::Heading heading;
    heading.from = describeInstant(civil::secondsOf(from), *zone);
    heading.to = describeInstant(civil::secondsOf(until), *zone);
    heading.zone = zone->name();
    heading.zoneGiven = app.count("--tz") > 0;
    heading.siteGiven = site.has_value();
    if (site) heading.site = describeSite(*site);
    heading.minAltitudeDegrees = minAltitude;
    heading.maxSunAltitudeDegrees = maxSunAltitude;
    heading.all = o.all;
    heading.theory = std::string(theory->name());
    heading.mutual = wantsMutual;
    const report::Format format = o.format == "csv"    ? report::Format::Csv
                                  : o.format == "json" ? report::Format::Json
                                  : o.format == "ics"  ? report::Format::Ics
                                                       : report::Format::Text;
    const auto writer = report::makeWriter(format, heading, sink);
    {
      Progress progress(from.dayCount, until.dayCount);
      const auto place = [&](report::Row& row, theory::Instant at) {
        row.utcSeconds = civil::secondsOf(at);
        row.offset = zone->offsetAt(row.utcSeconds);
        if (sky) {
          if (const auto a = sky->at(at)) {
            row.hasAltitudes = true;
            row.jupiterAltitudeDegrees = a->jupiterDegrees;
            row.sunAltitudeDegrees = a->sunDegrees;
            row.visible = a->jupiterDegrees >= minAltitude && a->sunDegrees <= maxSunAltitude;
          }
        }
      };
      // The mutual events (each at its maximum) merged into the stream of
      // the planet's phenomena in time order, both streaming.
      std::optional<mutual::MutualFinder> mutualFinder;
      std::optional<mutual::MutualEvent> nextMutual;
      if (wantsMutual) {
        mutualFinder.emplace(*modern, from, until, mutualKinds);
        nextMutual = mutualFinder->next();
      }
      const auto mutualsBefore = [&](double dayCount) {
        while (nextMutual && nextMutual->maximum.dayCount <= dayCount) {
          const mutual::MutualEvent& m = *nextMutual;
          if (selection.moons[static_cast<std::size_t>(m.occulter)] ||
              selection.moons[static_cast<std::size_t>(m.target)]) {
            progress.at(m.maximum.dayCount);
            report::Row row;
            row.mutual = m;
            place(row, m.maximum);
            row.firstUtcSeconds = civil::secondsOf(m.firstContact);
            row.lastUtcSeconds = civil::secondsOf(m.lastContact);
            if (o.all || (m.observable() && row.visible)) writer->add(row);
          }
          nextMutual = mutualFinder->next();
        }
      };
      events::findEvents(*theory, from, until, selection, [&](const events::Event& e) {
        mutualsBefore(e.instant.dayCount);
        progress.at(e.instant.dayCount);
        report::Row row;
        row.event = e;
        place(row, e.instant);
        if (o.all || (e.observable && row.visible)) writer->add(row);
      });
      mutualsBefore(until.dayCount);
    }
    writer->finish();
    if (file) {
      if (!file->commit(error)) {
        std::cerr << "galilean: " << error << "\n";
        return console::kExitFailure;
      }
    } else if (!std::cout.flush()) {
      std::cerr << "galilean: cannot write the standard output\n";
      return console::kExitFailure;
    }
    return console::kExitDone;
  } catch (const BadInput& b) {
    return usageError(kCommand, b.message);
  }
}

}  // namespace

void addEventsCommand(CLI::App& app, Action& action) {
  CLI::App* sub = app.add_subcommand("events", "tables of the phenomena, to the second");
  setManners(*sub, kSynopsis, kFooter);
  // As on the rest of the command line, of an option given twice the last counts.
  sub->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  auto o = std::make_shared<Options>();
  auto value = [sub](const char* name, std::string& target, const char* argument,
                     const char* description) {
    return sub->add_option(name, target, description)->type_name(argument);
  };
  value("--from", o->from, "WHEN",
        "start of the span (default: now); WHEN is an ISO 8601 date or date-time: 2027-01-05, "
        "2027-01-05T21:30[:SS], with Z or an offset (+01:00); without one, in --tz. Dates "
        "before 1582-10-15 are of the Julian calendar");
  CLI::Option* to = value("--to", o->to, "WHEN", "end of the span (not included)");
  CLI::Option* days = value("--days", o->days, "N", "length of the span in days (default 30)");
  to->excludes(days);
  value("--moons", o->moons, "LIST",
        "satellites by number or name: 1,2 or io,europa (default all); a mutual event is "
        "listed when one of its two moons is");
  value("--kinds", o->kinds, "LIST",
        "any of transit,shadow,occultation,eclipse (default: these four), "
        "mutual-occultation,mutual-eclipse (one moon in front of another or in its shadow; the "
        "modern theory), mutual (both) or all");
  value("--site", o->site, "LAT,LON[,HEIGHT_M]",
        "the observer's latitude and longitude in degrees (north and east positive) and height "
        "in metres: each event gets Jupiter's and the Sun's altitude there, and only events one "
        "can see are listed");
  value("--min-altitude", o->minAltitude, "DEG", "lowest altitude of Jupiter (default 5)");
  value("--max-sun-altitude", o->maxSunAltitude, "DEG", "highest altitude of the Sun (default -6)");
  value("--min-drop", o->minDrop, "FRACTION",
        "leave out the mutual events whose drop of the two moons' combined light at maximum is "
        "below this fraction (default 0.02; 0 lists them all)");
  sub->add_flag("--all", o->all, "list every event, hidden and invisible ones marked")
      ->disable_flag_override();
  value("--tz", o->tz, "ZONE",
        "time zone of the times shown and of WHEN without an offset: a name of the tz database, "
        "e.g. Europe/Paris, or UTC (default)");
  value("--format", o->format, "FORMAT", "text (default), csv, json or ics (iCalendar)")
      ->check(CLI::IsMember({"text", "csv", "json", "ics"}).name("FORMAT"));
  value("--output", o->output, "FILE", "where the table goes (default, or -: standard output)");
  value("--theory", o->theory, "NAME",
        kTheoryHelp)
      ->check(CLI::IsMember(kTheoryNames).name("NAME"));
  sub->callback([&action, o, sub]() { action = [o, sub]() { return runEvents(*o, *sub); }; });
}

}  // namespace galilean::cli
