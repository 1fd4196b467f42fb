/*
 * Turns the text of the observer's options and settings into a checked Observer, and gives the
 * text tables their line about each night. A value comes from the command line if given, else from
 * the settings file, else from a default, and the same small readers check it in either place,
 * throwing BadInput under the name they are handed. The settings are loaded on first use into
 * statics shared by the whole run, and a failure is kept there too. For long spans the nights are
 * computed ahead on threads, into slots that the table's writer then reads in order.
 */
#include "cli/observer_options.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "almanac/theories.h"
#include "cli/kit.h"
#include "observer/night.h"
#include "theory/threads.h"

namespace galilean::cli {

namespace {

double altitude(const std::string& what, const std::string& text) {
  const auto v = parseNumber(text);
  if (!v || std::fabs(*v) > 90)
    throw BadInput{what + ": '" + text + "' is not an altitude in degrees (-90 to 90)"};
  return *v;
}

double degrees(const std::string& what, const std::string& text, double limit) {
  const auto v = parseNumber(text);
  if (!v || std::fabs(*v) > limit) {
    // The casts print a limit of 360 as "360", where std::to_string of the double would give
    // "360.000000"; they rely on the limits being whole numbers.
    throw BadInput{what + ": '" + text + "' is not a number of degrees (-" +
                   std::to_string(static_cast<int>(limit)) + " to " +
                   std::to_string(static_cast<int>(limit)) + ")"};
  }
  return *v;
}

civil::Zone zoneNamed(const std::string& what, const std::string& name) {
  const auto zone = civil::Zone::named(name);
  if (!zone) throw BadInput{what + ": " + zone.reason()};
  return *zone;
}

theory::Instant epochOf(const std::string& what, const std::string& text) {
  // The date is read with a default Zone, not the observer's, so the spot's epoch does not move
  // when --tz or the setting tz changes.
  const auto t = civil::parseWhen(text, civil::Zone());
  if (!t) throw BadInput{what + ": " + t.reason()};
  return *t;
}

std::string theoryNamed(const std::string& what, const std::string& name) {
  // The theory is made only to learn whether the name is known, then dropped; the caller keeps the
  // name and makes its own later.
  if (!almanac::makeTheory(name)) {
    std::string names;
    for (const std::string& n : almanac::theoryNames()) names += (names.empty() ? "" : " or ") + n;
    throw BadInput{what + ": '" + name + "' is not " + names};
  }
  return name;
}

// One value: the option when given, else the setting, else nothing; `read`
// turns the text into the value, throwing BadInput with the name it is given.
template <typename Read>
auto choose(const CLI::App& sub, const char* option, const char* key, const std::string& given,
            Read read) -> std::optional<decltype(read(std::string(), std::string()))> {
  // The test is whether the option was given, not whether its text is empty, so an explicit empty
  // value reaches `read` instead of quietly falling back to the setting.
  if (sub.count(option)) return read(option, given);
  if (const settings::Entry* e = userSettings().find(key)) {
    try {
      return read(userSettings().where(*e), e->value);
    } catch (BadInput& bad) {
      // The exception is caught by reference and rethrown with a bare throw, so the mark set here
      // travels on with the same object.
      bad.inSettings = true;
      throw;
    }
  }
  return std::nullopt;
}

}  // namespace

const settings::Settings& userSettings() {
  static std::optional<settings::Settings> loaded;
  static std::string failure;
  // After the first call either `loaded` or `failure` is set, so the file is not read again and a
  // failed load throws the same message on later calls. No lock guards this step: the first call
  // must finish before another thread may ask, which is why runView reads a setting before it
  // starts its zone thread.
  if (!loaded && failure.empty()) {
    loaded = settings::Settings::load(settings::defaultPath(), failure);
    // Every value is checked, whichever the command reads.
    for (const settings::Entry& e : loaded ? loaded->entries() : std::vector<settings::Entry>{}) {
      if (const std::string bad = checkSetting(e.key, e.value); !bad.empty()) {
        // The message starts with the bare key, as in "tz: reason"; cutting at its first colon
        // leaves ": reason", and where() puts the place in front. Each message from checkSetting
        // therefore needs a colon, or substr would throw. This must run before the reset, since
        // where() reads from `loaded`.
        failure = loaded->where(e) + bad.substr(bad.find(':'));
        loaded.reset();
        break;
      }
    }
  }
  if (!loaded) throw BadInput{failure, true};
  return *loaded;
}

std::string checkSetting(const std::string& key, const std::string& value) {
  // The readers are called only for what they throw; their values are dropped. The limits here
  // (360 and 100 degrees) must match those in resolveObserver, or a value could pass here and be
  // refused there. A key with no branch gives an empty result, that is, no complaint.
  try {
    if (key == "site") {
      siteOption(value, key);
    } else if (key == "tz") {
      zoneNamed(key, value);
    } else if (key == "min-altitude" || key == "max-sun-altitude") {
      altitude(key, value);
    } else if (key == "grs-longitude") {
      degrees(key, value, 360);
    } else if (key == "grs-drift") {
      degrees(key, value, 100);
    } else if (key == "grs-epoch") {
      epochOf(key, value);
    } else if (key == "orientation") {
      if (value != "sky" && value != "inverted" && value != "mirrored")
        return key + ": '" + value + "' is not sky, inverted or mirrored";
    } else if (key == "theory") {
      theoryNamed(key, value);
    }
  } catch (const BadInput& bad) {
    return bad.message;
  }
  return {};
}

std::string settingOr(const char* key, const std::string& fallback) {
  const settings::Entry* e = userSettings().find(key);
  return e ? e->value : fallback;
}

civil::Zone zoneFor(const std::string& given) {
  // Here an empty `given` means the option is absent, unlike in choose(), which asks the parser.
  // An empty tz setting likewise falls through to the system's zone.
  if (!given.empty()) return zoneNamed("--tz", given);
  const std::string name = settingOr("tz", "");
  return name.empty() ? civil::systemZone() : zoneNamed("tz", name);
}

void addObserverOptions(CLI::App& sub, ObserverOptions& o) {
  addValue(sub, "--site", o.site, "LAT,LON[,HEIGHT_M]",
           "the observer's latitude and longitude in degrees (north and east positive) and "
           "height in metres (default: the setting site; none: no site): each event gets Jupiter's "
           "and the Sun's altitude there, and only events one can see are listed");
  addValue(sub, "--min-altitude", o.minAltitude, "DEG",
           "lowest altitude of Jupiter (default: the setting, else 5)");
  addValue(sub, "--max-sun-altitude", o.maxSunAltitude, "DEG",
           "highest altitude of the Sun (default: the setting, else -6)");
  addZoneOption(sub, o.tz, "the times shown");
  addValue(sub, "--grs-longitude", o.grsLongitude, "DEG",
           "the Great Red Spot's System II longitude at --grs-epoch (default: the setting, else "
           "79)");
  addValue(sub, "--grs-epoch", o.grsEpoch, "DATE",
           "the date of --grs-longitude (default: the setting, else 2025-12-01)");
  addValue(sub, "--grs-drift", o.grsDrift, "DEG_PER_MONTH",
           "the spot's drift in System II, degrees a month (default: the setting, else 1.5)");
  addTheoryOption(sub, o.theory);
}

Observer resolveObserver(const CLI::App& sub, const ObserverOptions& o) {
  // Called for its check alone: choose() does not look at the settings for an option that was
  // given, so without this a faulty file would go unnoticed when every option is on the command
  // line.
  userSettings();
  Observer r;
  if (const auto zone = choose(sub, "--tz", "tz", o.tz, zoneNamed)) {
    r.zone = *zone;
    r.zoneChosen = true;
  } else {
    r.zone = civil::systemZone();
    // A system zone of UTC counts as not chosen, while an explicit --tz UTC does count as chosen
    // above.
    r.zoneChosen = !r.zone.isUtc();
  }
  // --site none: no site, whatever the settings say (geocentric times).
  if (!(sub.count("--site") && o.site == "none")) {
    r.site =
        choose(sub, "--site", "site", o.site,
               [](const std::string& what, const std::string& t) { return siteOption(t, what); });
  }
  r.minAltitude =
      choose(sub, "--min-altitude", "min-altitude", o.minAltitude, altitude).value_or(5);
  r.maxSunAltitude =
      choose(sub, "--max-sun-altitude", "max-sun-altitude", o.maxSunAltitude, altitude)
          .value_or(-6);
  const auto longitude = [](const std::string& what, const std::string& text) {
    return degrees(what, text, 360);
  };
  const auto drift = [](const std::string& what, const std::string& text) {
    return degrees(what, text, 100);
  };
  // Longitude, drift and epoch are resolved one by one, so a --grs-longitude given alone is still
  // paired with the epoch and drift of the settings, or with the defaults RedSpot starts with.
  r.spot.longitudeDegrees =
      choose(sub, "--grs-longitude", "grs-longitude", o.grsLongitude, longitude)
          .value_or(r.spot.longitudeDegrees);
  r.spot.driftDegreesPerMonth = choose(sub, "--grs-drift", "grs-drift", o.grsDrift, drift)
                                    .value_or(r.spot.driftDegreesPerMonth);
  r.spot.epoch =
      choose(sub, "--grs-epoch", "grs-epoch", o.grsEpoch, epochOf).value_or(r.spot.epoch);
  r.theory = choose(sub, "--theory", "theory", o.theory, theoryNamed)
                 .value_or(std::string(almanac::defaultTheoryName()));
  return r;
}

almanac::Request requestFor(const Observer& ob) {
  almanac::Request request;
  request.zone = ob.zone;
  request.site = ob.site;
  request.minAltitudeDegrees = ob.minAltitude;
  request.maxSunAltitudeDegrees = ob.maxSunAltitude;
  return request;
}

namespace {

// The nights of a table's evenings worked out ahead, in order, on threads
// of their own, each night once: the table's writer takes a night when it
// reaches its evening, working it out itself when no thread has begun on
// it, and waiting for that one night when a thread has.  Each night is the
// same function of its evening either way.
class NightsAhead {
 public:
  NightsAhead(const Observer& ob, std::int64_t firstEvening, std::size_t count)
      : ob_(ob), firstEvening_(firstEvening), slots_(count) {
    // Each evening's noon, UT, on this thread (the zone's rules are read
    // here only).
    for (std::size_t i = 0; i < count; ++i)
      slots_[i].noon =
          ob.zone.utcOfLocal(firstEvening + static_cast<std::int64_t>(i) * 86400 + 43200);
    // One processor is left for the table's writer: 4 processors and 31 evenings give 3 threads, a
    // single processor gives none, and there are never more than 8 or more than there are nights.
    const auto threads = std::min<std::size_t>(
        static_cast<std::size_t>(std::clamp(theory::processorsToRunOn() - 1, 0, 8)), count);
    // If the system refuses a thread, those already started carry on; even with none, of() still
    // works out each night itself.
    try {
      for (std::size_t t = 0; t < threads; ++t) {
        threads_.push_back(theory::quietThread([this] {
          // The atomic counter hands each index to one thread only. `stop_` is looked at between
          // nights, so a night already begun is finished before its thread ends.
          for (std::size_t i = next_++; i < slots_.size() && !stop_.load(); i = next_++)
            slots_[i].night.fillIfFree([&] { return nightOf(ob_, slots_[i].noon); });
        }));
      }
    } catch (const std::system_error&) {
    }
  }
  NightsAhead(const NightsAhead&) = delete;
  NightsAhead& operator=(const NightsAhead&) = delete;
  ~NightsAhead() { stop_.store(true); }  // the threads then join

