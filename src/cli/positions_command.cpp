#include "cli/positions_command.h"

#include <erfa.h>
#include <erfam.h>

#include <CLI/CLI.hpp>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "almanac/theories.h"
#include "calendar/time_scales.h"
#include "civil/civil_time.h"
#include "cli/kit.h"
#include "sky/modern_theory.h"

namespace galilean::cli {

namespace {

constexpr const char* kSynopsis =
    "usage: galilean positions [--from WHEN] [--to WHEN | --days N] [--step DURATION]\n"
    "                          [--site LAT,LON[,HEIGHT_M]] [--vectors] [--timescale utc|tt|tdb]\n"
    "                          [--tz ZONE] [--theory modern|l1.2] [--format text|csv|json]\n"
    "                          [--output FILE]\n"
    "\n"
    "Where Jupiter and its four Galilean satellites stand, one row per body and\n"
    "instant: apparent right ascension and declination, the moons' offsets from the\n"
    "planet's centre and their phenomena, or with --vectors the moons' geometric\n"
    "states relative to Jupiter's centre.";

constexpr const char* kFooter =
    "Exit status: 0 done; 1 the output could not be written to the end;\n"
    "2 a bad command line (the span beyond the theory's range included).";

constexpr const char* kCommand = "galilean positions";
constexpr const char* kBodies[] = {"Jupiter", "Io", "Europa", "Ganymede", "Callisto"};
constexpr long kMaxInstants = 1000000;
constexpr double kArcsecondsPerRadian = 180 * 3600 / ERFA_DPI;

struct Options {
  std::string from, to, days, step = "1h", site, timescale = "utc", tz = "UTC",
                              theory{almanac::defaultTheoryName()}, format = "text", output = "-";
  bool vectors = false;
};

// 30s, 10m, 1h, 20d: a whole number of seconds, minutes, hours or days.
std::optional<std::int64_t> parseStep(const std::string& text) {
  if (text.size() < 2 || text.size() > 12) return std::nullopt;
  const char unit = text.back();
  const std::int64_t scale = unit == 's'   ? 1
                             : unit == 'm' ? 60
                             : unit == 'h' ? 3600
                             : unit == 'd' ? 86400
                                           : 0;
  if (scale == 0) return std::nullopt;
  std::int64_t n = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    n = n * 10 + (text[i] - '0');
  }
  if (n <= 0 || n > std::int64_t{36500} * 86400 / scale) return std::nullopt;
  return n * scale;
}

std::string fixed(double v, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

std::string stateWords(std::int16_t state) {
  switch (state) {
    case theory::state::kTransit:
      return "transit";
    case theory::state::kOccultation:
      return "occultation";
    case theory::state::kShadowTransit:
      return "shadow on the disk";
    case theory::state::kTransitAndShadow:
      return "transit, shadow on the disk";
    case theory::state::kEclipse:
      return "eclipse";
    case theory::state::kOccultationAndEclipse:
      return "occultation, eclipse";
    default:
      return "visible";
  }
}

// One row: its fields' names and values (empty: no value), a flag for text.
struct Field {
  const char* name;
  std::string value;
  bool text;
};
using Row = std::vector<Field>;

class Table {
 public:
  Table(std::string format, std::ostream& out) : format_(std::move(format)), out_(out) {}
  void add(const Row& row) {
    if (format_ == "csv") {
      if (count_ == 0) {
        for (std::size_t i = 0; i < row.size(); ++i) out_ << (i ? "," : "") << row[i].name;
        out_ << "\r\n";
      }
      for (std::size_t i = 0; i < row.size(); ++i) {
        const std::string& v = row[i].value;
        out_ << (i ? "," : "") << (v.find(',') != std::string::npos ? "\"" + v + "\"" : v);
      }
      out_ << "\r\n";
    } else if (format_ == "json") {
      out_ << (count_ == 0 ? "[\n" : ",\n") << "  {";
      for (std::size_t i = 0; i < row.size(); ++i) {
        const Field& f = row[i];
        out_ << (i ? ", " : "") << "\"" << f.name << "\": "
             << (f.value.empty() ? "null"
                 : f.text        ? "\"" + f.value + "\""
                                 : f.value);
      }
      out_ << "}";
    } else {
      if (count_ == 0) {
        std::string heading;
        for (const Field& f : row) heading += pad(f.name, f);
        out_ << trimmed(heading) << "\n";
      }
      std::string line;
      for (const Field& f : row) line += pad(f.value, f);
      out_ << trimmed(line) << "\n";
    }
    ++count_;
  }
  void finish() {
    if (format_ == "json") out_ << (count_ == 0 ? "[]\n" : "\n]\n");
  }

 private:
  // Text columns: the time and the state left-aligned, numbers right-aligned.
  static std::string pad(const std::string& s, const Field& f) {
    const std::string name = f.name;
    const std::size_t width = name == "time" ? 25 : name == "body" ? 9 : name == "state" ? 28 : 13;
    std::string v = s;
    if (v.size() < width) {
      const std::string fill(width - v.size(), ' ');
      v = (f.text ? v + fill : fill + v);
    }
    return v + (f.text ? "" : "  ");
  }
  static std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string format_;
  std::ostream& out_;
  long count_ = 0;
};

// The apparent direction of a ray from the observer (AU, ICRS axes): the
// Sun's light deflection and the stellar aberration of the observer's
// motion (ERFA's astrometry parameters), then onto the true equator and
// equinox of date.  Right ascension and declination in radians.
void apparent(eraASTROM astrom, double pnm[3][3], sky::Vec3 ray, double& ra, double& dec) {
  double p[3] = {ray.x, ray.y, ray.z}, u[3], deflected[3], aberrated[3], ofDate[3];
  double r = 0;
  eraPn(p, &r, u);
  eraLdsun(u, astrom.eh, astrom.em, deflected);
  eraAb(deflected, astrom.v, astrom.em, astrom.bm1, aberrated);
  eraRxp(pnm, aberrated, ofDate);
  eraC2s(ofDate, &ra, &dec);
  ra = eraAnp(ra);
}

int runPositions(const Options& o, const CLI::App& app) {
  {
    const civil::Zone zoneGiven = zoneOption(o.tz);
    const civil::Zone* zone = &zoneGiven;
    const bool utc = o.timescale == "utc";
    if (!utc && app.count("--tz"))
      throw BadInput{"--tz: times in " + o.timescale + " have no zone; --tz goes with utc"};
    const auto step = parseStep(o.step);
    if (!step)
      throw BadInput{"--step: '" + o.step +
                     "' is not a duration such as 30s, 10m, 1h or 20d (a whole number and s, m, "
                     "h or d)"};
    std::optional<observer::Site> site;
    if (app.count("--site")) site = siteOption(o.site);

    const civil::Zone whenZone = utc ? *zone : zoneOption("UTC");
    // The grid in whole seconds of the chosen scale (UTC, or TT / TDB
    // readings counted as UTC would be).
    std::int64_t from = civil::secondsNow();
    if (!utc)
      from += static_cast<std::int64_t>(
          std::lround(calendar::ttMinusUtSeconds(civil::instantOf(from))));
    if (app.count("--from")) {
      from = civil::secondsOf(whenOption("--from", o.from, whenZone));
    }
    std::int64_t until = from + 86400;
    if (app.count("--to")) {
      until = civil::secondsOf(whenOption("--to", o.to, whenZone));
      if (until < from) throw BadInput{"--to: the span ends before it starts"};
    } else if (app.count("--days")) {
      const auto n = parseNumber(o.days);
      if (!n || !(*n > 0) || *n > 1e5)
        throw BadInput{"--days: '" + o.days + "' is not a positive number of days"};
      until = from + static_cast<std::int64_t>(std::llround(*n * 86400));
    }
    const std::int64_t instants = (until - from) / *step + 1;
    if (instants > kMaxInstants)
      throw BadInput{"--step: " + std::to_string(instants) + " instants in the span, more than " +
                     std::to_string(kMaxInstants)};
    // --to is included when it falls on the grid: a table from --from to
    // --to, both ends, as Horizons gives it; --days N ends before N days.
    const bool includesEnd = app.count("--to") > 0;

    const almanac::MadeTheory made = theoryOption(o.theory);
    const sky::ModernTheory* modern = made.geometry;
    if (!modern)
      throw BadInput{"--theory: positions need the modern theory (modern or l1.2), not " +
                     o.theory};
    const auto utcOf = [&](std::int64_t seconds) {
      theory::Instant t = civil::instantOf(seconds);
      if (utc) return t;
      theory::Instant u = t;
      for (int i = 0; i < 3; ++i) u.dayCount = t.dayCount - calendar::ttMinusUtSeconds(u) / 86400;
      return u;
    };
    if (const auto outside = almanac::outsideRange(*made.theory, utcOf(from), utcOf(until)))
      throw BadInput{*outside};

    Output output(o.output);
    Table table(o.format, output.stream());
    const char* suffix = o.timescale == "tt" ? " TT" : " TDB";

    for (std::int64_t s = from; includesEnd ? s <= until : s < until; s += *step) {
      const theory::Instant t = utcOf(s);
      std::string when;
      if (!utc) {
        when = civil::isoUtc(s);
        when.pop_back();
        when += suffix;
      } else {
        when = app.count("--tz") ? civil::isoLocal(s, zone->offsetAt(s)) : civil::isoUtc(s);
      }
      if (o.vectors) {
        // Readings of TT or TDB are the Julian day itself; from UTC, TT
        // (TDB differs by under 2 ms).
        const double jd = utc ? calendar::julianDayTT(t) : theory::julianDayUT(civil::instantOf(s));
        for (int body = 0; body <= 4; ++body) {
          sky::ModernTheory::MoonVector v{};
          if (body > 0) v = modern->jovicentric(body, jd);
          const double km = sky::kAstronomicalUnitKm, kms = km / 86400;
          table.add({{"time", when, true},
                     {"body", kBodies[body], true},
                     {"x_km", fixed(v.positionAU.x * km, 3), false},
                     {"y_km", fixed(v.positionAU.y * km, 3), false},
                     {"z_km", fixed(v.positionAU.z * km, 3), false},
                     {"vx_km_s", fixed(v.velocityAUPerDay.x * kms, 6), false},
                     {"vy_km_s", fixed(v.velocityAUPerDay.y * kms, 6), false},
                     {"vz_km_s", fixed(v.velocityAUPerDay.z * kms, 6), false}});
        }
        continue;
      }

      const sky::SkyGeometry g = modern->geometry(t);
      const theory::Configuration c = modern->at(t);
      const double tt1 = ERFA_DJ00, tt2 = g.julianDayTT - ERFA_DJ00;
      eraASTROM astrom;
      sky::Vec3 observer;  // from the Earth's centre, AU
      if (site) {
        double eo = 0;
        const double utc2 = theory::julianDayUT(t) - ERFA_DJ00;
        eraApco13(ERFA_DJ00, utc2, 0, site->longitudeDegrees * ERFA_DD2R,
                  site->latitudeDegrees * ERFA_DD2R, site->heightMetres, 0, 0, 0, 0, 0, 0, &astrom,
                  &eo);
        double heliocentric[2][3], barycentric[2][3];
        eraEpv00(tt1, tt2, heliocentric, barycentric);
        observer = {astrom.eb[0] - barycentric[0][0], astrom.eb[1] - barycentric[0][1],
                    astrom.eb[2] - barycentric[0][2]};
      } else {
        eraApcg13(tt1, tt2, &astrom);
      }
      double pnm[3][3];
      eraPnm06a(tt1, tt2, pnm);
      double raJ = 0, decJ = 0;
      apparent(astrom, pnm, g.earthToJupiterAU - observer, raJ, decJ);
      // The pole's position angle, of date, and the planet's equatorial
      // diameter as seen.
      double pole[3] = {g.jupiterPole.x, g.jupiterPole.y, g.jupiterPole.z}, poleOfDate[3];
      eraRxp(pnm, pole, poleOfDate);
      double raP = 0, decP = 0;
      eraC2s(poleOfDate, &raP, &decP);
      const double angle = eraAnp(std::atan2(
          std::cos(decP) * std::sin(raP - raJ),
          std::sin(decP) * std::cos(decJ) - std::cos(decP) * std::sin(decJ) * std::cos(raP - raJ)));
      const double distanceKm = sky::norm(g.earthToJupiterAU - observer) * sky::kAstronomicalUnitKm;
      const double diameter =
          2 * std::atan(sky::kJupiterEquatorialRadiusKm / distanceKm) * kArcsecondsPerRadian;
      table.add({{"time", when, true},
                 {"body", kBodies[0], true},
                 {"ra_deg", fixed(raJ * ERFA_DR2D, 7), false},
                 {"dec_deg", fixed(decJ * ERFA_DR2D, 7), false},
                 {"x_arcsec", "", false},
                 {"y_arcsec", "", false},
                 {"x_radii", "", false},
                 {"y_radii", "", false},
                 {"state", "", true},
                 {"diameter_arcsec", fixed(diameter, 3), false},
                 {"pole_angle_deg", fixed(angle * ERFA_DR2D, 3), false}});
      for (int moon = 1; moon <= 4; ++moon) {
        const auto m = static_cast<std::size_t>(moon);
        double ra = 0, dec = 0;
        apparent(astrom, pnm, g.earthToJupiterAU + g.moon[m].relativeAU - observer, ra, dec);
        // Horizons' X and Y: the difference of right ascension times the
        // cosine of the declination, and of declination; east and north.
        const double x = eraAnpm(ra - raJ) * std::cos(decJ) * kArcsecondsPerRadian;
        const double y = (dec - decJ) * kArcsecondsPerRadian;
        const theory::MoonConfiguration& mc = c.moon[m];
        table.add({{"time", when, true},
                   {"body", kBodies[moon], true},
                   {"ra_deg", fixed(ra * ERFA_DR2D, 7), false},
                   {"dec_deg", fixed(dec * ERFA_DR2D, 7), false},
                   {"x_arcsec", fixed(x, 4), false},
                   {"y_arcsec", fixed(y, 4), false},
                   {"x_radii", fixed(mc.X, 4), false},
                   {"y_radii", fixed(mc.Y, 4), false},
                   {"state", stateWords(mc.state), true},
                   {"diameter_arcsec", "", false},
                   {"pole_angle_deg", "", false}});
      }
    }
    table.finish();
    return output.finish();
  }
}

}  // namespace

void addPositionsCommand(CLI::App& app, Action& action) {
  CLI::App* sub = addCommand(app, "positions", "where the moons stand, as JPL Horizons gives it",
                             kSynopsis, kFooter);
  auto o = std::make_shared<Options>();
  addValue(*sub, "--from", o->from, "WHEN",
           whenHelp("the first instant (default: now), in --timescale"));
  CLI::Option* to = addValue(*sub, "--to", o->to, "WHEN", "the last instant (included)");
  CLI::Option* days =
      addValue(*sub, "--days", o->days, "N", "length of the span in days (default 1)");
  to->excludes(days);
  addValue(*sub, "--step", o->step, "DURATION", "between the rows: 30s, 10m, 1h (default), 20d");
  addValue(*sub, "--site", o->site, "LAT,LON[,HEIGHT_M]",
           "topocentric places for an observer there (north and east positive; default: the "
           "Earth's centre)");
  sub->add_flag("--vectors", o->vectors,
                "geometric states relative to Jupiter's centre, ICRF, km and km/s, as Horizons' "
                "vector tables")
      ->disable_flag_override();
  addValue(*sub, "--timescale", o->timescale, "SCALE",
           "the scale of WHEN and of the printed times: utc (default), tt or tdb")
      ->check(CLI::IsMember({"utc", "tt", "tdb"}).name("SCALE"));
  addZoneOption(*sub, o->tz, "WHEN and the times shown, with utc");
  addTheoryOption(*sub, o->theory);
  addFormatOption(*sub, o->format, {"text", "csv", "json"}, "text (default), csv or json");
  addValue(*sub, "--output", o->output, "FILE",
           "where the table goes (default, or -: standard output)");
  sub->callback([&action, o, sub]() {
    action = [o, sub]() { return runCommand(kCommand, [&] { return runPositions(*o, *sub); }); };
  });
}

}  // namespace galilean::cli
