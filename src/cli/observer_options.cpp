#include "cli/observer_options.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

#include "cli/theory_choice.h"
#include "cli/usage.h"

namespace galilean::cli {

namespace {

std::vector<std::string> splitAtCommas(const std::string& s) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, ',')) items.push_back(item);
  if (!s.empty() && s.back() == ',') items.push_back("");
  return items;
}

std::optional<double> number(const std::string& s) {
  if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

double altitude(const std::string& what, const std::string& text) {
  const auto v = number(text);
  if (!v || std::fabs(*v) > 90)
    throw BadInput{what + ": '" + text + "' is not an altitude in degrees (-90 to 90)"};
  return *v;
}

double degrees(const std::string& what, const std::string& text, double limit) {
  const auto v = number(text);
  if (!v || std::fabs(*v) > limit)
    throw BadInput{what + ": '" + text + "' is not a number of degrees (-" +
                   std::to_string(static_cast<int>(limit)) + " to " +
                   std::to_string(static_cast<int>(limit)) + ")"};
  return *v;
}

civil::Zone zoneNamed(const std::string& what, const std::string& name) {
  std::string error;
  const auto zone = civil::Zone::named(name, error);
  if (!zone) throw BadInput{what + ": " + error};
  return *zone;
}

// One value: the option when given, else the setting, else nothing; `read`
// turns the text into the value, throwing BadInput with the name it is
// given.
template <typename Read>
auto choose(const CLI::App& sub, const char* option, const char* key, const std::string& given,
            Read read) -> std::optional<decltype(read(std::string(), std::string()))> {
  if (sub.count(option)) return read(option, given);
  if (const settings::Entry* e = userSettings().find(key)) try {
      return read(userSettings().where(*e), e->value);
    } catch (BadInput& bad) {
      bad.inSettings = true;
      throw;
    }
  return std::nullopt;
}

const char* kOrientations[] = {"sky", "inverted", "mirrored"};

}  // namespace

civil::Zone zoneFor(const std::string& given) {
  const std::string system = systemZoneName();
  if (!given.empty()) return zoneNamed("--tz", given);
  const std::string name = settingOr("tz", "");
  return zoneNamed("the system's zone", name.empty() ? system : name);
}

std::string settingOr(const char* key, const std::string& fallback) {
  const settings::Entry* e = userSettings().find(key);
  if (!e) return fallback;
  if (const std::string bad = checkSetting(key, e->value); !bad.empty())
    throw BadInput{userSettings().where(*e) + bad.substr(bad.find(':')), true};
  return e->value;
}

int reportBadInput(const char* command, const BadInput& bad) {
  if (!bad.inSettings) return usageError(command, bad.message);
  std::cerr << "galilean: " << bad.message << "\n";
  return console::kExitBadCommandLine;
}

observer::Site parseSite(const std::string& text, const std::string& what) {
  const auto items = splitAtCommas(text);
  const std::string usage = what + ": expected LAT,LON or LAT,LON,HEIGHT_M, not '" + text + "'";
  if (items.size() < 2 || items.size() > 3) throw BadInput{usage};
  std::vector<double> v;
  for (const auto& item : items) {
    const auto n = number(item);
    if (!n) throw BadInput{usage};
    v.push_back(*n);
  }
  if (std::fabs(v[0]) > 90)
    throw BadInput{what + ": latitude " + items[0] + " is not within -90 to 90 degrees"};
  if (v[1] < -180 || v[1] > 360)
    throw BadInput{what + ": longitude " + items[1] + " is not within -180 to 360 degrees"};
  const double height = v.size() == 3 ? v[2] : 0;
  if (height < -500 || height > 20000)
    throw BadInput{what + ": height " + items[2] + " is not within -500 to 20000 metres"};
  return observer::Site{v[0], v[1] > 180 ? v[1] - 360 : v[1], height};
}

const settings::Settings& userSettings() {
  static std::optional<settings::Settings> loaded;
  static std::string failure;
  if (!loaded && failure.empty()) {
    loaded = settings::Settings::load(settings::defaultPath(), failure);
    // Every value is checked, whichever the command reads.
    for (const settings::Entry& e : loaded ? loaded->entries() : std::vector<settings::Entry>{}) {
      if (const std::string bad = checkSetting(e.key, e.value); !bad.empty()) {
        failure = loaded->where(e) + bad.substr(bad.find(':'));
        loaded.reset();
        break;
      }
    }
  }
  if (!loaded) throw BadInput{failure, true};
  return *loaded;
}

std::string systemZoneName() {
  // Read once, before any zone of the program's is put in force.
  static const std::string name = [] {
    std::string error;
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
      std::string text = tz[0] == ':' ? tz + 1 : tz;
      const std::string folder = "/usr/share/zoneinfo/";
      if (text.rfind(folder, 0) == 0) text = text.substr(folder.size());
      if (civil::Zone::named(text, error)) return text;
      return std::string("UTC");
    }
    char target[4096];
    const ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
    if (n > 0) {
      const std::string link(target, static_cast<std::size_t>(n));
      const auto at = link.find("zoneinfo/");
      if (at != std::string::npos) {
        const std::string zone = link.substr(at + 9);
        if (civil::Zone::named(zone, error)) return zone;
      }
    }
    std::ifstream file("/etc/timezone");
    std::string zone;
    if (file >> zone && civil::Zone::named(zone, error)) return zone;
    return std::string("UTC");
  }();
  return name;
}

