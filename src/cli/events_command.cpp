#include "cli/events_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "civil/civil_time.h"
#include "ephemeris/classic_theory.h"
#include "events/finder.h"
#include "mutual/finder.h"
#include "observer/sky_at_site.h"
#include "report/formats.h"
#include "sky/modern_theory.h"

namespace galilean::cli {

namespace {

constexpr int kStatusWriteFailure = 1;
constexpr int kStatusBadCommandLine = 2;

constexpr const char* kHelp =
    "usage: galilean events [--from WHEN] [--to WHEN | --days N] [--moons LIST] [--kinds LIST]\n"
    "                       [--site LAT,LON[,HEIGHT_M]] [--min-altitude DEG]\n"
    "                       [--max-sun-altitude DEG] [--all] [--tz ZONE]\n"
    "                       [--format text|csv|json|ics] [--output FILE]\n"
    "                       [--theory modern|classic]\n"
    "\n"
    "The transits, shadow transits, occultations and eclipses of Jupiter's four\n"
    "Galilean satellites: every start and end of a phenomenon in the span.\n"
    "\n"
    "  --from WHEN             start of the span (default: now); WHEN is an ISO 8601\n"
    "                          date or date-time: 2027-01-05, 2027-01-05T21:30[:SS],\n"
    "                          with Z or an offset (+01:00); without one, in --tz.\n"
    "                          Dates before 1582-10-15 are of the Julian calendar\n"
    "  --to WHEN               end of the span (not included)\n"
    "  --days N                length of the span in days (default 30)\n"
    "  --moons LIST            satellites by number or name: 1,2 or io,europa\n"
    "                          (default all); a mutual event is listed when one of\n"
    "                          its two moons is\n"
    "  --kinds LIST            any of transit,shadow,occultation,eclipse (default: these\n"
    "                          four), mutual-occultation,mutual-eclipse (one moon in\n"
    "                          front of another or in its shadow; the modern theory),\n"
    "                          mutual (both) or all\n"
    "  --site LAT,LON[,HEIGHT_M]\n"
    "                          the observer's latitude and longitude in degrees (north\n"
    "                          and east positive) and height in metres: each event\n"
    "                          gets Jupiter's and the Sun's altitude there, and only\n"
    "                          events one can see are listed\n"
    "  --min-altitude DEG      lowest altitude of Jupiter (default 5)\n"
    "  --max-sun-altitude DEG  highest altitude of the Sun (default -6)\n"
    "  --all                   list every event, hidden and invisible ones marked\n"
    "  --tz ZONE               time zone of the times shown and of WHEN without an\n"
    "                          offset: a name of the tz database, e.g. Europe/Paris,\n"
    "                          or UTC (default)\n"
    "  --format FORMAT         text (default), csv, json or ics (iCalendar)\n"
    "  --output FILE           where the table goes (default, or -: standard output)\n"
    "  --theory NAME           modern (default) or classic, the theory of the\n"
    "                          interactive program (years -9998 to 9998)\n"
    "  -h, --help              show this help\n";

struct BadInput {
  std::string message;
};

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

// The output file is written under a temporary name in its own folder and
// renamed over its name once complete, so that a failed or interrupted run
// leaves no partial table behind.
class OutputFile {
 public:
  explicit OutputFile(const std::string& path) : path_(path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(path, ec)) throw BadInput{"cannot write '" + path + "': it is a folder"};
    const fs::path target(path);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw BadInput{"cannot write '" + path + "': " + std::strerror(errno)};
    // The permissions a new file would get, as the umask allows.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    temporary_ = pattern;
    activeTemporary() = temporary_;
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_) {
      discard();
      throw BadInput{"cannot write '" + path + "'"};
    }
  }
  ~OutputFile() { discard(); }
  std::ostream& stream() { return stream_; }
  // False (and nothing left behind) when the table could not be written whole.
  bool commit(std::string& error) {
    stream_.flush();
    const bool good = static_cast<bool>(stream_);
    stream_.close();
    if (!good || stream_.fail()) {
      error = "cannot write '" + path_ + "': " + std::strerror(errno ? errno : EIO);
      discard();
      return false;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
      error = "cannot write '" + path_ + "': " + std::strerror(errno);
      discard();
      return false;
    }
    temporary_.clear();
    activeTemporary().clear();
    return true;
  }
  // The temporary file of the run, removed by the signal handler too.
  static std::string& activeTemporary() {
    static std::string name;
    return name;
  }

