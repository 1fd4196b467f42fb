/*
 * Turns the command line of the events subcommand into an almanac request, runs it and writes the
 * table. The options are kept as text until the action runs; then the observer and the theory are
 * settled first, because the default kinds, the zone and the site depend on them. The almanac
 * hands its entries to a report writer while a progress bar follows the time reached. Notes and
 * progress go to standard error, apart from the table. The parsing of moons and kinds is also
 * offered to other callers through selectionOf().
 */
#include "cli/events_command.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <vector>

#include "almanac/almanac.h"
#include "cli/kit.h"
#include "cli/observer_options.h"
#include "report/formats.h"

namespace galilean::cli {

namespace {

constexpr const char* kCommand = "galilean events";

constexpr const char* kSynopsis =
    "usage: galilean events [--from WHEN] [--to WHEN | --days N] [--moons LIST] [--kinds LIST]\n"
    "                       [--site LAT,LON[,HEIGHT_M]] [--min-altitude DEG]\n"
    "                       [--max-sun-altitude DEG] [--min-drop FRACTION] [--all] [--tz ZONE]\n"
    "                       [--format text|csv|json|ics] [--output FILE]\n"
    "                       [--theory {theories}] [--grs-longitude DEG]\n"
    "                       [--grs-epoch DATE] [--grs-drift DEG_PER_MONTH]\n"
    "\n"
    "The transits, shadow transits, occultations and eclipses of Jupiter's four\n"
    "Galilean satellites: every start and end of a phenomenon in the span.";

constexpr const char* kFooter =
    "Exit status: 0 done; 1 the output could not be written to the end;\n"
    "2 a bad command line (the span beyond the theory's range included).";

// The numbers stay text here, so that requestOf() and parseSpan() can quote what was typed when
// they refuse it.
struct Options {
  std::string from, to, moons, kinds, format = "text", output = "-";
  std::string days, minDrop = "0.02";
  ObserverOptions observer;
  bool all = false;
};

// A list of --moons or --kinds: blanks after the commas are the list's.
std::vector<std::string> itemsOf(const std::string& list) {
  std::vector<std::string> items = splitList(list);
  for (std::string& item : items) {
    const auto first = item.find_first_not_of(' ');
    const auto last = item.find_last_not_of(' ');
    // An item of blanks only becomes empty, which parseMoons() and parseKinds() then refuse as
    // unknown. " io" becomes "io"; tabs are not trimmed.
    item = first == std::string::npos ? "" : item.substr(first, last - first + 1);
  }
  return items;
}

// Indexed by satellite number, so entry 0 stays false. An empty list chooses all four; otherwise
// only those named: "1,Europa" gives entries 1 and 2, and naming one twice changes nothing.
std::array<bool, theory::kMoonCount + 1> parseMoons(const std::string& moons) {
  std::array<bool, theory::kMoonCount + 1> chosen{false, true, true, true, true};
  if (moons.empty()) return chosen;
  chosen.fill(false);
  // Row 0 holds null pointers and only keeps the index equal to the satellite's number. The loop
  // below must start at 1, since comparing a string with a null pointer is undefined.
  static const char* const names[][3] = {{},
                                         {"1", "io", "i"},
                                         {"2", "europa", "ii"},
                                         {"3", "ganymede", "iii"},
                                         {"4", "callisto", "iv"}};
  for (const std::string& item : itemsOf(moons)) {
    bool known = false;
    for (std::size_t m = 1; m <= theory::kMoonCount; ++m) {
      for (const char* name : names[m]) {
        if (lower(item) == name) chosen[m] = known = true;
      }
    }
    if (!known)
      throw BadInput{"--moons: unknown satellite '" + item +
                     "' (expected 1-4 or io, europa, ganymede, callisto)"};
  }
  return chosen;
}

// The kinds of the planet's phenomena into `request.selection`, the mutual
// ones into `request.mutualKinds`, the Red Spot's transits into
// `request.redSpot` (by default when the theory can give them).
void parseKinds(const std::string& kinds, const Observer& ob, bool byDefault,
                almanac::Request& request) {
  // With no list the planet's phenomena stay as the request already had them; only the extras are
  // switched on here.
  if (kinds.empty()) {
    // By default, with a theory that gives them, the Red Spot's transits and
    // the mutual events whose drop of the pair's light passes --min-drop: in
    // a season an observer sees them without knowing the word.
    if (byDefault) {
      request.redSpot = ob.spot;
      request.mutualKinds.occultations = request.mutualKinds.eclipses = true;
    }
    return;
  }
  // A list replaces the default choice of the planet's phenomena instead of adding to it, so these
  // are cleared before the names are read.
  request.selection.kinds.fill(false);
  for (const std::string& item : itemsOf(kinds)) {
    const std::string name = lower(item);
    bool known = false;
    if (name == "grs" || name == "all") {
      request.redSpot = ob.spot;
      known = true;
    }
    // The words accepted are the report's own names for the kinds. The cast needs the values of
    // events::Kind to run from 0 without gaps. The tests do not exclude one another, so "all"
    // passes through each of them and sets everything.
    for (std::size_t k = 0; k < events::kKindCount; ++k) {
      if (name == report::kindName(static_cast<events::Kind>(k)) || name == "all")
        request.selection.kinds[k] = known = true;
    }
    if (name == "mutual" || name == "all" || name == "mutual-occultation")
      request.mutualKinds.occultations = known = true;
    if (name == "mutual" || name == "all" || name == "mutual-eclipse")
      request.mutualKinds.eclipses = known = true;
    if (!known)
      throw BadInput{"--kinds: unknown kind '" + item +
                     "' (expected transit, shadow, occultation, eclipse, mutual-occultation, "
                     "mutual-eclipse, mutual, grs or all)"};
  }
}

// The longest span --days takes (some 27 000 years).
constexpr double kLongestSpanDays = 1e7;

// The span: --from (default now), then --to or --days (default 30).
void parseSpan(const Options& o, const CLI::App& app, almanac::Request& request) {
  // The start is settled first, since the default end and --days are counted from it. Dates are
  // read in request.zone, which must be filled in by then.
  request.from = civil::instantOf(civil::secondsNow());
  if (app.count("--from")) request.from = whenOption("--from", o.from, request.zone);
  request.until = theory::Instant{request.from.dayCount + 30};
  if (app.count("--to")) {
    request.until = whenOption("--to", o.to, request.zone);
    // Written as a negation so that an end equal to the start is refused too, as is a value that
    // is not a number.
    if (!(request.until.dayCount > request.from.dayCount))
      throw BadInput{"--to: the span ends before it starts"};
  } else if (app.count("--days")) {
    const auto n = parseNumber(o.days);
    if (!n || !(*n > 0))
      throw BadInput{"--days: '" + o.days + "' is not a positive number of days"};
    // Checked apart from the sign so that the message can give the limit; the cast to long prints
    // it as 10000000, without decimals.
    if (*n > kLongestSpanDays) {
      throw BadInput{"--days: '" + o.days + "' is longer than the longest span, " +
                     std::to_string(static_cast<long>(kLongestSpanDays)) + " days"};
    }
    request.until.dayCount = request.from.dayCount + *n;
  }
}

almanac::Request requestOf(const Options& o, const CLI::App& app, const Observer& ob,
                           const almanac::MadeTheory& theory) {
  almanac::Request request = requestFor(ob);
  request.selection.moons = parseMoons(o.moons);
  // Whether the theory carries a geometry decides if the Red Spot and the mutual events belong to
  // the default; kinds named in a list are set regardless.
  parseKinds(o.kinds, ob, theory.geometry != nullptr, request);
  const auto minDrop = parseNumber(o.minDrop);
  if (!minDrop || *minDrop < 0 || *minDrop > 1)
    throw BadInput{"--min-drop: '" + o.minDrop + "' is not a fraction of the light (0 to 1)"};
  request.mutualKinds.minCombinedDrop = *minDrop;
  parseSpan(o, app, request);
  request.all = o.all;
  return request;
}

// A progress bar on standard error once the span has taken a second, only
// when standard error is a terminal; once shown, it ends at 100 % on a line
// of its own.
class Progress {
 public:
  Progress(double from, double to) : from_(from), to_(to), enabled_(::isatty(2) == 1) {
    start_ = std::chrono::steady_clock::now();
  }
  // Called for each time the almanac reports, so it returns early unless a second has passed since
  // the start and a tenth of a second since the last drawing. This keeps short runs silent and the
  // terminal from slowing long ones.
  void at(double t) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(100))
      return;
    last_ = now;
    draw(std::clamp((t - from_) / (to_ - from_), 0.0, 1.0));
  }
  // Clearing shown_ makes a second call do nothing, so the destructor may follow an explicit
  // done() without another line.
  void done() {
    if (shown_) {
      draw(1);
      std::fputc('\n', stderr);
      shown_ = false;
    }
  }
  ~Progress() { done(); }

