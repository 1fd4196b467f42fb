// The event tables as the user reads them: text for a terminal, CSV, JSON and
// iCalendar.  A writer takes the almanac's entries one by one, in time
// order, and keeps no more than the phenomena still open; each kind of event
// is formatted by its own branch of a std::visit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "almanac/almanac.h"
#include "civil/civil_time.h"
#include "events/finder.h"
#include "mutual/finder.h"

namespace galilean::report {

enum class Format { Text, Csv, Json, Ics };
// "text", "csv", "json", "ics"
std::optional<Format> formatNamed(std::string_view name);

// An event of the almanac with what the formats show beside it.
using Row = almanac::Entry;

struct Heading {
  std::string from, to;      // the span, as local times with their offsets
  std::string zone = "UTC";  // the zone's name
  bool zoneGiven = false;    // --tz was given: the machine formats add local times
  bool siteGiven = false;
  std::string site;  // "48.850 N, 2.350 E, 35 m"
  double minAltitudeDegrees = 5;
  double maxSunAltitudeDegrees = -6;
  bool all = false;     // hidden and invisible events are listed, marked
  bool mutual = false;  // mutual events are asked for: the machine formats add their fields
  std::string theory;
  // With a site, the text table groups the events by night (the evening's
  // date, a night running from noon to noon) and heads each night with this
  // line of its twilight and Jupiter's rising and setting.
  std::function<std::string(const civil::DateTime& evening)> nightLine;
  // The table of `tonight`, under its own heading of the night: no title,
  // span or site lines of its own.
  bool withinNight = false;
};

// The heading of an almanac's table: its span in the zone, the site, the
// theory.  `zoneGiven`: the user chose the zone (the machine formats then add
// local times).
Heading headingOf(const almanac::Request& request, const theory::Theory& theory, bool zoneGiven);
// "48.850 N, 2.350 E, 35 m"
std::string describeSite(const observer::Site& site);

class Writer {
 public:
  virtual ~Writer() = default;
  virtual void add(const Row& row) = 0;
  // An event not listed (hidden, or not visible from the site): a writer
  // that joins the edges of a phenomenon says when that edge was.
  virtual void leftOut(const Row&) {}
  virtual void finish() = 0;
  // After finish(): a line for standard error about what the format could
  // not hold (empty when it held everything).
  virtual std::string note() const { return {}; }
};

std::unique_ptr<Writer> makeWriter(Format format, const Heading& heading, std::ostream& out);

// Names and codes as the published tables write them.
const char* satelliteName(int moon);      // Io
const char* satelliteNumeral(int moon);   // I
const char* kindName(events::Kind kind);  // transit, shadow, occultation, eclipse
const char* edgeName(events::Edge edge);  // start, end
std::string eventWords(events::Kind kind, events::Edge edge);  // shadow ingress
std::string shortCode(const events::Event& e);                 // I.Sh.I
const char* mutualKindName(mutual::Kind kind);                 // mutual-occultation, mutual-eclipse
std::string mutualWords(const mutual::MutualEvent& e);         // Europa occults Io

}  // namespace galilean::report
