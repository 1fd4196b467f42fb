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
#include "cli/observer_options.h"
#include "cli/theory_choice.h"
#include "cli/whole_file.h"
#include "events/finder.h"
#include "mutual/finder.h"
#include "observer/night.h"
#include "observer/red_spot.h"
#include "observer/sky_at_site.h"
#include "report/formats.h"
#include "sky/modern_theory.h"

namespace galilean::cli {

namespace {

constexpr const char* kSynopsis =
    "usage: galilean events [--from WHEN] [--to WHEN | --days N] [--moons LIST] [--kinds LIST]\n"
    "                       [--site LAT,LON[,HEIGHT_M]] [--min-altitude DEG]\n"
    "                       [--max-sun-altitude DEG] [--all] [--tz ZONE]\n"
    "                       [--format text|csv|json|ics] [--output FILE]\n"
    "                       [--theory modern|classic] [--grs-longitude DEG]\n"
    "                       [--grs-epoch DATE] [--grs-drift DEG_PER_MONTH]\n"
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
  // Blanks after the commas ("transit, shadow") are the list's, not the names'.
  while (std::getline(in, item, ',')) {
    const auto first = item.find_first_not_of(' ');
    const auto last = item.find_last_not_of(' ');
    items.push_back(first == std::string::npos ? "" : item.substr(first, last - first + 1));
  }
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
                                 mutual::MutualSelection& mutualKinds, bool& redSpot) {
  events::Selection selection;
  mutualKinds.occultations = mutualKinds.eclipses = false;
  redSpot = kinds.empty();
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
      if (name == "grs" || name == "all") redSpot = known = true;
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
                       "mutual-eclipse, mutual, grs or all)"};
    }
  }
  return selection;
}

// A progress bar on standard error once the span has taken a second, only
// when standard error is a terminal; once shown, it ends at 100 % on a line
// of its own.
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
    draw(std::clamp((t - from_) / (to_ - from_), 0.0, 1.0));
  }
  void done() {
    if (shown_) {
      draw(1);
      std::fputc('\n', stderr);
      shown_ = false;
    }
  }
  ~Progress() { done(); }

 private:
  void draw(double fraction) {
    const int filled = static_cast<int>(fraction * 40);
    std::fprintf(stderr, "\rgalilean events [%.*s%*s] %3d %%", filled,
                 "########################################", 40 - filled, "",
                 static_cast<int>(fraction * 100));
    shown_ = true;
  }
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

struct Options {
  std::string from, to, moons, kinds, format = "text", output = "-";
  std::string days;
  ObserverOptions observer;
  bool all = false;
};

constexpr const char* kCommand = "galilean events";

// "Sun 16:58-08:43, dark 18:54-06:47, Jupiter rises 21:23, sets 11:35": the
// night from the evening's noon to the next.
std::function<std::string(const civil::DateTime&)> nightLineFor(const Observer& ob) {
  return [ob](const civil::DateTime& evening) {
    const std::int64_t noon =
        ob.zone.utcOfLocal(*civil::secondsAtDate(evening.year, evening.month, evening.day) + 43200);
    const observer::Night n =
        observer::nightAt(*ob.site, civil::instantOf(noon), civil::instantOf(noon + 86400),
                          {ob.minAltitude, ob.maxSunAltitude});
    const auto at = [&](const observer::Time& t) -> std::string {
      if (!t) return "-";
      const std::int64_t u = civil::secondsOf(*t);
      const civil::DateTime d = civil::dateTimeOf(u + ob.zone.offsetAt(u).seconds);
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", d.hour, d.minute);
      return buffer;
    };
    return "Sun " + at(n.sunset) + "-" + at(n.sunrise) + ", dark " + at(n.astronomicalDusk) + "-" +
           at(n.astronomicalDawn) + ", Jupiter rises " + at(n.jupiterRise) + ", sets " +
           at(n.jupiterSet);
  };
}

