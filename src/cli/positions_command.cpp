/*
 * Adds the positions subcommand and does its work: parsing fills an Options and stores an action,
 * and running that action checks the options, lays out a grid of whole seconds and prints rows for
 * each instant. The grid counts in the chosen time scale, while the theory is asked in UTC, so
 * each instant passes through one conversion on the way. Rows go through a Table that writes text,
 * CSV or JSON as they come, holding none back. Checks on the options and the span come before the
 * output is opened.
 */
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
#include "modern/modern_theory.h"
#include "observer/apparent.h"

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
// Indexed by body number, 0 for Jupiter and 1 to 4 for the moons, the same numbers that
// jovicentric() and the moon arrays take.
constexpr const char* kBodies[] = {"Jupiter", "Io", "Europa", "Ganymede", "Callisto"};
constexpr long kMaxInstants = 1000000;

// The values stay as text until the action runs, so that an error can quote what was typed.
// Whether an option was given is asked of CLI11 with count(), not read from an empty string here.
struct Options {
  std::string from, to, days, step = "1h", site, timescale = "utc", tz = "UTC",
                              theory{almanac::defaultTheoryName()}, format = "text", output = "-";
  bool vectors = false;
};

// 30s, 10m, 1h, 20d: a whole number of seconds, minutes, hours or days.
std::optional<std::int64_t> parseStep(const std::string& text) {
  // At most 11 digits stand before the unit, so n cannot overflow 64 bits in the loop below.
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
  // The limit is 36500 days in any unit, and zero is refused because spanOf divides by the step.
  // For "90m" the scale is 60, n is 90 and the result 5400 seconds.
  if (n <= 0 || n > std::int64_t{36500} * 86400 / scale) return std::nullopt;
  return n * scale;
}

std::string fixed(double v, int decimals) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
  return buffer;
}

// States without a case of their own read as "visible".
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
  // Only the pointer is kept, so the name must outlive the row; the callers pass string literals.
  const char* name;
  std::string value;
  // Text is left-aligned in a text table and quoted in JSON; the rest is right-aligned and written
  // to JSON as a bare number.
  bool text;
};
using Row = std::vector<Field>;

