#include "cli/picture_commands.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "charts/charts.h"
#include "civil/civil_time.h"
#include "cli/ahead.h"
#include "cli/kit.h"
#include "cli/modules.h"
#include "cli/observer_options.h"
#include "modern/modern_theory.h"
#include "observer/night.h"
#include "observer/red_spot.h"

namespace galilean::cli {

namespace {

constexpr const char* kChartSynopsis =
    "usage: galilean chart [--from WHEN] [--days N] [--tz ZONE]\n"
    "                      [--orientation sky|inverted|mirrored] [--theory {theories}]\n"
    "                      [--output FILE.svg|.pdf|.png] [--format svg|pdf|png] [--width PX]\n"
    "                      [--paper a4|letter]\n"
    "\n"
    "The month's chart of Jupiter's four Galilean satellites: each moon's distance\n"
    "east or west of the planet as a wavy line, time running down the page, a line\n"
    "at each day's 0h in the zone.";

constexpr const char* kViewSynopsis =
    "usage: galilean view [--at WHEN] [--zoom wide|disk] [--tz ZONE]\n"
    "                     [--orientation sky|inverted|mirrored]\n"
    "                     [--theory {theories}] [--output FILE.svg|.pdf|.png]\n"
    "                     [--format svg|pdf|png] [--width PX]\n"
    "\n"
    "Jupiter and its four Galilean satellites at one instant, oriented as the\n"
    "instrument shows them, with the shadows on the disk and a scale in arcseconds.";

constexpr const char* kFooter =
    "Orientations: sky is north up, east left (the naked eye); inverted is south up,\n"
    "west left (a telescope without a diagonal); mirrored is north up, west left\n"
    "(a telescope with a star diagonal).\n"
    "\n"
    "Exit status: 0 done; 1 the picture could not be written to the end;\n"
    "2 a bad command line (the instant beyond the theory's range included).";

constexpr const char* kMonthNames[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int kSecondsPerDay = 86400;

struct PictureOptions {
  std::string when, days, tz, orientation, theory{almanac::defaultTheoryName()};
  std::string output, format, width, paper = "a4", zoom = "wide";
  bool whenGiven = false, outputGiven = false;  // an empty value is refused, not the default
};

std::optional<charts::Format> formatNamed(const std::string& name) {
  if (name == "svg") return charts::Format::kSvg;
  if (name == "pdf") return charts::Format::kPdf;
  if (name == "png") return charts::Format::kPng;
  return std::nullopt;
}

// The picture's format: --format when given, else the output's extension.
charts::Format formatOf(const std::string& output, const std::string& given) {
  const std::optional<charts::Format> named = formatNamed(given);
  if (output == "-") {
    if (!named) throw BadInput{"--output -: standard output needs --format svg, pdf or png"};
    return *named;
  }
  std::string extension = lower(std::filesystem::path(output).extension().string());
  if (!extension.empty()) extension.erase(0, 1);
  const std::optional<charts::Format> byName = formatNamed(extension);
  if (named && byName && *named != *byName) {
    throw BadInput{"--format " + given + " does not match the name '" + output + "'"};
  }
  if (named) return *named;
  if (!byName) {
    throw BadInput{"--output: cannot tell the format of '" + output +
                   "' from its name: end it in .svg, .pdf or .png, or give --format"};
  }
  return *byName;
}

const char* extensionOf(charts::Format format) {
  switch (format) {
    case charts::Format::kSvg:
      return "svg";
    case charts::Format::kPdf:
      return "pdf";
    case charts::Format::kPng:
      return "png";
  }
  return "png";
}

// The option, else the setting, else north up as the eye sees it.
charts::Orientation orientationNamed(const std::string& given) {
  const std::string name = given.empty() ? settingOr("orientation", "sky") : given;
  if (name == "inverted") return charts::Orientation::kInverted;
  if (name == "mirrored") return charts::Orientation::kMirrored;
  return charts::Orientation::kSky;
}

// The common part of both commands once the picture is asked for: the output
// chosen, checked and written whole (standard output only once the picture is
// complete, so that a failure sends nothing).
struct PictureFile {
  std::string path;  // "-" for standard output
  charts::Format format;
};

PictureFile pictureFileOf(const PictureOptions& o, const std::string& defaultStem) {
  if (o.outputGiven && o.output.empty()) throw BadInput{"--output needs a path"};
  if (!o.outputGiven) {
    const charts::Format format = o.format.empty() ? charts::Format::kPng : *formatNamed(o.format);
    return {defaultStem + "." + extensionOf(format), format};
  }
  return {o.output, formatOf(o.output, o.format)};
}

// The picture writer, opened once the command line is checked; null with
// its message on standard error when it is missing, as for a front end.
const pictures::PicturesModule* picturesModule() {
  std::string error;
  const pictures::PicturesModule* module = loadPicturesModule(error);
  if (module == nullptr) std::cerr << "galilean: " << error << '\n';
  return module;
}

// The picture is drawn into memory first (a few megabytes at most), so that
// nothing reaches the output unless it is complete and a failed write is
// reported with the system's reason.
template <typename Render>
int writePicture(const PictureFile& file, Render render) {
  try {
    std::ostringstream picture;
    Output out(file.path);
    render(picture);
    out.stream() << picture.view();
    const int status = out.finish();
    if (status == kExitDone && file.path != "-")
      std::cerr << "galilean: wrote " << file.path << '\n';
    return status;
  } catch (const charts::InvalidInput& bad) {
    throw BadInput{bad.what()};
  } catch (const charts::OutputError& failure) {
    std::cerr << "galilean: " << failure.what() << '\n';
    return kExitFailure;
  }
}

int widthOf(const PictureOptions& o, int byDefault) {
  if (o.width.empty()) return byDefault;
  const auto width = parseCount(o.width, charts::kMinWidthPixels, charts::kMaxWidthPixels);
  if (!width) {
    throw BadInput{"--width: '" + o.width + "' is not a width in pixels from " +
                   std::to_string(charts::kMinWidthPixels) + " to " +
                   std::to_string(charts::kMaxWidthPixels)};
  }
  return *width;
}

std::unique_ptr<theory::Theory> theoryCovering(const PictureOptions& o, theory::Instant from,
                                               theory::Instant until, const std::string& what) {
  almanac::MadeTheory made = theoryOption(o.theory);
  if (const auto outside = almanac::outsideRange(*made.theory, from, until, what))
    throw BadInput{*outside};
  return std::move(made.theory);
}

// "14:05 CET", with the seconds when there are some.
std::string clockText(const civil::DateTime& d, const std::string& abbreviation) {
  return civil::clockTime(d, d.second != 0) + " " + abbreviation;
}

std::string zoneSuffix(const civil::Zone& zone) {
  return zone.isUtc() ? std::string() : " (" + zone.name() + ")";
}

// The local 0h of each day within [start, start + days], labelled "Mon 15",
// or "Feb 1" on a month's first day.  Local days are counted in local time,
// so a day with a change of the clocks is still one mark at its 0h.
std::vector<charts::DayMark> dayMarksOf(std::int64_t startUtc, int days, const civil::Zone& zone) {
  const std::int64_t endUtc = startUtc + std::int64_t{days} * kSecondsPerDay;
  const civil::DateTime startLocal = civil::localTime(startUtc, zone).date;
  std::int64_t localMidnight =
      *civil::secondsAtDate(startLocal.year, startLocal.month, startLocal.day);
  std::vector<charts::DayMark> marks;
  // A change of the clocks moves a 0h by at most a day.
  for (; zone.utcOfLocal(localMidnight) <= endUtc; localMidnight += kSecondsPerDay) {
    const std::int64_t utc = zone.utcOfLocal(localMidnight);
    if (utc < startUtc) continue;
    const civil::DateTime d = civil::dateTimeOf(localMidnight);
    const std::string label = d.day == 1
                                  ? std::string(kMonthNames[d.month - 1], 3) + " 1"
                                  : std::string(kWeekdays[d.weekday]) + " " + std::to_string(d.day);
    marks.push_back({civil::instantOf(utc), label});
  }
  return marks;
}

// Where a chart starts and how many days it shows: --from (default the
// current month's first day, 0h local) and --days (default to the end of
// the month it starts in).
struct ChartSpan {
  std::int64_t startUtc = 0;
  int days = 0;
  bool wholeMonth = false;  // from a month's 0h local, for the days of that month
  civil::LocalTime start;
};

ChartSpan chartSpanOf(const PictureOptions& o, const civil::Zone& zone) {
  ChartSpan span;
  if (o.whenGiven) {
    span.startUtc = civil::secondsOf(whenOption("--from", o.when, zone));
  } else {
    const civil::DateTime today = civil::localTime(civil::secondsNow(), zone).date;
    span.startUtc = zone.utcOfLocal(*civil::secondsAtDate(today.year, today.month, 1));
    span.wholeMonth = true;
  }
  span.start = civil::localTime(span.startUtc, zone);
  const civil::DateTime& local = span.start.date;
  // The month's length in the program's calendar (1582 October has 21 days).
  const std::int64_t monthStart = *civil::secondsAtDate(local.year, local.month, 1);
  const std::int64_t nextMonth = local.month == 12
                                     ? *civil::secondsAtDate(local.year + 1, 1, 1)
                                     : *civil::secondsAtDate(local.year, local.month + 1, 1);
  span.days = static_cast<int>((nextMonth - monthStart) / kSecondsPerDay);
  const bool fromMonthStart = span.startUtc + span.start.offset.seconds == monthStart;
  if (!o.days.empty()) {
    const auto given = parseCount(o.days, 1, charts::kMaxChartDays);
    if (!given) {
      throw BadInput{"--days: '" + o.days + "' is not a whole number of days from 1 to " +
                     std::to_string(charts::kMaxChartDays)};
    }
    span.wholeMonth = span.wholeMonth || (fromMonthStart && *given == span.days);
    span.days = *given;
  } else if (fromMonthStart) {
    span.wholeMonth = true;
  }
  return span;
}

std::string chartTitle(const ChartSpan& span, const civil::Zone& zone) {
  const civil::DateTime& local = span.start.date;
  const std::string month =
      std::string(kMonthNames[local.month - 1]) + " " + std::to_string(local.year);
  if (span.wholeMonth) return "Jupiter's Galilean moons, " + month + " (" + zone.name() + ")";
  return "Jupiter's Galilean moons from " + civil::isoDate(local) + " " +
         clockText(local, span.start.offset.abbreviation) + ", " + std::to_string(span.days) +
         (span.days == 1 ? " day" : " days") + zoneSuffix(zone);
}

// Under three days, a line every hour (two for two days) in the zone.
std::vector<charts::DayMark> hourMarksOf(std::int64_t startUtc, int days, const civil::Zone& zone) {
  std::vector<charts::DayMark> marks;
  if (days >= 3) return marks;
  const int step = days == 1 ? 1 : 2;
  const std::int64_t endUtc = startUtc + std::int64_t{days} * kSecondsPerDay;
  const std::int64_t local = startUtc + civil::localTime(startUtc, zone).offset.seconds;
  for (std::int64_t hour = (local / 3600 + 1) * 3600; zone.utcOfLocal(hour) < endUtc;
       hour += 3600) {
    const civil::DateTime d = civil::dateTimeOf(hour);
    if (d.hour == 0 || d.hour % step != 0) continue;
    char label[8];
    std::snprintf(label, sizeof label, "%02dh", d.hour);
    marks.push_back({civil::instantOf(zone.utcOfLocal(hour)), label});
  }
  return marks;
}

// With a site among the settings: its dark hours (the Sun at most the
// setting max-sun-altitude, else -6 degrees) and Jupiter's rising and setting.
void siteMarks(charts::ChartRequest& request, std::int64_t endUtc, const civil::Zone& zone) {
  const std::string site = settingOr("site", "");
  if (site.empty()) return;
  const observer::Site place = siteOption(site, "site");
  const double maxSun = *parseNumber(settingOr("max-sun-altitude", "-6"));
  observer::SkyAtSite observed(place), geometric(place, observer::Refraction::None);
  const theory::Instant from = request.start, to = civil::instantOf(endUtc);
  constexpr double kStep = 10.0 / 1440;
  const auto a0 = observed.at(from);
  std::optional<theory::Instant> open;
  if (a0 && a0->sunDegrees <= maxSun) open = from;
  const auto dark = [&](theory::Instant t) {
    const auto a = observed.at(t);
    return a ? maxSun - a->sunDegrees : -1.0;
  };
  for (const observer::Crossing& c : observer::crossings(dark, from, to, kStep)) {
    if (c.rising) {
      open = c.instant;
    } else if (open) {
      request.darkSpans.push_back({*open, c.instant});
      open.reset();
    }
  }
  if (open) request.darkSpans.push_back({*open, to});
  const auto above = [&](theory::Instant t) {
    const auto a = geometric.at(t);
    return a ? a->jupiterDegrees + observer::kHorizonRefractionDegrees : -1.0;
  };
  for (const observer::Crossing& c : observer::crossings(above, from, to, kStep)) {
    const civil::DateTime d = civil::localTime(civil::secondsOf(c.instant), zone).date;
    request.jupiterMarks.push_back(
        {c.instant,
         std::string("Jupiter ") + (c.rising ? "rises " : "sets ") + civil::clockTime(d, false)});
  }
}

int runChart(const PictureOptions& o) {
  const civil::Zone zone = zoneFor(o.tz);
  const ChartSpan span = chartSpanOf(o, zone);
  charts::ChartRequest request;
  request.start = civil::instantOf(span.startUtc);
  request.days = span.days;
  request.dayMarks = dayMarksOf(span.startUtc, span.days, zone);
  request.orientation = orientationNamed(o.orientation);
  request.widthPixels = widthOf(o, request.widthPixels);
  request.paper = o.paper == "letter" ? charts::Paper::kLetter : charts::Paper::kA4;
  request.title = chartTitle(span, zone);
  request.hourMarks = hourMarksOf(span.startUtc, span.days, zone);
  siteMarks(request, span.startUtc + std::int64_t{span.days} * kSecondsPerDay, zone);
  char stem[32];
  std::snprintf(stem, sizeof stem, "chart-%04d-%02d", span.start.date.year, span.start.date.month);
  const PictureFile file = pictureFileOf(o, stem);
  request.format = file.format;
  const auto theory = theoryCovering(
      o, request.start, civil::instantOf(span.startUtc + std::int64_t{span.days} * kSecondsPerDay),
      "the chart's span");
  const pictures::PicturesModule* pictures = picturesModule();
  if (pictures == nullptr) return kExitBadCommandLine;
  return writePicture(file,
                      [&](std::ostream& out) { pictures->renderChart(*theory, request, out); });
}

// The instant of a view when no zone changes it: now, or a date and time
// with its own offset.
std::optional<std::int64_t> instantWithoutZone(const PictureOptions& o) {
  if (!o.whenGiven || o.when == "now") return civil::secondsNow();
  if (const auto t = civil::parseWhenWithOffset(o.when)) return civil::secondsOf(*t);
  return std::nullopt;
}

// North is the sky's: the planet turned by its pole's position angle (the
// geometry of the Earth and Jupiter, whichever theory gives the moons).
std::optional<double> poleAngleAt(theory::Instant t) {
  if (const modern::ModernTheory modern; modern.covers(t))
    return observer::jupiterFace(modern, t).poleAngleDegrees;
  return std::nullopt;
}

int runView(const PictureOptions& o) {
  // The zone is looked up on a thread of its own (date's list of every zone
  // is hundreds of files) while this one works out the planet's geometry at
  // the instant, when no zone changes the instant, and opens the picture
  // writer.  The settings are read first, as the zone reads them; each error
  // is said where it was: the zone's first, a missing picture writer's once
  // the command line is checked.
  if (o.tz.empty()) settingOr("tz", "");
  std::optional<civil::Zone> zoneFound;
  std::exception_ptr zoneFailure;
  Ahead zoneAhead([&] {
    try {
      zoneFound = zoneFor(o.tz);
    } catch (...) {
      zoneFailure = std::current_exception();
    }
  });
  std::optional<std::int64_t> atUtc = instantWithoutZone(o);
  std::optional<double> poleAngle;
  if (atUtc) poleAngle = poleAngleAt(civil::instantOf(*atUtc));
  std::string error;  // said by picturesModule() below
  loadPicturesModule(error);
  zoneAhead.join();
  if (zoneFailure) std::rethrow_exception(zoneFailure);
  const civil::Zone& zone = *zoneFound;
  if (!atUtc) {
    atUtc = civil::secondsOf(whenOption("--at", o.when, zone));
    poleAngle = poleAngleAt(civil::instantOf(*atUtc));
  }
  charts::ViewRequest request;
  request.instant = civil::instantOf(*atUtc);
  request.orientation = orientationNamed(o.orientation);
  request.width = widthOf(o, request.width);
  request.zoomDisk = o.zoom == "disk";
  const civil::LocalTime local = civil::localTime(*atUtc, zone);
  request.caption = civil::isoDate(local.date) + " " +
                    clockText(local.date, local.offset.abbreviation) + zoneSuffix(zone);
  const PictureFile file = pictureFileOf(o, "view");
  request.format = file.format;
  const auto theory = theoryCovering(o, request.instant, request.instant, "the instant");
  request.poleAngleDegrees = poleAngle;
  if (const std::string site = settingOr("site", ""); !site.empty()) {
    if (siteOption(site, "site").latitudeDegrees < 0 &&
        request.orientation == charts::Orientation::kSky)
      request.note = "From the southern hemisphere the naked eye sees it south up, east right";
  }
  const pictures::PicturesModule* pictures = picturesModule();
  if (pictures == nullptr) return kExitBadCommandLine;
  request.jupiterRadiusArcsec =
      pictures->apparentEquatorialRadiusArcsec(theory->jupiterDistanceAU(request.instant));
  return writePicture(file,
                      [&](std::ostream& out) { pictures->renderView(*theory, request, out); });
}

// The options both commands share, after the one that says when.
void addCommonOptions(CLI::App& sub, PictureOptions& o, const std::string& outputDefault,
                      const std::string& widthText) {
  addZoneOption(sub, o.tz, "the dates shown");
  addValue(sub, "--orientation", o.orientation, "NAME",
           "sky (default, or the setting orientation: north up, east left), inverted (south up, "
           "west left) or mirrored (north "
           "up, west left)")
      ->check(CLI::IsMember({"sky", "inverted", "mirrored"}).name("NAME"));
  addTheoryOption(sub, o.theory);
  addValue(sub, "--output", o.output, "FILE", outputDefault);
  addFormatOption(sub, o.format, {"svg", "pdf", "png"},
                  "svg, pdf or png: the format when the file's name does not say it, and for - "
                  "(standard output)");
  addValue(sub, "--width", o.width, "PX", widthText);
}

}  // namespace

void addChartCommand(CLI::App& app, Action& action) {
  CLI::App* sub = addCommand(app, "chart", "the month's chart of the moons, as SVG, PDF or PNG",
                             kChartSynopsis, kFooter);
  auto o = std::make_shared<PictureOptions>();
  addValue(*sub, "--from", o->when, "WHEN",
           whenHelp("start of the chart (default: the first day of the current month, 0h in "
                    "--tz)"));
  addValue(*sub, "--days", o->days, "N",
           "length of the chart in days, 1 to 62 (default: the number of days of the month it "
           "starts in)");
  addCommonOptions(*sub, *o,
                   "the picture's file, its format by its extension (.svg, .pdf, .png); - is "
                   "standard output, with --format (default chart-YYYY-MM.png, or the --format's "
                   "extension, in the working folder, YYYY-MM the chart's first month)",
                   "width of a PNG in pixels, 200 to 5000 (default 1240: A4 at 150 dots per "
                   "inch); SVG and PDF are a page of --paper");
  addValue(*sub, "--paper", o->paper, "NAME", "the page: a4 (default) or letter")
      ->check(CLI::IsMember({"a4", "letter"}).name("NAME"));
  sub->callback([&action, o, sub]() {
    o->whenGiven = sub->count("--from") > 0;
    o->outputGiven = sub->count("--output") > 0;
    action = [o]() { return runCommand("galilean chart", [&] { return runChart(*o); }); };
  });
}

void addViewCommand(CLI::App& app, Action& action) {
  CLI::App* sub =
      addCommand(app, "view", "the planet and its moons at one instant, as SVG, PDF or PNG",
                 kViewSynopsis, kFooter);
  auto o = std::make_shared<PictureOptions>();
  addValue(*sub, "--at", o->when, "WHEN", whenHelp("the instant (default: now)", false));
  addValue(*sub, "--zoom", o->zoom, "NAME",
           "wide (default: 60 radii across, the moons as enlarged marks) or disk (about ten radii "
           "across, the moons and their shadows to scale, for transits and shadows)")
      ->check(CLI::IsMember({"wide", "disk"}).name("NAME"));
  addCommonOptions(*sub, *o,
                   "the picture's file, its format by its extension (.svg, .pdf, .png); - is "
                   "standard output, with --format (default view.png, or the --format's "
                   "extension, in the working folder)",
                   "width in pixels for a PNG, in points for SVG and PDF, 200 to 5000 (default "
                   "1200); the height is 0.4 of it");
  sub->callback([&action, o, sub]() {
    o->whenGiven = sub->count("--at") > 0;
    o->outputGiven = sub->count("--output") > 0;
    action = [o]() { return runCommand("galilean view", [&] { return runView(*o); }); };
  });
}

}  // namespace galilean::cli