int runEvents(const Options& o, const CLI::App& app) {
  try {
    std::string error;
    EventRequest request;
    request.observer = resolveObserver(app, o.observer);
    const civil::Zone& zone = request.observer.zone;
    request.selection = parseSelection(o.moons, o.kinds, request.mutualKinds, request.redSpot);
    request.all = o.all;
    request.from = civil::instantOf(civil::secondsNow());
    if (app.count("--from")) {
      const auto t = parseWhenWords(o.from, zone, error);
      if (!t) throw BadInput{"--from: " + error};
      request.from = *t;
    }
    request.until = theory::Instant{request.from.dayCount + 30};
    if (app.count("--to")) {
      const auto t = parseWhenWords(o.to, zone, error);
      if (!t) throw BadInput{"--to: " + error};
      request.until = *t;
      if (!(request.until.dayCount > request.from.dayCount))
        throw BadInput{"--to: the span ends before it starts"};
    } else if (app.count("--days")) {
      const auto n = parseNumber(o.days);
      if (!n || !(*n > 0) || *n > 1e7)
        throw BadInput{"--days: '" + o.days + "' is not a positive number of days"};
      request.until.dayCount = request.from.dayCount + *n;
    }
    request.format = o.format == "csv"    ? report::Format::Csv
                     : o.format == "json" ? report::Format::Json
                     : o.format == "ics"  ? report::Format::Ics
                                          : report::Format::Text;
    const std::unique_ptr<theory::Theory> theory = checkedTheory(request, !o.kinds.empty());
    std::optional<WholeFile> file;
    if (o.output != "-") file.emplace(o.output);
    std::ostream& sink = file ? file->stream() : std::cout;
    if (!request.observer.site) {
      std::cerr << "galilean: no site (--site or the setting site): the times are geocentric "
                   "and include daytime events\n";
    }

    report::Heading heading = headingOf(request, *theory);
    if (request.observer.site && request.format == report::Format::Text)
      heading.nightLine = nightLineFor(request.observer);
    const auto writer = report::makeWriter(request.format, heading, sink);
    {
      Progress progress(request.from.dayCount, request.until.dayCount);
      streamEvents(request, *theory, *writer, [&](double t) { progress.at(t); });
      progress.done();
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
    return reportBadInput(kCommand, b);
  }
}

}  // namespace

events::Selection parseKinds(const std::string& moons, const std::string& kinds,
                             EventRequest& request) {
  return parseSelection(moons, kinds, request.mutualKinds, request.redSpot);
}

std::unique_ptr<theory::Theory> checkedTheory(EventRequest& request, bool kindsGiven) {
  std::unique_ptr<theory::Theory> theory = makeTheory(request.observer.theory);
  if (const std::string outside = spanOutsideRange(*theory, request.from, request.until);
      !outside.empty()) {
    throw BadInput{outside};
  }
  const bool modern = dynamic_cast<const sky::ModernTheory*>(theory.get()) != nullptr;
  const bool wantsMutual = request.mutualKinds.occultations || request.mutualKinds.eclipses;
  if (!modern && wantsMutual)
    throw BadInput{"--kinds: mutual events need the modern theory, not --theory " +
                   request.observer.theory};
  if (!modern && kindsGiven && request.redSpot)
    throw BadInput{"--kinds: the Great Red Spot needs the modern theory, not --theory " +
                   request.observer.theory};
  // By default the classic theory lists what it can: the planet's phenomena.
  if (!modern) request.redSpot = false;
  if (request.observer.site) {
    observer::SkyAtSite sky(*request.observer.site);
    if (!sky.at(request.from) || !sky.at(request.until))
      throw BadInput{"--site: altitudes need dates after 4713 BC"};
  }
  return theory;
}

std::string describeInstant(std::int64_t utc, const civil::Zone& zone) {
  const civil::Offset offset = zone.offsetAt(utc);
  const civil::DateTime d = civil::dateTimeOf(utc + offset.seconds);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d ", d.hour, d.minute, d.second);
  return civil::isoDate(d) + buffer + offset.abbreviation;
}

report::Heading headingOf(const EventRequest& request, const theory::Theory& theory) {
  const Observer& ob = request.observer;
  report::Heading heading;
  heading.from = describeInstant(civil::secondsOf(request.from), ob.zone);
  heading.to = describeInstant(civil::secondsOf(request.until), ob.zone);
  heading.zone = ob.zone.name();
  heading.zoneGiven = ob.zoneChosen;
  heading.siteGiven = ob.site.has_value();
  if (ob.site) heading.site = describeSite(*ob.site);
  heading.minAltitudeDegrees = ob.minAltitude;
  heading.maxSunAltitudeDegrees = ob.maxSunAltitude;
  heading.all = request.all;
  heading.theory = std::string(theory.name());
  heading.mutual = request.mutualKinds.occultations || request.mutualKinds.eclipses;
  return heading;
}

