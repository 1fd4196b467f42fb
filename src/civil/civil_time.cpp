#include "civil/civil_time.h"

#include <date/tz.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
// ptz.h of date 3.0 names hh_mm_ss where both date's and C++20's
// std::chrono's are visible; within its namespace this one is found first.
namespace Posix {
template <class Duration>
using hh_mm_ss = date::hh_mm_ss<Duration>;
}  // namespace Posix
#include <date/ptz.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "calendar/calendar.h"

namespace galilean::civil {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// The Unix epoch, Julian day 2440587.5, in seconds from the origin of dayCount.
constexpr double kJulianDayOfUnixEpoch = 2440587.5;
constexpr std::int64_t kUnixEpochSeconds = static_cast<std::int64_t>(
    (kJulianDayOfUnixEpoch - theory::kJulianDayOfDayCountZero) * kSecondsPerDay);
// The midnight that begins the day of the origin (1899 December 31, 0h).
constexpr double kJulianDayOfFirstMidnight = theory::kJulianDayOfDayCountZero - 0.5;
constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days from 1970 January 1 to a proleptic Gregorian date and back (the
// algorithms of Howard Hinnant's "chrono-compatible low-level date
// algorithms").
void gregorianOfDays(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// "%02d", without printf for the usual 0 to 99 (every time of a table).
std::string twoDigits(int n) {
  if (n >= 0 && n <= 99) return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", n);
  return buffer;
}

bool validZoneName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/') return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = name.find('/', start);
    const std::string_view part = name.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-' || c == '+' || c == '.';
      if (!ok) return false;
    }
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool readDigits(std::string_view& s, std::size_t count, int& value) {
  if (s.size() < count) return false;
  value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  s.remove_prefix(count);
  return true;
}

bool readChar(std::string_view& s, char c) {
  if (s.empty() || s.front() != c) return false;
  s.remove_prefix(1);
  return true;
}

}  // namespace

std::int64_t secondsOf(theory::Instant t) {
  return static_cast<std::int64_t>(std::llround(t.dayCount * kSecondsPerDay));
}

theory::Instant instantOf(std::int64_t seconds) {
  return theory::Instant{static_cast<double>(seconds) / kSecondsPerDay};
}

std::int64_t secondsNow() {
  const auto unix = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  return static_cast<std::int64_t>(unix) + kUnixEpochSeconds;
}

DateTime dateTimeOf(std::int64_t seconds, Calendar calendar) {
  const std::int64_t sinceMidnight = seconds + kSecondsPerDay / 2;
  const std::int64_t dayIndex = floorDiv(sinceMidnight, kSecondsPerDay);
  const std::int64_t secondOfDay = sinceMidnight - dayIndex * kSecondsPerDay;
  DateTime d;
  const double julianDayAt0h = kJulianDayOfFirstMidnight + static_cast<double>(dayIndex);
  if (calendar == Calendar::Program) {
    const calendar::Date date = calendar::dateOfJulianDay(julianDayAt0h);
    d.year = static_cast<int>(date.year);
    d.month = static_cast<int>(date.month);
    d.day = static_cast<int>(date.day);
  } else {
    gregorianOfDays(dayIndex - 25568, d.year, d.month, d.day);
  }
  d.hour = static_cast<int>(secondOfDay / 3600);
  d.minute = static_cast<int>(secondOfDay / 60 % 60);
  d.second = static_cast<int>(secondOfDay % 60);
  // (Julian day at 0h + 1.5) modulo 7 counts the weekdays from Sunday.
  const auto dayNumberOfOrigin = static_cast<std::int64_t>(theory::kJulianDayOfDayCountZero);
  d.weekday = static_cast<int>(((dayIndex + dayNumberOfOrigin + 1) % 7 + 7) % 7);
  return d;
}

std::optional<std::int64_t> secondsAtDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  if (!calendar::exists(year, month, day)) return std::nullopt;
  return static_cast<std::int64_t>(
      std::llround((calendar::julianDayAt0h(year, month, day) - theory::kJulianDayOfDayCountZero) *
                   kSecondsPerDay));
}

// The database's rules of a zone up to its file's last transition, and from
// then on the rule of the file's footer (a POSIX TZ string such as
// "CET-1CEST,M3.5.0,M10.5.0/3"), as the C library reads a tz file: the
// library itself holds the last offset for ever after that.
struct Zone::Rules {
  const date::time_zone* zone = nullptr;
  std::optional<Posix::time_zone> future;
};

namespace {

// The footer of a tz file of version 2 or later: the text between its last
// two line ends.
std::string footerOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 6 || bytes[4] < '2' || bytes.back() != '\n') return {};
  const std::size_t start = bytes.rfind('\n', bytes.size() - 2);
  if (start == std::string::npos) return {};
  return bytes.substr(start + 1, bytes.size() - start - 2);
}

