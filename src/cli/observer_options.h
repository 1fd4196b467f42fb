// What the observer's commands (events, tonight, now) share beyond the kit:
// the site, the zone, the limits of visibility, the Great Red Spot's
// longitude and the theory, each from the command line, else from the
// settings file, else a default.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <optional>
#include <string>

#include "almanac/almanac.h"
#include "civil/civil_time.h"
#include "cli/whole_file.h"
#include "observer/night.h"
#include "observer/red_spot.h"
#include "observer/sky_at_site.h"
#include "settings/settings.h"

namespace galilean::cli {

struct ObserverOptions {
  std::string site, tz, minAltitude, maxSunAltitude, grsLongitude, grsEpoch, grsDrift, theory;
};

// Adds --site, --min-altitude, --max-sun-altitude, --tz, the --grs-* options
// and --theory to a subcommand.
void addObserverOptions(CLI::App& sub, ObserverOptions& o);

struct Observer {
  std::optional<observer::Site> site;
  civil::Zone zone;
  bool zoneChosen = false;  // by --tz, the settings or the system, not UTC by default
  double minAltitude = 5, maxSunAltitude = -6;
  observer::RedSpot spot;
  std::string theory;
};

// Throws BadInput: for an option, "--site: ..."; for a setting,
// "FILE:LINE: site: ..." (inSettings).
Observer resolveObserver(const CLI::App& sub, const ObserverOptions& o);

// The almanac's request of an observer: its zone, site and limits.
almanac::Request requestFor(const Observer& ob);

// The night from a noon (UT seconds) to the next at the observer's site
// (which must be given).
observer::Night nightOf(const Observer& ob, std::int64_t noonUtcSeconds);

// "Sun 16:58-08:43, dark 18:54-06:47, Jupiter rises 21:23, sets 11:35": a
// night from the evening's noon to the next, for the text tables by night
// of the span [from, until) (over a month or more its nights are worked out
// ahead on threads of their own).
std::function<std::string(const civil::DateTime& evening)> nightLineFor(const Observer& ob,
                                                                        theory::Instant from,
                                                                        theory::Instant until);

// The settings file of this run, loaded once, every value checked; throws
// BadInput (inSettings) for a file that cannot be read or holds a fault.
const settings::Settings& userSettings();

// Checks one setting's value as the commands will read it; empty when good,
// else what is wrong with it ("site: ...").
std::string checkSetting(const std::string& key, const std::string& value);

// The zone of a command without the observer's options (chart, view):
// `given` when not empty, else the setting tz, else the system's.
civil::Zone zoneFor(const std::string& given);
// A setting's value, or `fallback` when it is not set.
std::string settingOr(const char* key, const std::string& fallback);

}  // namespace galilean::cli