void streamEvents(const EventRequest& request, const theory::Theory& theory, report::Writer& writer,
                  const std::function<void(double)>& progress) {
  const Observer& ob = request.observer;
  const auto* modern = dynamic_cast<const sky::ModernTheory*>(&theory);
  const bool wantsMutual = request.mutualKinds.occultations || request.mutualKinds.eclipses;
  std::unique_ptr<observer::SkyAtSite> sky;
  if (ob.site) sky = std::make_unique<observer::SkyAtSite>(*ob.site);
  const auto place = [&](report::Row& row, theory::Instant at) {
    row.utcSeconds = civil::secondsOf(at);
    row.offset = ob.zone.offsetAt(row.utcSeconds);
    if (sky) {
      if (const auto a = sky->at(at)) {
        row.hasAltitudes = true;
        row.jupiterAltitudeDegrees = a->jupiterDegrees;
        row.sunAltitudeDegrees = a->sunDegrees;
        row.visible = a->jupiterDegrees >= ob.minAltitude && a->sunDegrees <= ob.maxSunAltitude;
      }
    }
  };
  // A row is listed, or handed to the writer as left out (the iCalendar
  // says when the other edge of a phenomenon was).
  const auto hand = [&](const report::Row& row, bool seen) {
    if (request.all || (seen && row.visible)) {
      writer.add(row);
    } else {
      writer.leftOut(row);
    }
  };
  // The mutual events (each at its maximum) and the Red Spot's transits
  // merged into the stream of the planet's phenomena in time order.
  std::optional<mutual::MutualFinder> mutualFinder;
  std::optional<mutual::MutualEvent> nextMutual;
  if (wantsMutual && modern) {
    mutualFinder.emplace(*modern, request.from, request.until, request.mutualKinds);
    nextMutual = mutualFinder->next();
  }
  std::vector<theory::Instant> spot;
  if (request.redSpot && modern)
    spot = observer::redSpotTransits(*modern, ob.spot, request.from, request.until);
  std::size_t nextSpot = 0;
  const auto othersBefore = [&](double dayCount) {
    for (;;) {
      const double m = nextMutual ? nextMutual->maximum.dayCount : INFINITY;
      const double g = nextSpot < spot.size() ? spot[nextSpot].dayCount : INFINITY;
      if (std::min(m, g) > dayCount) return;
      if (g < m) {
        report::Row row;
        row.redSpot = true;
        place(row, spot[nextSpot++]);
        hand(row, true);
        continue;
      }
      const mutual::MutualEvent& e = *nextMutual;
      if (request.selection.moons[static_cast<std::size_t>(e.occulter)] ||
          request.selection.moons[static_cast<std::size_t>(e.target)]) {
        progress(e.maximum.dayCount);
        report::Row row;
        row.mutual = e;
        place(row, e.maximum);
        row.firstUtcSeconds = civil::secondsOf(e.firstContact);
        row.lastUtcSeconds = civil::secondsOf(e.lastContact);
        hand(row, e.observable());
      }
      nextMutual = mutualFinder->next();
    }
  };
  events::findEvents(theory, request.from, request.until, request.selection,
                     [&](const events::Event& e) {
                       othersBefore(e.instant.dayCount);
                       progress(e.instant.dayCount);
                       report::Row row;
                       row.event = e;
                       place(row, e.instant);
                       hand(row, e.observable);
                     });
  othersBefore(request.until.dayCount);
}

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
        "start of the span (default: now); WHEN is now, today, tomorrow, a time of today "
        "(21:30) or an ISO 8601 date or date-time: 2027-01-05, 2027-01-05T21:30[:SS], with Z or "
        "an offset (+01:00); without one, in --tz. Dates before 1582-10-15 are of the Julian "
        "calendar");
  CLI::Option* to = value("--to", o->to, "WHEN", "end of the span (not included)");
  CLI::Option* days = value("--days", o->days, "N", "length of the span in days (default 30)");
  to->excludes(days);
  value("--moons", o->moons, "LIST",
        "satellites by number or name: 1,2 or io,europa (default all); a mutual event is "
        "listed when one of its two moons is");
  value("--kinds", o->kinds, "LIST",
        "any of transit,shadow,occultation,eclipse, mutual-occultation,mutual-eclipse (one moon "
        "in front of another or in its shadow; the modern theory), mutual (both), grs (the Great "
        "Red Spot's transits of the central meridian; the modern theory) or all (default: the "
        "first four and grs)");
  sub->add_flag("--all", o->all, "list every event, hidden and invisible ones marked")
      ->disable_flag_override();
  value("--format", o->format, "FORMAT", "text (default), csv, json or ics (iCalendar)")
      ->check(CLI::IsMember({"text", "csv", "json", "ics"}).name("FORMAT"));
  value("--output", o->output, "FILE", "where the table goes (default, or -: standard output)");
  addObserverOptions(*sub, o->observer);
  sub->callback([&action, o, sub]() { action = [o, sub]() { return runEvents(*o, *sub); }; });
}

}  // namespace galilean::cli