// The path of a zone's file when it is one: symbolic links followed, it stays
// inside the folder and is a tz file ("TZif" magic).
std::optional<std::string> zoneFile(std::string_view name) {
  const std::string path = std::string(kZoneFolder) + "/" + std::string(name);
  char* real = ::realpath(path.c_str(), nullptr);
  char* folder = ::realpath(kZoneFolder, nullptr);
  bool inside = false;
  if (real && folder) {
    const std::string r = real, f = std::string(folder) + "/";
    struct stat st {};
    inside = r.compare(0, f.size(), f) == 0 && ::stat(real, &st) == 0 && S_ISREG(st.st_mode);
    if (inside) {
      std::ifstream in(r, std::ios::binary);
      char magic[4] = {};
      inside = in.read(magic, 4) && std::string_view(magic, 4) == "TZif";
    }
  }
  std::free(real);
  std::free(folder);
  if (!inside) return std::nullopt;
  return path;
}

}  // namespace

Result<Zone> Zone::named(std::string_view name) {
  Zone zone;
  if (name == "UTC" || name == "Z") return zone;
  if (!validZoneName(name)) {
    return Failure{"invalid time zone name '" + std::string(name) + "'"};
  }
  const std::optional<std::string> file = zoneFile(name);
  auto rules = std::make_shared<Rules>();
  if (file) {
    try {
      rules->zone = date::locate_zone(name);
    } catch (const std::exception&) {
      rules->zone = nullptr;  // a file of the folder that is no zone (right/...)
    }
  }
  if (!rules->zone && name.starts_with("right/")) {
    // The tz files of right/ count leap seconds in the clock, which UTC
    // offsets do not: the plain zone of the same name is the one meant.
    return Failure{"'" + std::string(name) + "' counts leap seconds in its clock; use '" +
                   std::string(name.substr(6)) + "'"};
  }
  if (!rules->zone) {
    return Failure{"unknown time zone '" + std::string(name) +
                   "' (expected a name such as Europe/Paris)"};
  }
  if (const std::string footer = footerOf(*file); !footer.empty()) {
    try {
      rules->future.emplace(footer);
    } catch (const std::exception&) {
      rules->future.reset();  // a rule the POSIX reader does not know: the last offset holds
    }
  }
  zone.name_ = std::string(name);
  zone.rules_ = std::move(rules);
  return zone;
}

Offset Zone::offsetAt(std::int64_t utcSeconds) const {
  if (!rules_) return Offset{0, "UTC"};
  const date::sys_seconds t{std::chrono::seconds{utcSeconds - kUnixEpochSeconds}};
  date::sys_info info = rules_->zone->get_info(t);
  // The library ends the last period of a file at the end of its last year.
  constexpr date::sys_days kEndOfRules{date::year::max() / date::January / 1};
  if (info.end >= kEndOfRules && rules_->future) info = rules_->future->get_info(t);
  return Offset{static_cast<int>(info.offset.count()), info.abbrev};
}

std::int64_t Zone::utcOfLocal(std::int64_t localSeconds) const {
  if (!rules_) return localSeconds;
  const std::int64_t before = offsetAt(localSeconds - kSecondsPerDay / 2).seconds;
  const std::int64_t after = offsetAt(localSeconds + kSecondsPerDay / 2).seconds;
  std::optional<std::int64_t> best;
  for (std::int64_t offset : {before, after}) {
    const std::int64_t u = localSeconds - offset;
    if (offsetAt(u).seconds == offset && (!best || u < *best)) best = u;
  }
  return best ? *best : localSeconds - before;
}

namespace {

// parseWhen, for a local time in `zone`, or without a zone for a text that
// names its offset (nothing otherwise).
Result<theory::Instant> parseWhenIn(std::string_view text, const Zone* zone) {
  const std::string expected =
      "'" + std::string(text) + "' is not a date (expected YYYY-MM-DD[THH:MM[:SS]][Z|+HH:MM])";
  std::string_view s = text;
  int sign = 1;
  if (readChar(s, '-'))
    sign = -1;
  else
    readChar(s, '+');
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!readDigits(s, 4, year) || !readChar(s, '-') || !readDigits(s, 2, month) ||
      !readChar(s, '-') || !readDigits(s, 2, day)) {
    return Failure{expected};
  }
  year *= sign;
  std::optional<int> offsetSeconds;
  if (!s.empty()) {
    if (!(readChar(s, 'T') || readChar(s, 't') || readChar(s, ' ')) || !readDigits(s, 2, hour) ||
        !readChar(s, ':') || !readDigits(s, 2, minute)) {
      return Failure{expected};
    }
    if (readChar(s, ':') && !readDigits(s, 2, second)) {
      return Failure{expected};
    }
    if (readChar(s, 'Z') || readChar(s, 'z')) {
      offsetSeconds = 0;
    } else if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
      const int offsetSign = s.front() == '-' ? -1 : 1;
      s.remove_prefix(1);
      int oh = 0, om = 0;
      if (!readDigits(s, 2, oh)) {
        return Failure{expected};
      }
      if (!s.empty()) {
        readChar(s, ':');
        if (!readDigits(s, 2, om)) {
          return Failure{expected};
        }
      }
      if (oh > 23 || om > 59) {
        return Failure{"'" + std::string(text) + "' has an impossible offset from UTC"};
      }
      offsetSeconds = offsetSign * (oh * 3600 + om * 60);
    }
    if (!s.empty()) {
      return Failure{expected};
    }
  }
  if (hour > 23 || minute > 59 || second > 59) {
    return Failure{"'" + std::string(text) + "' is not a time of day"};
  }
  const std::optional<std::int64_t> midnight = secondsAtDate(year, month, day);
  if (!midnight) {
    return Failure{
        "'" + std::string(text) +
        "' is not a date of the calendar (Julian before 1582 October 15, Gregorian from then)"};
  }
  const std::int64_t local = *midnight + hour * 3600 + minute * 60 + second;
  if (!offsetSeconds && zone == nullptr) return Failure{"'" + std::string(text) + "' is local"};
  const std::int64_t utc = offsetSeconds ? local - *offsetSeconds : zone->utcOfLocal(local);
  return instantOf(utc);
}

}  // namespace

