#include "civil/civil_time.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <limits>

#include "ephemeris/ephemeris.h"

namespace galilean::civil {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// The origin of dayCount is Julian day 2415020.0, 1899 December 31 at noon;
// the Unix epoch, Julian day 2440587.5, is 25567.5 days later.
constexpr std::int64_t kUnixEpochSeconds = 2209032000;
constexpr double kJulianDayOfFirstMidnight = 2415019.5;  // 1899 December 31, 0h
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

std::string twoDigits(int n) {
  char buffer[8];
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

// The C library holds one zone at a time; TZ is set to the zone's file by its
// full path, so that only the file checked by Zone::named is ever read.
void activate(const std::string& name) {
  static std::string active;
  if (active == name) return;
  const std::string tz = ":" + std::string(kZoneFolder) + "/" + name;
  ::setenv("TZ", tz.c_str(), 1);
  ::tzset();
  active = name;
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
    ephemeris::SimulationClock clock;
    ephemeris::calendarDate(clock, julianDayAt0h);
    d.year = static_cast<int>(clock.currentYear);
    d.month = static_cast<int>(clock.currentMonth);
    d.day = static_cast<int>(clock.currentDay);
  } else {
    gregorianOfDays(dayIndex - 25568, d.year, d.month, d.day);
  }
  d.hour = static_cast<int>(secondOfDay / 3600);
  d.minute = static_cast<int>(secondOfDay / 60 % 60);
  d.second = static_cast<int>(secondOfDay % 60);
  // (Julian day at 0h + 1.5) modulo 7 counts the weekdays from Sunday.
  d.weekday = static_cast<int>(((dayIndex + 2415020 + 1) % 7 + 7) % 7);
  return d;
}

std::optional<std::int64_t> secondsAtDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  ephemeris::SimulationClock clock;
  if (!ephemeris::acceptStartDate(clock, year, month, day)) return std::nullopt;
  return static_cast<std::int64_t>(
      std::llround((clock.julianDayAt0h - 2415020.0) * kSecondsPerDay));
}

std::optional<Zone> Zone::named(std::string_view name, std::string& error) {
  Zone zone;
  if (name == "UTC" || name == "Z") return zone;
  if (!validZoneName(name)) {
    error = "invalid time zone name '" + std::string(name) + "'";
    return std::nullopt;
  }
  const std::string path = std::string(kZoneFolder) + "/" + std::string(name);
  // The file, symbolic links followed, must stay inside the folder and be a
  // tz file ("TZif" magic).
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
  if (!inside) {
    error = "unknown time zone '" + std::string(name) + "' (expected a name such as Europe/Paris)";
    return std::nullopt;
  }
  zone.name_ = std::string(name);
  return zone;
}

Offset Zone::offsetAt(std::int64_t utcSeconds) const {
  if (isUtc()) return Offset{0, "UTC"};
  activate(name_);
  const std::time_t unix = static_cast<std::time_t>(utcSeconds - kUnixEpochSeconds);
  std::tm tm{};
  if (!::localtime_r(&unix, &tm)) return Offset{0, "UTC"};
  return Offset{static_cast<int>(tm.tm_gmtoff), tm.tm_zone ? tm.tm_zone : ""};
}

std::int64_t Zone::utcOfLocal(std::int64_t localSeconds) const {
  if (isUtc()) return localSeconds;
  const std::int64_t before = offsetAt(localSeconds - kSecondsPerDay / 2).seconds;
  const std::int64_t after = offsetAt(localSeconds + kSecondsPerDay / 2).seconds;
  std::optional<std::int64_t> best;
  for (std::int64_t offset : {before, after}) {
    const std::int64_t u = localSeconds - offset;
    if (offsetAt(u).seconds == offset && (!best || u < *best)) best = u;
  }
  return best ? *best : localSeconds - before;
}

std::optional<theory::Instant> parseWhen(std::string_view text, const Zone& zone,
                                         std::string& error) {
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
    error = expected;
    return std::nullopt;
  }
  year *= sign;
  std::optional<int> offsetSeconds;
  if (!s.empty()) {
    if (!(readChar(s, 'T') || readChar(s, 't') || readChar(s, ' ')) || !readDigits(s, 2, hour) ||
        !readChar(s, ':') || !readDigits(s, 2, minute)) {
      error = expected;
      return std::nullopt;
    }
    if (readChar(s, ':') && !readDigits(s, 2, second)) {
      error = expected;
      return std::nullopt;
    }
    if (readChar(s, 'Z') || readChar(s, 'z')) {
      offsetSeconds = 0;
    } else if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
      const int offsetSign = s.front() == '-' ? -1 : 1;
      s.remove_prefix(1);
      int oh = 0, om = 0;
      if (!readDigits(s, 2, oh)) {
        error = expected;
        return std::nullopt;
      }
      if (!s.empty()) {
        readChar(s, ':');
        if (!readDigits(s, 2, om)) {
          error = expected;
          return std::nullopt;
        }
      }
      if (oh > 23 || om > 59) {
        error = "'" + std::string(text) + "' has an impossible offset from UTC";
        return std::nullopt;
      }
      offsetSeconds = offsetSign * (oh * 3600 + om * 60);
    }
    if (!s.empty()) {
      error = expected;
      return std::nullopt;
    }
  }
  if (hour > 23 || minute > 59 || second > 59) {
    error = "'" + std::string(text) + "' is not a time of day";
    return std::nullopt;
  }
  const std::optional<std::int64_t> midnight = secondsAtDate(year, month, day);
  if (!midnight) {
    error = "'" + std::string(text) +
            "' is not a date of the calendar (Julian before 1582 October 15, Gregorian from then)";
    return std::nullopt;
  }
  const std::int64_t local = *midnight + hour * 3600 + minute * 60 + second;
  const std::int64_t utc = offsetSeconds ? local - *offsetSeconds : zone.utcOfLocal(local);
  return instantOf(utc);
}

std::string formatOffset(int seconds, bool withColon) {
  const char sign = seconds < 0 ? '-' : '+';
  const int a = std::abs(seconds);
  const std::string colon = withColon ? ":" : "";
  std::string out = sign + twoDigits(a / 3600) + colon + twoDigits(a / 60 % 60);
  if (a % 60 != 0) out += colon + twoDigits(a % 60);
  return out;
}

std::string isoDate(const DateTime& d) {
  char buffer[32];
  if (d.year < 0) {
    std::snprintf(buffer, sizeof buffer, "-%04d-%02d-%02d", -d.year, d.month, d.day);
  } else {
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
  }
  return buffer;
}

namespace {
std::string isoTime(const DateTime& d) {
  return twoDigits(d.hour) + ":" + twoDigits(d.minute) + ":" + twoDigits(d.second);
}
}  // namespace

std::string isoUtc(std::int64_t utcSeconds, Calendar calendar) {
  const DateTime d = dateTimeOf(utcSeconds, calendar);
  return isoDate(d) + "T" + isoTime(d) + "Z";
}

std::string isoLocal(std::int64_t utcSeconds, const Offset& offset) {
  const DateTime d = dateTimeOf(utcSeconds + offset.seconds);
  return isoDate(d) + "T" + isoTime(d) + formatOffset(offset.seconds);
}

}  // namespace galilean::civil
