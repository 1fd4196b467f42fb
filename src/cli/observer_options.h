// What the observer's commands (events, tonight, now) share: the site, the
// zone, the limits of visibility, the Great Red Spot's longitude and the
// theory, each from the command line, else from the settings file, else a
// default; and the words a WHEN may be (now, today, tomorrow, 21:30).
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "civil/civil_time.h"
#include "cli/whole_file.h"
#include "observer/red_spot.h"
#include "observer/sky_at_site.h"
#include "settings/settings.h"

namespace galilean::cli {

struct ObserverOptions {
  std::string site, tz, minAltitude, maxSunAltitude, grsLongitude, grsEpoch, grsDrift, theory;
};

// Adds --site, --tz, --min-altitude, --max-sun-altitude, the --grs-* options
// and --theory to a subcommand.
void addObserverOptions(CLI::App& sub, ObserverOptions& o);

struct Observer {
  std::optional<observer::Site> site;
  civil::Zone zone;
  bool zoneChosen = false;  // by --tz, the settings or the system, not UTC by default
  double minAltitude = 5, maxSunAltitude = -6;
  observer::RedSpot spot;
  std::string theory;
  std::string orientation;  // the settings' orientation, or empty
};

// Throws BadInput: for an option, "--site: ..."; for a setting,
// "FILE:LINE: site: ...".  A settings file that cannot be read or parsed is
// reported the same way.
Observer resolveObserver(const CLI::App& sub, const ObserverOptions& o);

// The zone of a command without the other observer's options (chart,
// view): `given` when not empty, else the setting tz, else the system's.
civil::Zone zoneFor(const std::string& given);
// A setting's value checked, or `fallback` when it is not set; throws
// BadInput naming the file's line.
std::string settingOr(const char* key, const std::string& fallback);

// The settings file of this run (loaded once); throws BadInput.
const settings::Settings& userSettings();

// Reports `bad` for `command` as usageError does, a fault of the settings
// file as its one line; returns the status of a bad command line.
int reportBadInput(const char* command, const BadInput& bad);

// Checks one setting's value as the commands will read it; empty when good,
// else what is wrong with it.
std::string checkSetting(const std::string& key, const std::string& value);

// The system's zone, as `date` finds it: TZ, then /etc/localtime; UTC when
// neither names a zone of the tz database.
std::string systemZoneName();

// WHEN: an ISO 8601 date or date-time (civil::parseWhen), or `now`, `today`
// (0h today in the zone), `tomorrow` (0h), or a bare time `21:30[:SS]`
// (today in the zone).
std::optional<theory::Instant> parseWhenWords(const std::string& text, const civil::Zone& zone,
                                              std::string& error);

observer::Site parseSite(const std::string& text, const std::string& what = "--site");

}  // namespace galilean::cli