 private:
  // The carriage return draws over the previous bar. The precision cuts the 40 signs to the filled
  // part and the width pads the rest: 0.5 gives 20 signs, 20 blanks and 50 %. Both casts round
  // down, so 100 % appears only at a fraction of 1.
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

int runEvents(const Options& o, const CLI::App& app) {
  const Observer ob = resolveObserver(app, o.observer);
  const almanac::MadeTheory theory = theoryOption(ob.theory);
  almanac::Request asked = requestOf(o, app, ob, theory);
  const almanac::Almanac almanac = orThrow(almanac::Almanac::plan(theory, std::move(asked)));
  // Read from the almanac from here on, because `asked` has been moved from.
  const almanac::Request& request = almanac.request();
  // Made only once the plan is accepted, so a refused request does not get as far as the output.
  Output output(o.output);
  if (!request.site) {
    std::cerr << "galilean: no site (--site or the setting site): the times are geocentric "
                 "and include daytime events\n";
  }
  // Dereferenced without a test: each name offered to addFormatOption() below must be one that
  // formatNamed() knows.
  const report::Format format = *report::formatNamed(o.format);
  report::Heading heading = report::headingOf(request, *theory.theory, ob.zoneChosen);
  if (request.site && format == report::Format::Text)
    heading.nightLine = nightLineFor(ob, request.from, request.until);
  const auto writer = report::makeWriter(format, heading, output.stream());
  {
    // The inner block ends the bar's line before the writer finishes and its note goes to the same
    // terminal.
    Progress progress(request.from.dayCount, request.until.dayCount);
    // Entries go to the writer as the almanac delivers them; those it leaves out are passed on as
    // well, through leftOut().
    almanac.run([&](const almanac::Entry& entry) { writer->add(entry); },
                [&](theory::Instant t) { progress.at(t.dayCount); },
                [&](const almanac::Entry& entry) { writer->leftOut(entry); });
    progress.done();
  }
  writer->finish();
  if (const std::string note = writer->note(); !note.empty()) {
    std::cerr << "galilean: " << note << "\n";
  }
  return output.finish();
}

}  // namespace