 private:
  void discard() {
    if (!temporary_.empty()) {
      stream_.close();
      std::remove(temporary_.c_str());
      temporary_.clear();
      activeTemporary().clear();
    }
  }
  std::string path_;
  std::string temporary_;
  std::ofstream stream_;
};

char gTemporaryForSignal[4096];

extern "C" void removeTemporaryAndExit(int signal) {
  if (gTemporaryForSignal[0] != '\0') ::unlink(gTemporaryForSignal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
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
                                            theory = "modern";
  std::string days, minAltitude = "5", maxSunAltitude = "-6";
  bool all = false;
};

}  // namespace

std::unique_ptr<theory::Theory> makeTheory(const std::string& name) {
  if (name == "classic") return std::make_unique<ephemeris::ClassicTheory>();
  if (name == "modern") return std::make_unique<sky::ModernTheory>();
  return nullptr;
}

int runEventsCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
  Options o;
  CLI::App app{"", "galilean events"};
  app.set_help_flag("-h,--help");
  // As on the rest of the command line, of an option given twice the last counts.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  app.add_option("--from", o.from);
  CLI::Option* to = app.add_option("--to", o.to);
  CLI::Option* days = app.add_option("--days", o.days);
  to->excludes(days);
  app.add_option("--moons", o.moons);
  app.add_option("--kinds", o.kinds);
  app.add_option("--site", o.site);
  app.add_option("--min-altitude", o.minAltitude);
  app.add_option("--max-sun-altitude", o.maxSunAltitude);
  app.add_flag("--all", o.all);
  app.add_option("--tz", o.tz);
  app.add_option("--format", o.format)
      ->check(CLI::IsMember({"text", "csv", "json", "ics"}).name("FORMAT"));
  app.add_option("--output", o.output);
  app.add_option("--theory", o.theory)->check(CLI::IsMember({"modern", "classic"}).name("NAME"));

  auto bad = [&](const std::string& message) {
    std::string m = message;
    while (!m.empty() && m.back() == '\n') m.pop_back();
    std::replace(m.begin(), m.end(), '\n', ' ');
    // The parsing library's messages start with a capital; ours do not.
    if (m.size() > 1 && std::isupper(static_cast<unsigned char>(m[0])) &&
        std::islower(static_cast<unsigned char>(m[1])))
      m[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(m[0])));
    err << "galilean: " << m << "\nTry 'galilean events --help' for more information.\n";
    return kStatusBadCommandLine;
  };

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << kHelp;
    return 0;
  } catch (const CLI::ParseError& e) {
    return bad(e.what());
  }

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
    if (!theory) {
      throw BadInput{"--theory: the " + o.theory +
                     " theory is not part of this build; --theory classic is"};
    }
    if (!theory->covers(from) || !theory->covers(until)) {
      std::string m = "the span is beyond the " + o.theory + " theory's range";
      m += o.theory == "classic" ? " (years -9998 to 9998)"
                                 : "; --theory classic covers years -9998 to 9998";
      throw BadInput{m};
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

    std::optional<OutputFile> file;
    if (o.output != "-") {
      file.emplace(o.output);
      std::snprintf(gTemporaryForSignal, sizeof gTemporaryForSignal, "%s",
                    OutputFile::activeTemporary().c_str());
      for (int s : {SIGINT, SIGTERM, SIGHUP}) std::signal(s, removeTemporaryAndExit);
    }
    std::ostream& sink = file ? file->stream() : out;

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
        err << "galilean: " << error << "\n";
        return kStatusWriteFailure;
      }
    } else if (!out.flush()) {
      err << "galilean: cannot write the standard output\n";
      return kStatusWriteFailure;
    }
    return 0;
  } catch (const BadInput& b) {
    return bad(b.message);
  }
}

}  // namespace galilean::cli