Result<theory::Instant> parseWhen(std::string_view text, const Zone& zone) {
  return parseWhenIn(text, &zone);
}

std::optional<theory::Instant> parseWhenWithOffset(std::string_view text) {
  const Result<theory::Instant> t = parseWhenIn(text, nullptr);
  if (!t) return std::nullopt;
  return *t;
}

std::string formatOffset(int seconds, bool withColon) {
  const char sign = seconds < 0 ? '-' : '+';
  const int a = std::abs(seconds);
  const std::string colon = withColon ? ":" : "";
  std::string out = sign + twoDigits(a / 3600) + colon + twoDigits(a / 60 % 60);
  if (a % 60 != 0) out += colon + twoDigits(a % 60);
  return out;
}

// "%04d-%02d-%02d", a minus before a negative year; without printf (a date
// goes with every line of a table).
std::string isoDate(const DateTime& d) {
  std::string out;
  out.reserve(11);
  if (d.year < 0) out += '-';
  const long long year = d.year < 0 ? -static_cast<long long>(d.year) : d.year;
  if (year < 10000) {
    const auto y = static_cast<int>(year);
    out += static_cast<char>('0' + y / 1000);
    out += static_cast<char>('0' + y / 100 % 10);
    out += static_cast<char>('0' + y / 10 % 10);
    out += static_cast<char>('0' + y % 10);
  } else {
    out += std::to_string(year);
  }
  out += '-';
  out += twoDigits(d.month);
  out += '-';
  out += twoDigits(d.day);
  return out;
}

std::string clockTime(const DateTime& d, bool withSeconds) {
  std::string text = twoDigits(d.hour) + ":" + twoDigits(d.minute);
  if (withSeconds) text += ":" + twoDigits(d.second);
  return text;
}

std::string isoUtc(std::int64_t utcSeconds, Calendar calendar) {
  const DateTime d = dateTimeOf(utcSeconds, calendar);
  return isoDate(d) + "T" + clockTime(d) + "Z";
}

std::string isoLocal(std::int64_t utcSeconds, const Offset& offset) {
  const DateTime d = localTime(utcSeconds, offset).date;
  return isoDate(d) + "T" + clockTime(d) + formatOffset(offset.seconds);
}

LocalTime localTime(std::int64_t utcSeconds, const Offset& offset) {
  return LocalTime{dateTimeOf(utcSeconds + offset.seconds), offset};
}

LocalTime localTime(std::int64_t utcSeconds, const Zone& zone) {
  return localTime(utcSeconds, zone.offsetAt(utcSeconds));
}

std::string clockInZone(std::int64_t utcSeconds, const Zone& zone, bool withSeconds) {
  const LocalTime local = localTime(utcSeconds, zone);
  return clockTime(local.date, withSeconds) + " " + local.offset.abbreviation;
}

std::string dateAndClockInZone(std::int64_t utcSeconds, const Zone& zone) {
  return isoDate(localTime(utcSeconds, zone).date) + " " + clockInZone(utcSeconds, zone, true);
}

const char* weekdayName(int weekday) {
  static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  return kNames[weekday];
}

namespace {

Result<Zone> zoneNamed(std::string_view name) { return Zone::named(name); }

}  // namespace

Zone systemZone(const char* tzVariable, const std::string& localtimePath,
                const std::string& timezoneFile) {
  const std::string folder = std::string(kZoneFolder) + "/";
  if (tzVariable) {
    std::string_view tz = tzVariable;
    if (tz.starts_with(':')) tz.remove_prefix(1);
    if (tz.starts_with(folder)) tz.remove_prefix(folder.size());
    if (tz.empty()) return Zone{};
    return zoneNamed(tz).value_or(Zone{});
  }
  std::error_code failed;
  const std::string target = std::filesystem::read_symlink(localtimePath, failed).string();
  if (const std::size_t at = target.find("zoneinfo/"); !failed && at != std::string::npos) {
    if (auto zone = zoneNamed(std::string_view(target).substr(at + 9))) return *zone;
  }
  std::ifstream in(timezoneFile);
  std::string name;
  if (std::getline(in, name)) {
    if (auto zone = zoneNamed(name)) return *zone;
  }
  return Zone{};
}

Zone systemZone() { return systemZone(std::getenv("TZ"), "/etc/localtime", "/etc/timezone"); }

}  // namespace galilean::civil
