// The user's time: ISO 8601 dates and times, the program's calendar (Julian
// before 1582 October 15, Gregorian from then on), and the time zones of the
// system's tz database.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "theory/result.h"
#include "theory/theory.h"

namespace galilean::civil {

// Whole seconds of Universal Time from the origin of dayCount (Julian day
// 2415020.0): what the formats show, each instant rounded to its second.
std::int64_t secondsOf(theory::Instant t);
theory::Instant instantOf(std::int64_t seconds);
// The system clock's present time, in the same count.
std::int64_t secondsNow();

enum class Calendar {
  Program,    // Julian up to 1582 October 4, Gregorian from 1582 October 15
  Gregorian,  // proleptic Gregorian, as RFC 5545 and ISO 8601 count
};

struct DateTime {
  int year = 0;  // astronomical: year 0 is 1 BC
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 Sunday .. 6 Saturday
};

// The calendar fields of a count of seconds (local or UT) from the origin.
DateTime dateTimeOf(std::int64_t seconds, Calendar calendar = Calendar::Program);
// Seconds from the origin at 0h of a date of the program's calendar, or
// nothing when the date does not exist (February 30, 1582 October 10, ...).
std::optional<std::int64_t> secondsAtDate(int year, int month, int day);

struct Offset {
  int seconds = 0;  // local time minus UT
  std::string abbreviation;
};

// A zone of the system's time-zone database (/usr/share/zoneinfo, read
// through Howard Hinnant's date/tz library), or UTC.  A Zone is a value:
// its conversions are pure functions, safe from several threads at once.
class Zone {
 public:
  Zone() = default;  // UTC
  // Only names of files under the zoneinfo folder are accepted (no absolute
  // path, no "..", nothing that is not a tz file), so a zone name cannot make
  // the program read another file.
  static Result<Zone> named(std::string_view name);
  const std::string& name() const { return name_; }
  bool isUtc() const { return name_ == "UTC"; }
  Offset offsetAt(std::int64_t utcSeconds) const;
  // The UT of a local time.  A local time that occurs twice (the hour the
  // clocks go back) is its first occurrence; one that does not occur (the
  // hour they go forward) is read with the offset in force before the change.
  std::int64_t utcOfLocal(std::int64_t localSeconds) const;

 private:
  struct Rules;
  std::string name_ = "UTC";
  std::shared_ptr<const Rules> rules_;  // null for UTC
};

// The zone the system's clock shows, found as date(1) finds it: the TZ
// variable when it is set (a zone's name, with or without a leading ':' or
// the zoneinfo folder; empty is UTC), otherwise the zone /etc/localtime links
// to, otherwise the name in /etc/timezone; UTC when none names a zone of the
// database.
Zone systemZone();
// The same from a given TZ value (nothing: TZ unset) and localtime link, for
// tests.
Zone systemZone(const char* tzVariable, const std::string& localtimePath,
                const std::string& timezoneFile);

// A UT instant on the clock of a zone: its date and time of day, and the
// zone's offset then.
struct LocalTime {
  DateTime date;
  Offset offset;
};
LocalTime localTime(std::int64_t utcSeconds, const Zone& zone);
LocalTime localTime(std::int64_t utcSeconds, const Offset& offset);

// Parses `2027-01-05`, `2027-01-05T21:30`, `2027-01-05T21:30:15`, each with
// an optional `Z`, `+01:00`, `+0100` or `+01`; without one the time is local
// time in `zone`.  Years may carry a sign (`-0500-03-01`).
Result<theory::Instant> parseWhen(std::string_view text, const Zone& zone);
// The same for a date and time that names its own offset (`Z`, `+01:00`...),
// whose instant no zone changes; nothing for any other text.
std::optional<theory::Instant> parseWhenWithOffset(std::string_view text);

std::string formatOffset(int seconds, bool withColon = true);
// 21:04:12, or 21:04 without the seconds.
std::string clockTime(const DateTime& d, bool withSeconds = true);
// The program's one way to write a UT instant on a zone's clock:
// "21:04 CET" (with the seconds, "21:04:12 CET"), and with the date,
// "2027-01-05 21:04:12 CET".
std::string clockInZone(std::int64_t utcSeconds, const Zone& zone, bool withSeconds = false);
std::string dateAndClockInZone(std::int64_t utcSeconds, const Zone& zone);
// "Sunday" .. "Saturday" for DateTime::weekday.
const char* weekdayName(int weekday);
// 2016-01-01T02:04:12Z
std::string isoUtc(std::int64_t utcSeconds, Calendar calendar = Calendar::Program);
// 2016-01-01T03:04:12+01:00
std::string isoLocal(std::int64_t utcSeconds, const Offset& offset);
std::string isoDate(const DateTime& d);

}  // namespace galilean::civil