  // The night of an evening (local seconds at its 0h), or nothing when the
  // evening is not one of the table's.
  std::optional<observer::Night> of(std::int64_t evening) {
    // The early evenings are refused before the cast, which would turn a negative index into a
    // huge one. An evening 172800 seconds after the first gives slot 2; one 3600 seconds after it
    // is no 0h of the table and gives nothing.
    if (evening < firstEvening_ || (evening - firstEvening_) % 86400 != 0) return std::nullopt;
    const auto i = static_cast<std::size_t>((evening - firstEvening_) / 86400);
    if (i >= slots_.size()) return std::nullopt;
    Slot& slot = slots_[i];
    return slot.night.get([&] { return nightOf(ob_, slot.noon); });
  }

 private:
  struct Slot {
    std::int64_t noon = 0;
    theory::OnceValue<observer::Night> night;
  };

  const Observer ob_;
  const std::int64_t firstEvening_;
  std::vector<Slot> slots_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  // Must stay the last member: members are destroyed in reverse order, so the threads are joined
  // while the slots, counter and flag they use still exist.
  std::vector<theory::QuietThread> threads_;
};

}  // namespace

observer::Night nightOf(const Observer& ob, std::int64_t noonUtcSeconds) {
  return observer::nightAt(*ob.site, civil::instantOf(noonUtcSeconds),
                           civil::instantOf(noonUtcSeconds + 86400),
                           {ob.minAltitude, ob.maxSunAltitude});
}

std::function<std::string(const civil::DateTime&)> nightLineFor(const Observer& ob,
                                                                theory::Instant from,
                                                                theory::Instant until) {
  // The evenings of the span's events (an event before noon belongs to the
  // evening before), worked out ahead over a month or more.
  constexpr double kAheadDays = 30;
  // Shared because std::function needs a copyable callable and NightsAhead cannot be copied; the
  // threads are stopped when the last copy of the returned function goes.
  std::shared_ptr<NightsAhead> ahead;
  if (until.dayCount - from.dayCount >= kAheadDays) {
    const auto eveningOf = [&](theory::Instant t) {
      // Going back 12 hours makes the day change at noon: 08:00 on the 15th becomes 20:00 on the
      // 14th, and 13:00 on the 15th stays on the 15th.
      const civil::DateTime d = civil::localTime(civil::secondsOf(t) - 43200, ob.zone).date;
      return *civil::secondsAtDate(d.year, d.month, d.day);
    };
    const std::int64_t first = eveningOf(from), last = eveningOf(until);
    ahead = std::make_shared<NightsAhead>(ob, first,
                                          static_cast<std::size_t>((last - first) / 86400 + 1));
  }
  // The observer is captured by value, so the function may outlive the one passed in.
  return [ob, ahead](const civil::DateTime& evening) {
    const std::int64_t midnight = *civil::secondsAtDate(evening.year, evening.month, evening.day);
    std::optional<observer::Night> early = ahead ? ahead->of(midnight) : std::nullopt;
    // The fallback uses the same local noon as the slots, so the line reads the same whether or
    // not the night was worked out ahead.
    const observer::Night n = early ? *early : nightOf(ob, ob.zone.utcOfLocal(midnight + 43200));
    const auto at = [&](const observer::Time& t) -> std::string {
      if (!t) return "-";
      // Each time is converted by itself, so on a night when the clocks change, dusk and dawn each
      // get the offset then in force.
      const civil::DateTime d = civil::localTime(civil::secondsOf(*t), ob.zone).date;
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "%02d:%02d", d.hour, d.minute);
      return buffer;
    };
    return "Sun " + at(n.sunset) + "-" + at(n.sunrise) + ", dark " + at(n.astronomicalDusk) + "-" +
           at(n.astronomicalDawn) + ", Jupiter rises " + at(n.jupiterRise) + ", sets " +
           at(n.jupiterSet);
  };
}

}  // namespace galilean::cli
