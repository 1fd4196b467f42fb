// Dates, times and zones as the user writes them and as the formats show them.
#include "civil/civil_time.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace galilean::civil {
namespace {

Zone zone(const char* name) {
  auto z = Zone::named(name);
  EXPECT_TRUE(z) << name << ": " << z.reason();
  return z ? *z : Zone{};
}

TEST(Civil, WhenInUtcAndWithOffsets) {
  struct Case {
    const char* text;
    const char* zone;
    const char* utc;  // nullptr: rejected
  } cases[] = {
      {"2027-01-05", "UTC", "2027-01-05T00:00:00Z"},
      {"2027-01-05T21:30", "UTC", "2027-01-05T21:30:00Z"},
      {"2027-01-05T21:30:15Z", "Europe/Paris", "2027-01-05T21:30:15Z"},
      {"2027-01-05T21:30+01:00", "UTC", "2027-01-05T20:30:00Z"},
      {"2027-01-05T21:30-0500", "UTC", "2027-01-06T02:30:00Z"},
      {"2027-01-05t21:30:00+05", "UTC", "2027-01-05T16:30:00Z"},
      // Local time in the zone, in winter and in summer.
      {"2027-01-05T21:30", "Europe/Paris", "2027-01-05T20:30:00Z"},
      {"2027-07-05T21:30", "Europe/Paris", "2027-07-05T19:30:00Z"},
      {"2027-07-05", "America/New_York", "2027-07-05T04:00:00Z"},
      // 02:30 on the night the clocks go back occurs twice: the first one
      // counts; on the night they go forward it does not occur at all and is
      // read with the winter offset.
      {"2026-10-25T02:30", "Europe/Paris", "2026-10-25T00:30:00Z"},
      {"2027-03-28T02:30", "Europe/Paris", "2027-03-28T01:30:00Z"},
      // The calendar change: October 4 (Julian) is followed by October 15.
      {"1582-10-04T12:00", "UTC", "1582-10-04T12:00:00Z"},
      {"1582-10-15", "UTC", "1582-10-15T00:00:00Z"},
      {"1500-02-29", "UTC", "1500-02-29T00:00:00Z"},
      {"2000-02-29", "UTC", "2000-02-29T00:00:00Z"},
      {"-0500-03-01", "UTC", "-0500-03-01T00:00:00Z"},
      {"1582-10-10", "UTC", nullptr},
      {"1900-02-29", "UTC", nullptr},
      {"2027-02-30", "UTC", nullptr},
      {"2027-13-01", "UTC", nullptr},
      {"2027-01-05T24:00", "UTC", nullptr},
      {"2027-01-05T21:60", "UTC", nullptr},
      {"2027-01-05T21:30+25:00", "UTC", nullptr},
      {"2027-1-5", "UTC", nullptr},
      {"2027-01-05T21", "UTC", nullptr},
      {"2027-01-05T21:30 Paris", "UTC", nullptr},
      {"tomorrow", "UTC", nullptr},
      {"", "UTC", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.zone);
    const auto t = parseWhen(c.text, zone(c.zone));
    // Read without a zone: only a text whose instant no zone changes (the
    // same in Tokyo, nine hours from UTC) has one.
    const auto withoutZone = parseWhenWithOffset(c.text);
    if (!c.utc) {
      EXPECT_FALSE(t);
      EXPECT_NE(t.reason(), "");
      EXPECT_FALSE(withoutZone);
      continue;
    }
    ASSERT_TRUE(t) << t.reason();
    EXPECT_EQ(isoUtc(secondsOf(*t)), c.utc);
    const auto inTokyo = parseWhen(c.text, zone("Asia/Tokyo"));
    if (inTokyo && secondsOf(*inTokyo) == secondsOf(*t)) {
      ASSERT_TRUE(withoutZone);
      EXPECT_EQ(secondsOf(*withoutZone), secondsOf(*t));
    } else {
      EXPECT_FALSE(withoutZone);
    }
  }
}

TEST(Civil, ZoneOffsetsAndAbbreviations) {
  struct Case {
    const char* zone;
    const char* utc;
    const char* local;
    const char* abbreviation;
  } cases[] = {
      {"UTC", "2027-01-05T21:30:00Z", "2027-01-05T21:30:00+00:00", "UTC"},
      {"Europe/Paris", "2027-01-05T21:30:00Z", "2027-01-05T22:30:00+01:00", "CET"},
      {"Europe/Paris", "2027-07-05T21:30:00Z", "2027-07-05T23:30:00+02:00", "CEST"},
      {"Europe/Paris", "2027-03-28T00:59:59Z", "2027-03-28T01:59:59+01:00", "CET"},
      {"Europe/Paris", "2027-03-28T01:00:00Z", "2027-03-28T03:00:00+02:00", "CEST"},
      {"Asia/Kolkata", "2027-01-05T21:30:00Z", "2027-01-06T03:00:00+05:30", "IST"},
      {"America/New_York", "2027-01-05T03:00:00Z", "2027-01-04T22:00:00-05:00", "EST"},
      {"Australia/Sydney", "2027-01-05T21:30:00Z", "2027-01-06T08:30:00+11:00", "AEDT"},
      // Beyond the file's last transition the rule of its footer holds.
      {"Europe/Paris", "2100-07-01T12:00:00Z", "2100-07-01T14:00:00+02:00", "CEST"},
      {"America/New_York", "2400-12-01T12:00:00Z", "2400-12-01T07:00:00-05:00", "EST"},
      // Before the first, local mean time.
      {"Europe/Paris", "1850-01-01T00:00:00Z", "1850-01-01T00:09:21+00:09:21", "LMT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
    const auto t = parseWhen(c.utc, Zone{});
    ASSERT_TRUE(t) << t.reason();
    const Offset offset = zone(c.zone).offsetAt(secondsOf(*t));
    EXPECT_EQ(isoLocal(secondsOf(*t), offset), c.local);
    EXPECT_EQ(offset.abbreviation, c.abbreviation);
  }
}

TEST(Civil, OnlyZoneFilesAreZones) {
  for (const char* bad :
       {"Nowhere/City", "../../etc/passwd", "/etc/passwd", "Europe/../../etc/passwd", "zone.tab",
        "Europe", "", "Europe//Paris", "Europe/Paris\n"}) {
    const auto named = Zone::named(bad);
    EXPECT_FALSE(named) << bad;
    EXPECT_NE(named.reason(), "") << bad;
  }
}

// Each thread reads its own zone: a zone is a value, not the process's one
// zone of the C library.
TEST(Civil, ZonesFromSeveralThreadsAtOnce) {
  const char* names[] = {"Europe/Paris", "America/New_York", "Asia/Kolkata", "Australia/Sydney"};
  const std::int64_t start = secondsOf(*parseWhen("2027-01-01", Zone{}));
  const auto offsets = [&](const char* name) {
    const Zone z = zone(name);
    std::vector<int> seen;
    for (int hour = 0; hour < 24 * 400; hour += 7)
      seen.push_back(z.offsetAt(start + hour * 3600).seconds);
    return seen;
  };
  std::vector<std::vector<int>> alone, together(std::size(names));
  for (const char* name : names) alone.push_back(offsets(name));
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < std::size(names); ++i)
    threads.emplace_back([&, i] { together[i] = offsets(names[i]); });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(together, alone);
}

TEST(Civil, TheSystemsZone) {
  const std::string none = "/nonexistent";
  struct Case {
    const char* tz;  // nullptr: TZ unset
    std::string localtime, timezone;
    const char* expected;
  } cases[] = {
      {"Europe/Paris", none, none, "Europe/Paris"},
      {":Asia/Kolkata", none, none, "Asia/Kolkata"},
      {"/usr/share/zoneinfo/America/New_York", none, none, "America/New_York"},
      {"", none, none, "UTC"},
      {"Nowhere/City", none, none, "UTC"},
      {nullptr, none, none, "UTC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz ? c.tz : "(unset)");
    EXPECT_EQ(systemZone(c.tz, c.localtime, c.timezone).name(), c.expected);
  }
  // TZ unset: the zone /etc/localtime links to, else the name in /etc/timezone.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("galilean-zone-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink("/usr/share/zoneinfo/Europe/Berlin", folder / "localtime");
  std::ofstream(folder / "timezone") << "Asia/Tokyo\n";
  EXPECT_EQ(systemZone(nullptr, folder / "localtime", none).name(), "Europe/Berlin");
  EXPECT_EQ(systemZone(nullptr, none, folder / "timezone").name(), "Asia/Tokyo");
  std::filesystem::remove_all(folder);
}

TEST(Civil, CalendarsOfOneDay) {
  // 1582 October 4 of the program's calendar is October 14 proleptic Gregorian.
  const auto t = parseWhen("1582-10-04T12:00", Zone{});
  ASSERT_TRUE(t);
  EXPECT_EQ(isoUtc(secondsOf(*t), Calendar::Gregorian), "1582-10-14T12:00:00Z");
  EXPECT_EQ(dateTimeOf(secondsOf(*t)).weekday, 4);  // a Thursday
  const auto y2k = parseWhen("2000-01-01", Zone{});
  EXPECT_EQ(dateTimeOf(secondsOf(*y2k)).weekday, 6);  // a Saturday
}

// Dates and clock times as the tables write them: four digits of the year
// at least, a minus before a negative (astronomical) year, two digits of the
// rest.
TEST(Civil, DatesAndTimesAsWritten) {
  struct Case {
    DateTime d;
    const char* date;
    const char* time;
  };
  for (const Case& c : {Case{{2026, 1, 5, 7, 3, 9}, "2026-01-05", "07:03:09"},
                        Case{{0, 12, 31, 23, 59, 59}, "0000-12-31", "23:59:59"},
                        Case{{-1, 3, 1, 0, 0, 0}, "-0001-03-01", "00:00:00"},
                        Case{{-9998, 10, 15, 12, 30, 0}, "-9998-10-15", "12:30:00"},
                        Case{{987, 2, 28, 10, 0, 5}, "0987-02-28", "10:00:05"},
                        Case{{12345, 6, 7, 8, 9, 10}, "12345-06-07", "08:09:10"}}) {
    EXPECT_EQ(isoDate(c.d), c.date);
    EXPECT_EQ(clockTime(c.d), c.time);
  }
}

}  // namespace
}  // namespace galilean::civil