// Writes each row as it is added. The heading comes from the first row alone, so the rows of one
// table must have the same fields in the same order. The stream is held by reference and must
// outlive the table.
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
        // A value with a comma is quoted to stay one field, as "transit, shadow on the disk" must.
        out_ << (i ? "," : "") << (v.find(',') != std::string::npos ? "\"" + v + "\"" : v);
      }
      out_ << "\r\n";
    } else if (format_ == "json") {
      // The separator goes before a row rather than after it, so the last row needs no special
      // care; finish() closes the array.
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
        // Names and values pass through the same pad(), which keys the width on the field's name,
        // so an empty value still fills its column.
        for (const Field& f : row) heading += pad(f.name, f);
        out_ << trimmed(heading) << "\n";
      }
      std::string line;
      for (const Field& f : row) line += pad(f.value, f);
      out_ << trimmed(line) << "\n";
    }
    ++count_;
  }
  // Call once, after the last add(). With no rows the opening bracket was never written, hence the
  // whole "[]" here.
  void finish() {
    if (format_ == "json") out_ << (count_ == 0 ? "[]\n" : "\n]\n");
  }

 private:
  // Text columns: the time and the state left-aligned, numbers right-aligned.
  static std::string pad(const std::string& s, const Field& f) {
    const std::string name = f.name;
    // Text columns get no gap after them, so the width must exceed the longest value: the longest
    // state has 27 characters in 28 columns, "Ganymede" 8 in 9.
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

// The table's grid, in whole seconds of the chosen scale (UTC, or TT / TDB
// readings counted as UTC would be): from --from (default now) to --to
// (included when it falls on the grid, as Horizons gives it) or for --days
// (default one; its end excluded), every --step.
struct Grid {
  std::int64_t from = 0, until = 0, step = 0;
  bool includesEnd = false;
};

// Sets the step only. It must run before spanOf, which divides by the step.
Grid gridOf(const Options& o) {
  Grid grid;
  const auto step = parseStep(o.step);
  if (!step)
    throw BadInput{"--step: '" + o.step +
                   "' is not a duration such as 30s, 10m, 1h or 20d (a whole number and s, m, "
                   "h or d)"};
  grid.step = *step;
  return grid;
}

void spanOf(const Options& o, const CLI::App& app, bool utc, const civil::Zone& whenZone,
            Grid& grid) {
  // The clock gives UTC; for TT or TDB the difference is added so that "now" is a reading of the
  // chosen scale, as a typed WHEN is.
  grid.from = civil::secondsNow();
  if (!utc)
    grid.from += static_cast<std::int64_t>(
        std::lround(calendar::ttMinusUtSeconds(civil::instantOf(grid.from))));
  if (app.count("--from")) grid.from = civil::secondsOf(whenOption("--from", o.from, whenZone));
  grid.until = grid.from + 86400;
  if (app.count("--to")) {
    grid.until = civil::secondsOf(whenOption("--to", o.to, whenZone));
    // Equal ends are allowed and give a single row.
    if (grid.until < grid.from) throw BadInput{"--to: the span ends before it starts"};
  } else if (app.count("--days")) {
    const auto n = parseNumber(o.days);
    // Written as !(n > 0) so that NaN is refused too. The upper limit keeps the product below at
    // 8.64e9 seconds or less.
    if (!n || !(*n > 0) || *n > 1e5)
      throw BadInput{"--days: '" + o.days + "' is not a positive number of days"};
    grid.until = grid.from + static_cast<std::int64_t>(std::llround(*n * 86400));
  }
  // Counts both ends, so it is one too many when the end is excluded and falls on the grid: a day
  // by the hour gives 25 here and 24 rows.
  const std::int64_t instants = (grid.until - grid.from) / grid.step + 1;
  if (instants > kMaxInstants)
    throw BadInput{"--step: " + std::to_string(instants) + " instants in the span, more than " +
                   std::to_string(kMaxInstants)};
  grid.includesEnd = app.count("--to") > 0;
}

// The moons' states relative to Jupiter's centre (Jupiter's row zero).
void addVectors(Table& table, const modern::ModernTheory& modern, const std::string& when,
                double julianDay) {
  for (int body = 0; body <= 4; ++body) {
    modern::ModernTheory::MoonVector v{};
    // Jupiter is the origin, so body 0 keeps the zero vector and the theory is not asked.
    if (body > 0) v = modern.jovicentric(body, julianDay);
    // AU per day times the kilometres in an AU, divided by the 86400 seconds of a day, gives km/s.
    const double km = modern::kAstronomicalUnitKm, kms = km / 86400;
    table.add({{"time", when, true},
               {"body", kBodies[body], true},
               {"x_km", fixed(v.positionAU.x * km, 3), false},
               {"y_km", fixed(v.positionAU.y * km, 3), false},
               {"z_km", fixed(v.positionAU.z * km, 3), false},
               {"vx_km_s", fixed(v.velocityAUPerDay.x * kms, 6), false},
               {"vy_km_s", fixed(v.velocityAUPerDay.y * kms, 6), false},
               {"vz_km_s", fixed(v.velocityAUPerDay.z * kms, 6), false}});
  }
}

// Jupiter's and the moons' apparent places, and the moons' X and Y.
void addPlaces(Table& table, const modern::ModernTheory& modern,
               const std::optional<observer::Site>& site, theory::Instant t,
               const std::string& when) {
  // Two sources feed the rows: the apparent places take the site into account, while the
  // configuration, with the offsets in radii and the state, is computed without it.
  const observer::ApparentPlaces places = observer::apparentPlaces(modern, site, t);
  const theory::Configuration c = modern.at(t);
  // Jupiter's row carries the moons' fields too, left empty, because the heading is taken from
  // this first row.
  table.add({{"time", when, true},
             {"body", kBodies[0], true},
             {"ra_deg", fixed(places.jupiterRaRadians * ERFA_DR2D, 7), false},
             {"dec_deg", fixed(places.jupiterDecRadians * ERFA_DR2D, 7), false},
             {"x_arcsec", "", false},
             {"y_arcsec", "", false},
             {"x_radii", "", false},
             {"y_radii", "", false},
             {"state", "", true},
             {"diameter_arcsec", fixed(places.jupiterDiameterArcsec, 3), false},
             {"pole_angle_deg", fixed(places.poleAngleRadians * ERFA_DR2D, 3), false}});
  for (int moon = 1; moon <= 4; ++moon) {
    const auto m = static_cast<std::size_t>(moon);
    const observer::ApparentPlaces::Moon& p = places.moon[m];
    const theory::MoonConfiguration& mc = c.moon[m];
    table.add({{"time", when, true},
               {"body", kBodies[moon], true},
               {"ra_deg", fixed(p.raRadians * ERFA_DR2D, 7), false},
               {"dec_deg", fixed(p.decRadians * ERFA_DR2D, 7), false},
               {"x_arcsec", fixed(p.xArcsec, 4), false},
               {"y_arcsec", fixed(p.yArcsec, 4), false},
               {"x_radii", fixed(mc.X, 4), false},
               {"y_radii", fixed(mc.Y, 4), false},
               {"state", stateWords(mc.state), true},
               {"diameter_arcsec", "", false},
               {"pole_angle_deg", "", false}});
  }
}

int runPositions(const Options& o, const CLI::App& app) {
  const civil::Zone zone = zoneOption(o.tz);
  const bool utc = o.timescale == "utc";
  // Tested by count(), since the default zone "UTC" would otherwise look like a choice.
  if (!utc && app.count("--tz"))
    throw BadInput{"--tz: times in " + o.timescale + " have no zone; --tz goes with utc"};
  Grid grid = gridOf(o);
  std::optional<observer::Site> site;
  if (app.count("--site")) site = siteOption(o.site);
  // Readings of TT or TDB are parsed as if they were UTC, which keeps them unshifted on the grid.
  spanOf(o, app, utc, utc ? zone : zoneOption("UTC"), grid);
  const almanac::MadeTheory made = theoryOption(o.theory);
  // Null for a theory without this geometry. The pointer comes from made, which stays in scope
  // until the last row.
  const modern::ModernTheory* modern = made.geometry;
  if (!modern)
    throw BadInput{"--theory: positions need the modern theory (modern or l1.2), not " + o.theory};
  // Turns a grid second into the UTC instant the theory takes. The difference TT minus UT depends
  // on the instant sought, so it is found by repeated substitution.
  const auto utcOf = [&](std::int64_t seconds) {
    theory::Instant t = civil::instantOf(seconds);
    if (utc) return t;
    theory::Instant u = t;
    // Each pass starts again from t and only takes the difference at the latest u. Were the
    // difference 69 s, the first pass would land 69 s earlier and the others would merely refine
    // that; subtracting from u instead would add up three differences.
    for (int i = 0; i < 3; ++i) u.dayCount = t.dayCount - calendar::ttMinusUtSeconds(u) / 86400;
    return u;
  };
  // Both ends are tested, even an end that --days leaves out of the table.
  if (const auto outside = almanac::outsideRange(*made.theory, utcOf(grid.from), utcOf(grid.until)))
    throw BadInput{*outside};
  Output output(o.output);
  Table table(o.format, output.stream());
  const char* suffix = o.timescale == "tt" ? " TT" : " TDB";
  // Whole seconds are added, so no rounding builds up over a long table. Over one day at 6h, --to
  // gives five rows, 0h to 24h, and --days 1 gives four.
  for (std::int64_t s = grid.from; grid.includesEnd ? s <= grid.until : s < grid.until;
       s += grid.step) {
    const theory::Instant t = utcOf(s);
    std::string when;
    if (!utc) {
      // The reading is formatted as UTC, then its final character, the UTC mark, gives way to the
      // scale's name.
      when = civil::isoUtc(s);
      when.pop_back();
      when += suffix;
    } else {
      // The offset is looked up for each row, so a table that crosses a clock change shows both
      // offsets.
      when = app.count("--tz") ? civil::isoLocal(s, zone.offsetAt(s)) : civil::isoUtc(s);
    }
    if (o.vectors) {
      // Readings of TT or TDB are the Julian day itself; from UTC, TT
      // (TDB differs by under 2 ms).
      addVectors(table, *modern, when,
                 utc ? calendar::julianDayTT(t) : theory::julianDayUT(civil::instantOf(s)));
    } else {
      addPlaces(table, *modern, site, t, when);
    }
  }
  // The table must be closed before the output is, as output.finish() gives the exit status.
  table.finish();
  return output.finish();
}

}  // namespace

void addPositionsCommand(CLI::App& app, Action& action) {
  CLI::App* sub = addCommand(app, "positions", "where the moons stand, as JPL Horizons gives it",
                             kSynopsis, kFooter);
  // Shared, because CLI11 writes into these strings while parsing and the action reads them later,
  // after this function has returned.
  auto o = std::make_shared<Options>();
  addValue(*sub, "--from", o->from, "WHEN",
           whenHelp("the first instant (default: now), in --timescale"));
  CLI::Option* to = addValue(*sub, "--to", o->to, "WHEN", "the last instant (included)");
  CLI::Option* days =
      addValue(*sub, "--days", o->days, "N", "length of the span in days (default 1)");
  // Works both ways in CLI11, so spanOf never meets the two together.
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
  // The callback holds action by reference, so action must live until parsing is over. The stored
  // action copies o and sub; sub belongs to app, which must therefore outlive the action's run.
  sub->callback([&action, o, sub]() {
    action = [o, sub]() { return runCommand(kCommand, [&] { return runPositions(*o, *sub); }); };
  });
}

}  // namespace galilean::cli