// For commands that take moons and kinds but no --min-drop: the threshold is the fixed default.
// Despite its name, redSpotByDefault also switches on the mutual events when `kinds` is empty.
// Unknown names throw BadInput worded for --moons and --kinds.
void selectionOf(const std::string& moons, const std::string& kinds, const Observer& ob,
                 bool redSpotByDefault, almanac::Request& request) {
  request.mutualKinds.minCombinedDrop = kDefaultMinDrop;
  request.selection.moons = parseMoons(moons);
  parseKinds(kinds, ob, redSpotByDefault, request);
}

void addEventsCommand(CLI::App& app, Action& action) {
  CLI::App* sub =
      addCommand(app, "events", "tables of the phenomena, to the second", kSynopsis, kFooter);
  auto o = std::make_shared<Options>();
  addValue(*sub, "--from", o->from, "WHEN", whenHelp("start of the span (default: now)"));
  CLI::Option* to = addValue(*sub, "--to", o->to, "WHEN", "end of the span (not included)");
  CLI::Option* days =
      addValue(*sub, "--days", o->days, "N", "length of the span in days (default 30)");
  // Given together they are refused during parsing, so parseSpan() need not choose between them.
  to->excludes(days);
  addValue(*sub, "--moons", o->moons, "LIST",
           "satellites by number or name: 1,2 or io,europa (default all); a mutual event is "
           "listed when one of its two moons is");
  addValue(
      *sub, "--kinds", o->kinds, "LIST",
      "any of transit,shadow,occultation,eclipse, mutual-occultation,mutual-eclipse (one moon "
      "in front of another or in its shadow; the modern theory), mutual (both), grs (the "
      "Great Red Spot's transits of the central meridian; the modern theory) or all "
      "(default: the first four, grs and, with the modern theory, the mutual events of at least "
      "--min-drop)");
  addValue(*sub, "--min-drop", o->minDrop, "FRACTION",
           "leave out the mutual events whose drop of the two moons' combined light at maximum "
           "is below this fraction (default 0.02; 0 lists them all)");
  // Without the override, --all takes no value: a form such as --all=false is refused.
  sub->add_flag("--all", o->all, "list every event, hidden and invisible ones marked")
      ->disable_flag_override();
  addFormatOption(*sub, o->format, {"text", "csv", "json", "ics"},
                  "text (default), csv, json or ics (iCalendar)");
  addValue(*sub, "--output", o->output, "FILE",
           "where the table goes (default, or -: standard output)");
  addObserverOptions(*sub, o->observer);
  // The action keeps the options alive through the shared pointer but holds `sub` as a plain
  // pointer, so the app that owns it must outlive the action. runEvents() needs it to tell options
  // that were given from defaults.
  sub->callback([&action, o, sub]() {
    action = [o, sub]() { return runCommand(kCommand, [&] { return runEvents(*o, *sub); }); };
  });
}

}  // namespace galilean::cli
