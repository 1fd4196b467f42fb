/*
 * Builds subcommands and their shared options on CLI11, turns option texts into checked values,
 * and carries a command's output and exit status. Parsing fills the target strings first; the
 * value functions convert them afterwards and throw BadInput for a text they refuse. That
 * exception has to pass through runCommand(), which prints it and picks the status. A command
 * writes through an Output, whose finish() comes last because it decides whether the writing
 * succeeded.
 */
#include "cli/kit.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace galilean::cli {

CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description,
                     std::string synopsis, std::string footer) {
  CLI::App* sub = app.add_subcommand(name, description);
  setManners(*sub, std::move(synopsis), std::move(footer));
  // CLI11 copies these defaults into an option when it is added, so this must come before the
  // first option of the subcommand.
  sub->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  return sub;
}

CLI::Option* addValue(CLI::App& sub, const std::string& name, std::string& target,
                      const std::string& argument, const std::string& description) {
  return sub.add_option(name, target, description)->type_name(argument);
}

std::string whenHelp(const std::string& lead, bool withDateOnly) {
  return lead +
         "; WHEN is now, today, tomorrow, a time of today (21:30) or an ISO 8601 date or "
         "date-time: " +
         (withDateOnly ? "2027-01-05, " : "") +
         "2027-01-05T21:30[:SS], with Z or an offset (+01:00); without one, in --tz. Dates "
         "before 1582-10-15 are of the Julian calendar";
}

CLI::Option* addZoneOption(CLI::App& sub, std::string& target, const std::string& shown) {
  return addValue(sub, "--tz", target, "ZONE",
                  "time zone of " + shown +
                      " and of WHEN without an offset: a name of the tz database, e.g. "
                      "Europe/Paris, or UTC (default: the setting tz, else the system's zone)");
}

CLI::Option* addTheoryOption(CLI::App& sub, std::string& target) {
  std::vector<std::string> names;
  for (const almanac::TheoryEntry& entry : almanac::theories()) names.emplace_back(entry.name);
  return addValue(sub, "--theory", target, "NAME", almanac::theoriesHelp())
      ->check(CLI::IsMember(names).name("NAME"));
}

CLI::Option* addFormatOption(CLI::App& sub, std::string& target,
                             const std::vector<std::string>& formats,
                             const std::string& description) {
  return addValue(sub, "--format", target, "FORMAT", description)
      ->check(CLI::IsMember(formats).name("FORMAT"));
}

civil::Zone zoneOption(const std::string& name) {
  const auto zone = civil::Zone::named(name);
  if (!zone) throw BadInput{"--tz: " + zone.reason()};
  return *zone;
}

theory::Instant whenOption(const std::string& option, const std::string& text,
                           const civil::Zone& zone) {
  // The clock is read once, so that now, today and tomorrow agree within a call.
  const std::int64_t now = civil::secondsNow();
  if (text == "now") return civil::instantOf(now);
  const civil::DateTime today = civil::localTime(now, zone).date;
  // Midnight is counted in local seconds; utcOfLocal() makes it an instant. At +01:00 that instant
  // is 3600 seconds less than the local count.
  const std::int64_t midnight = *civil::secondsAtDate(today.year, today.month, today.day);
  if (text == "today") return civil::instantOf(zone.utcOfLocal(midnight));
  // The day is added to the local count, before the conversion, so the result is 0h on the zone's
  // clock even if its offset changes in between.
  if (text == "tomorrow") return civil::instantOf(zone.utcOfLocal(midnight + 86400));
  // A bare time of day, HH:MM or HH:MM:SS: today in the zone.
  const bool bare = (text.size() == 5 || text.size() == 8) && text[2] == ':' &&
                    (text.size() == 5 || text[5] == ':');
  // A bare time gets today's date in front: 21:30 on 2027-01-05 is parsed as 2027-01-05T21:30.
  const auto t = civil::parseWhen(bare ? civil::isoDate(today) + "T" + text : text, zone);
  if (!t) throw BadInput{option + ": " + t.reason()};
  return *t;
}

almanac::MadeTheory theoryOption(const std::string& name) {
  return orThrow(almanac::makeTheory(name));
}

observer::Site siteOption(const std::string& text, const std::string& what) {
  const auto items = splitList(text);
  const std::string usage = what + ": expected LAT,LON or LAT,LON,HEIGHT_M, not '" + text + "'";
  // A trailing comma counts as an item: "48.8,2.3," has three, and the empty third then fails as a
  // number.
  if (items.size() < 2 || items.size() > 3) throw BadInput{usage};
  std::vector<double> v;
  for (const auto& item : items) {
    const auto n = parseNumber(item);
    if (!n) throw BadInput{usage};
    v.push_back(*n);
  }
  if (std::fabs(v[0]) > 90)
    throw BadInput{what + ": latitude " + items[0] + " is not within -90 to 90 degrees"};
  if (v[1] < -180 || v[1] > 360)
    throw BadInput{what + ": longitude " + items[1] + " is not within -180 to 360 degrees"};
  const double height = v.size() == 3 ? v[2] : 0;
  // items[2] exists whenever this throws, since the height taken for two items, 0, is within the
  // range.
  if (height < -500 || height > 20000)
    throw BadInput{what + ": height " + items[2] + " is not within -500 to 20000 metres"};
  // Longitudes counted from 0 to 360 are folded to -180 to 180: 270 becomes -90, while 180 stays.
  return observer::Site{v[0], v[1] > 180 ? v[1] - 360 : v[1], height};
}

std::optional<double> parseNumber(const std::string& s) {
  // Decimal notation only: digits, a point, a sign, an exponent (no
  // hexadecimal, "inf" or "nan", which strtod would take).
  if (s.empty() || s.find_first_not_of("0123456789.+-eE") != std::string::npos) {
    return std::nullopt;
  }
  char* end = nullptr;
  // strtod leaves errno alone on success, so an older error must be cleared first.
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // The characters allowed above can still be in a wrong order: "1-2" stops strtod at the minus
  // sign, and "." converts nothing. An overflow such as 1e999 sets errno.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> parseCount(const std::string& text, int low, int high) {
  // Nine digits make at most 999999999, which fits a 32-bit int, so the loop cannot overflow.
  // Leading zeros count towards the nine.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

std::string lower(std::string s) {
  // tolower() is undefined for negative values, which a plain char may hold, hence the cast to
  // unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, ',')) items.push_back(item);
  // getline gives no item after a final comma, so "a," needs its empty second item added here.
  if (!s.empty() && s.back() == ',') items.push_back("");
  return items;
}

Output::Output(const std::string& path) {
  if (path.empty()) throw BadInput{"--output needs a path"};
  if (path != "-") file_.emplace(path);
}

std::ostream& Output::stream() { return file_ ? file_->stream() : std::cout; }

int Output::finish() {
  if (file_) {
    if (std::string error; !file_->commit(error)) {
      std::cerr << "galilean: " << error << "\n";
      return kExitFailure;
    }
  } else if (!std::cout.flush()) {
    // The flush brings out a write error still held back by buffering, such as a full disk.
    std::cerr << "galilean: cannot write the standard output\n";
    return kExitFailure;
  }
  return kExitDone;
}

int runCommand(std::string_view command, const std::function<int()>& work) {
  try {
    return work();
  } catch (const BadInput& bad) {
    if (!bad.inSettings) return usageError(command, bad.message);
    // A fault of the settings file: its one line, no pointer to the help.
    std::cerr << "galilean: " << bad.message << "\n";
    return kExitBadCommandLine;
  }
}

}  // namespace galilean::cli
