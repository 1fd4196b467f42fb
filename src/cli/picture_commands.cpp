#include "cli/picture_commands.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

#include "charts/charts.h"
#include "civil/civil_time.h"
#include "cli/theory_choice.h"
#include "cli/whole_file.h"

namespace galilean::cli {

namespace {

constexpr const char* kChartSynopsis =
    "usage: galilean chart [--from WHEN] [--days N] [--tz ZONE]\n"
    "                      [--orientation sky|inverted|mirrored] [--theory modern|l1.2|classic]\n"
    "                      [--output FILE.svg|.pdf|.png] [--format svg|pdf|png] [--width PX]\n"
    "                      [--paper a4|letter]\n"
    "\n"
    "The month's chart of Jupiter's four Galilean satellites: each moon's distance\n"
    "east or west of the planet as a wavy line, time running down the page, a line\n"
    "at each day's 0h in the zone.";

constexpr const char* kViewSynopsis =
    "usage: galilean view [--at WHEN] [--tz ZONE] [--orientation sky|inverted|mirrored]\n"
    "                     [--theory modern|l1.2|classic] [--output FILE.svg|.pdf|.png]\n"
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
  std::string when, days, tz = "UTC", orientation = "sky", theory = kDefaultTheory;
  std::string output, format, width, paper = "a4";
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A whole number in decimal digits within [low, high], as --days and --width take it.
std::optional<int> parseCount(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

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

charts::Orientation orientationNamed(const std::string& name) {
  if (name == "inverted") return charts::Orientation::kInverted;
  if (name == "mirrored") return charts::Orientation::kMirrored;
  return charts::Orientation::kSky;
}

// The common part of both commands once the picture is asked for: the output
// chosen, checked and written whole (standard output only once the picture is
// complete, so that a failure sends nothing).
struct Output {
  std::string path;  // "-" for standard output
  charts::Format format;
};

Output outputOf(const PictureOptions& o, const std::string& defaultStem) {
  if (o.output.empty()) {
    const charts::Format format = o.format.empty() ? charts::Format::kPng : *formatNamed(o.format);
    return {defaultStem + "." + extensionOf(format), format};
  }
  return {o.output, formatOf(o.output, o.format)};
}

// The picture is drawn into memory first (a few megabytes at most), so that
// nothing reaches the output unless it is complete and a failed write is
// reported with the system's reason.
template <typename Render>
int writePicture(const Output& output, const char* command, Render render) {
  try {
    std::ostringstream picture;
    std::optional<WholeFile> file;
    if (output.path != "-") file.emplace(output.path);
    render(picture);
    if (!file) {
      std::cout << picture.view();
      if (!std::cout.flush()) {
        std::cerr << "galilean: cannot write the standard output\n";
        return console::kExitFailure;
      }
      return console::kExitDone;
    }
    file->stream() << picture.view();
    if (std::string error; !file->commit(error)) {
      std::cerr << "galilean: " << error << '\n';
      return console::kExitFailure;
    }
    return console::kExitDone;
  } catch (const BadInput& bad) {
    return usageError(command, bad.message);
  } catch (const charts::InvalidInput& bad) {
    return usageError(command, bad.what());
  } catch (const charts::OutputError& failure) {
    std::cerr << "galilean: " << failure.what() << '\n';
    return console::kExitFailure;
  }
}

civil::Zone zoneOf(const PictureOptions& o) {
  std::string error;
  const auto zone = civil::Zone::named(o.tz, error);
  if (!zone) throw BadInput{"--tz: " + error};
  return *zone;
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
  std::unique_ptr<theory::Theory> theory = makeTheory(o.theory);
  if (const std::string outside = spanOutsideRange(*theory, from, until, what); !outside.empty()) {
    throw BadInput{outside};
  }
  return theory;
}

// "14:05 CET", with the seconds when there are some.
std::string clockText(const civil::DateTime& d, const std::string& abbreviation) {
  char buffer[16];
  if (d.second != 0) {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", d.hour, d.minute, d.second);
  } else {
    std::snprintf(buffer, sizeof buffer, "%02d:%02d", d.hour, d.minute);
  }
  return buffer + (" " + abbreviation);
}

std::string zoneSuffix(const civil::Zone& zone) {
  return zone.isUtc() ? std::string() : " (" + zone.name() + ")";
}

// The local 0h of each day within [start, start + days], labelled "Mon 15",
// or "Feb 1" on a month's first day.  Local days are counted in local time,
// so a day with a change of the clocks is still one mark at its 0h.
std::vector<charts::DayMark> dayMarksOf(std::int64_t startUtc, int days, const civil::Zone& zone) {
  const std::int64_t endUtc = startUtc + std::int64_t{days} * kSecondsPerDay;
  const civil::DateTime startLocal = civil::dateTimeOf(startUtc + zone.offsetAt(startUtc).seconds);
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

int runChart(const PictureOptions& o) {
  constexpr const char* kCommand = "galilean chart";
  try {
    const civil::Zone zone = zoneOf(o);
    std::string error;
    std::int64_t startUtc = 0;
    bool wholeMonth = false;
    if (!o.when.empty()) {
      const auto from = civil::parseWhen(o.when, zone, error);
      if (!from) throw BadInput{"--from: " + error};
      startUtc = civil::secondsOf(*from);
    } else {
      const std::int64_t now = civil::secondsNow();
      const civil::DateTime today = civil::dateTimeOf(now + zone.offsetAt(now).seconds);
      startUtc = zone.utcOfLocal(*civil::secondsAtDate(today.year, today.month, 1));
      wholeMonth = true;
    }
    const civil::Offset startOffset = zone.offsetAt(startUtc);
    const civil::DateTime startLocal = civil::dateTimeOf(startUtc + startOffset.seconds);
    // The month's length in the program's calendar (1582 October has 21 days).
    const std::int64_t monthStart = *civil::secondsAtDate(startLocal.year, startLocal.month, 1);
    const std::int64_t nextMonth =
        startLocal.month == 12 ? *civil::secondsAtDate(startLocal.year + 1, 1, 1)
                               : *civil::secondsAtDate(startLocal.year, startLocal.month + 1, 1);
    int days = static_cast<int>((nextMonth - monthStart) / kSecondsPerDay);
    if (!o.days.empty()) {
      const auto given = parseCount(o.days, 1, charts::kMaxChartDays);
      if (!given) {
        throw BadInput{"--days: '" + o.days + "' is not a whole number of days from 1 to " +
                       std::to_string(charts::kMaxChartDays)};
      }
      wholeMonth = wholeMonth || (startUtc + startOffset.seconds == monthStart && *given == days);
      days = *given;
    } else if (startUtc + startOffset.seconds == monthStart) {
      wholeMonth = true;
    }

    charts::ChartRequest request;
    request.start = civil::instantOf(startUtc);
    request.days = days;
    request.dayMarks = dayMarksOf(startUtc, days, zone);
    request.orientation = orientationNamed(o.orientation);
    request.widthPixels = widthOf(o, request.widthPixels);
    request.paper = o.paper == "letter" ? charts::Paper::kLetter : charts::Paper::kA4;
    const std::string month =
        std::string(kMonthNames[startLocal.month - 1]) + " " + std::to_string(startLocal.year);
    request.title = wholeMonth ? "Jupiter's Galilean moons, " + month + " (" + zone.name() + ")"
                               : "Jupiter's Galilean moons from " + civil::isoDate(startLocal) +
                                     " " + clockText(startLocal, startOffset.abbreviation) + ", " +
                                     std::to_string(days) + " days" + zoneSuffix(zone);
    char stem[32];
    std::snprintf(stem, sizeof stem, "chart-%04d-%02d", startLocal.year, startLocal.month);
    const Output output = outputOf(o, stem);
    request.format = output.format;
    const auto theory = theoryCovering(
        o, request.start, civil::instantOf(startUtc + std::int64_t{days} * kSecondsPerDay),
        "the chart's span");
    return writePicture(output, kCommand,
                        [&](std::ostream& out) { charts::renderChart(*theory, request, out); });
  } catch (const BadInput& bad) {
    return usageError(kCommand, bad.message);
  }
}

int runView(const PictureOptions& o) {
  constexpr const char* kCommand = "galilean view";
  try {
    const civil::Zone zone = zoneOf(o);
    std::int64_t atUtc = civil::secondsNow();
    if (!o.when.empty()) {
      std::string error;
      const auto at = civil::parseWhen(o.when, zone, error);
      if (!at) throw BadInput{"--at: " + error};
      atUtc = civil::secondsOf(*at);
    }
    charts::ViewRequest request;
    request.instant = civil::instantOf(atUtc);
    request.orientation = orientationNamed(o.orientation);
    request.width = widthOf(o, request.width);
    const civil::Offset offset = zone.offsetAt(atUtc);
    const civil::DateTime local = civil::dateTimeOf(atUtc + offset.seconds);
    request.caption =
        civil::isoDate(local) + " " + clockText(local, offset.abbreviation) + zoneSuffix(zone);
    const Output output = outputOf(o, "view");
    request.format = output.format;
    const auto theory = theoryCovering(o, request.instant, request.instant, "the instant");
    request.jupiterRadiusArcsec =
        charts::apparentEquatorialRadiusArcsec(jupiterDistanceAu(*theory, request.instant));
    return writePicture(output, kCommand,
                        [&](std::ostream& out) { charts::renderView(*theory, request, out); });
  } catch (const BadInput& bad) {
    return usageError(kCommand, bad.message);
  }
}

// The options both commands share, after the one that says when.
void addCommonOptions(CLI::App& sub, PictureOptions& o, const char* outputDefault,
                      const char* widthText) {
  auto value = [&sub](const char* name, std::string& target, const char* argument,
                      const char* description) {
    return sub.add_option(name, target, description)->type_name(argument);
  };
  value("--tz", o.tz, "ZONE",
        "time zone of the dates shown and of WHEN without an offset: a name of the tz "
        "database, e.g. Europe/Paris, or UTC (default)");
  value("--orientation", o.orientation, "NAME",
        "sky (default: north up, east left), inverted (south up, west left) or mirrored (north "
        "up, west left)")
      ->check(CLI::IsMember({"sky", "inverted", "mirrored"}).name("NAME"));
  value("--theory", o.theory, "NAME",
        kTheoryHelp)
      ->check(CLI::IsMember(kTheoryNames).name("NAME"));
  value("--output", o.output, "FILE", outputDefault);
  value("--format", o.format, "FORMAT",
        "svg, pdf or png: the format when the file's name does not say it, and for - (standard "
        "output)")
      ->check(CLI::IsMember({"svg", "pdf", "png"}).name("FORMAT"));
  value("--width", o.width, "PX", widthText);
}

void prepare(CLI::App& sub, const char* synopsis) {
  setManners(sub, synopsis, kFooter);
  sub.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace

void addChartCommand(CLI::App& app, Action& action) {
  CLI::App* sub = app.add_subcommand("chart", "the month's chart of the moons, as SVG, PDF or PNG");
  prepare(*sub, kChartSynopsis);
  auto o = std::make_shared<PictureOptions>();
  sub->add_option("--from", o->when,
                  "start of the chart (default: the first day of the current month, 0h in "
                  "--tz); WHEN is an ISO 8601 date or date-time: 2027-01-05, "
                  "2027-01-05T21:30[:SS], with Z or an offset (+01:00); without one, in --tz. "
                  "Dates before 1582-10-15 are of the Julian calendar")
      ->type_name("WHEN");
  sub->add_option("--days", o->days,
                  "length of the chart in days, 1 to 62 (default: the number of days of the "
                  "month it starts in)")
      ->type_name("N");
  addCommonOptions(*sub, *o,
                   "the picture's file, its format by its extension (.svg, .pdf, .png); - is "
                   "standard output, with --format (default chart-YYYY-MM.png, or the --format's "
                   "extension, in the working folder, YYYY-MM the chart's first month)",
                   "width of a PNG in pixels, 200 to 5000 (default 1240: A4 at 150 dots per "
                   "inch); SVG and PDF are a page of --paper");
  sub->add_option("--paper", o->paper, "the page: a4 (default) or letter")
      ->type_name("NAME")
      ->check(CLI::IsMember({"a4", "letter"}).name("NAME"));
  sub->callback([&action, o]() { action = [o]() { return runChart(*o); }; });
}

void addViewCommand(CLI::App& app, Action& action) {
  CLI::App* sub =
      app.add_subcommand("view", "the planet and its moons at one instant, as SVG, PDF or PNG");
  prepare(*sub, kViewSynopsis);
  auto o = std::make_shared<PictureOptions>();
  sub->add_option("--at", o->when,
                  "the instant (default: now); WHEN is an ISO 8601 date or date-time: "
                  "2027-01-05T21:30[:SS], with Z or an offset (+01:00); without one, in --tz. "
                  "Dates before 1582-10-15 are of the Julian calendar")
      ->type_name("WHEN");
  addCommonOptions(*sub, *o,
                   "the picture's file, its format by its extension (.svg, .pdf, .png); - is "
                   "standard output, with --format (default view.png, or the --format's "
                   "extension, in the working folder)",
                   "width in pixels for a PNG, in points for SVG and PDF, 200 to 5000 (default "
                   "1200); the height is 0.4 of it");
  sub->callback([&action, o]() { action = [o]() { return runView(*o); }; });
}

}  // namespace galilean::cli