std::string checkSetting(const std::string& key, const std::string& value) {
  try {
    if (key == "site") {
      parseSite(value, "site");
    } else if (key == "tz") {
      zoneNamed("tz", value);
    } else if (key == "min-altitude" || key == "max-sun-altitude") {
      altitude(key, value);
    } else if (key == "grs-longitude") {
      degrees(key, value, 360);
    } else if (key == "grs-drift") {
      degrees(key, value, 100);
    } else if (key == "grs-epoch") {
      std::string error;
      if (!civil::parseWhen(value, civil::Zone(), error)) return key + ": " + error;
    } else if (key == "orientation") {
      for (const char* name : kOrientations) {
        if (value == name) return {};
      }
      return key + ": '" + value + "' is not sky, inverted or mirrored";
    } else if (key == "theory") {
      if (value != "modern" && value != "classic")
        return key + ": '" + value + "' is not modern or classic";
    }
  } catch (const BadInput& bad) {
    return bad.message;
  }
  return {};
}

void addObserverOptions(CLI::App& sub, ObserverOptions& o) {
  auto value = [&sub](const char* name, std::string& target, const char* argument,
                      const char* description) {
    return sub.add_option(name, target, description)->type_name(argument);
  };
  value("--site", o.site, "LAT,LON[,HEIGHT_M]",
        "the observer's latitude and longitude in degrees (north and east positive) and height "
        "in metres (default: the setting site): each event gets Jupiter's and the Sun's altitude "
        "there, and only events one can see are listed");
  value("--min-altitude", o.minAltitude, "DEG",
        "lowest altitude of Jupiter (default: the setting, else 5)");
  value("--max-sun-altitude", o.maxSunAltitude, "DEG",
        "highest altitude of the Sun (default: the setting, else -6)");
  value("--tz", o.tz, "ZONE",
        "time zone of the times shown and of WHEN without an offset: a name of the tz database, "
        "e.g. Europe/Paris, or UTC (default: the setting tz, else the system's zone)");
  value("--grs-longitude", o.grsLongitude, "DEG",
        "the Great Red Spot's System II longitude at --grs-epoch (default 79)");
  value("--grs-epoch", o.grsEpoch, "DATE", "the date of --grs-longitude (default 2025-12-01)");
  value("--grs-drift", o.grsDrift, "DEG_PER_MONTH",
        "the spot's drift in System II, degrees a month (default 1.5)");
  value("--theory", o.theory, "NAME",
        "modern (default; years 1130 to 2762) or classic, the theory of the interactive program "
        "(years -9998 to 9998)")
      ->check(CLI::IsMember({"modern", "classic"}).name("NAME"));
}

Observer resolveObserver(const CLI::App& sub, const ObserverOptions& o) {
  Observer r;
  const std::string system = systemZoneName();
  userSettings();
  if (const auto zone = choose(sub, "--tz", "tz", o.tz, zoneNamed)) {
    r.zone = *zone;
    r.zoneChosen = true;
  } else {
    r.zone = zoneNamed("the system's zone", system);
    r.zoneChosen = !r.zone.isUtc();
  }
  r.site = choose(
      sub, "--site", "site", o.site,
      [](const std::string& what, const std::string& text) { return parseSite(text, what); });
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
  const auto epoch = [](const std::string& what, const std::string& text) {
    std::string error;
    const auto t = civil::parseWhen(text, civil::Zone(), error);
    if (!t) throw BadInput{what + ": " + error};
    return *t;
  };
  r.spot.longitudeDegrees =
      choose(sub, "--grs-longitude", "grs-longitude", o.grsLongitude, longitude)
          .value_or(r.spot.longitudeDegrees);
  r.spot.driftDegreesPerMonth = choose(sub, "--grs-drift", "grs-drift", o.grsDrift, drift)
                                    .value_or(r.spot.driftDegreesPerMonth);
  r.spot.epoch = choose(sub, "--grs-epoch", "grs-epoch", o.grsEpoch, epoch).value_or(r.spot.epoch);
  const auto theoryName = [](const std::string& what, const std::string& text) {
    if (text != "modern" && text != "classic")
      throw BadInput{what + ": '" + text + "' is not modern or classic"};
    return text;
  };
  r.theory = choose(sub, "--theory", "theory", o.theory, theoryName).value_or(kDefaultTheory);
  if (const settings::Entry* e = userSettings().find("orientation")) {
    if (const std::string bad = checkSetting("orientation", e->value); !bad.empty())
      throw BadInput{userSettings().where(*e) + bad.substr(bad.find(':')), true};
    r.orientation = e->value;
  }
  return r;
}

std::optional<theory::Instant> parseWhenWords(const std::string& text, const civil::Zone& zone,
                                              std::string& error) {
  const std::int64_t now = civil::secondsNow();
  if (text == "now") return civil::instantOf(now);
  const civil::DateTime today = civil::dateTimeOf(now + zone.offsetAt(now).seconds);
  const std::int64_t midnight = *civil::secondsAtDate(today.year, today.month, today.day);
  if (text == "today") return civil::instantOf(zone.utcOfLocal(midnight));
  if (text == "tomorrow") return civil::instantOf(zone.utcOfLocal(midnight + 86400));
  // A bare time of day: HH:MM or HH:MM:SS, today in the zone.
  const bool bare = (text.size() == 5 || text.size() == 8) && text[2] == ':' &&
                    (text.size() == 5 || text[5] == ':');
  if (bare) {
    char date[16];
    std::snprintf(date, sizeof date, "%s", civil::isoDate(today).c_str());
    return civil::parseWhen(std::string(date) + "T" + text, zone, error);
  }
  return civil::parseWhen(text, zone, error);
}

}  // namespace galilean::cli
