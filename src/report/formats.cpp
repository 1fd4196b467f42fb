/*
 * Turns almanac entries into a text table, CSV or JSON, and passes iCalendar on to its own writer.
 * A format name becomes a Format, and makeWriter turns that into a Writer. The writer's
 * constructor sends the opening part to the stream, add writes each row at once, and finish comes
 * last because it closes the output. CSV and JSON share one function that lists a row's fields;
 * the Heading alone decides which fields exist, so titles and rows agree. A writer copies the
 * Heading but keeps only a reference to the stream, which must outlive it.
 */
#include "report/formats.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "calendar/calendar.h"
#include "report/formats_detail.h"

namespace galilean::report {

using almanac::Overloaded;
using events::Edge;
using events::Event;
using events::Kind;

namespace detail {

// The enumerator's value is used directly as an array index, here and in the iCalendar writer's
// tables of open phenomena, so the kinds must be numbered from zero without gaps.
std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }

const char* kindCode(Kind kind) {
  // In the order of Kind's enumerators. A new kind needs its entry here, or the lookup below reads
  // past the end.
  static constexpr std::array<const char*, 4> codes = {"Tr", "Sh", "Oc", "Ec"};
  return codes[index(kind)];
}

const char* edgeCode(Kind kind, Edge edge) {
  // Transits and shadows cross the disk and have an ingress and an egress; the other kinds have a
  // disappearance and a reappearance. The end of a shadow gives "E", the end of an eclipse "R".
  const bool onDisk = kind == Kind::Transit || kind == Kind::Shadow;
  if (onDisk) return edge == Edge::Start ? "I" : "E";
  return edge == Edge::Start ? "D" : "R";
}

// The numbers and columns of the tables are written without printf, whose
// parsing of its format was the larger part of a table's cost: std::to_chars
// gives the digits printf's %.Nf gives (both round the exact binary value).

// `value` with `decimals` digits after the point, right-aligned in `width`
// columns (never cut): printf's "%W.Nf".
void appendFixed(std::string& out, double value, int decimals, std::size_t width) {
  // The largest double has 309 digits before the point; with a sign, the point and 9 decimals that
  // makes 320 characters.
  char buffer[352];  // the longest double in fixed notation, with 9 decimals
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminating null, so the length comes from the end pointer. On an error it
  // is 0 and the field is all blanks, which keeps the columns after it in place.
  const std::size_t length = error == std::errc{} ? static_cast<std::size_t>(end - buffer) : 0;
  // The test guards the unsigned subtraction, which would wrap for a long number. 4.56 with 1
  // decimal in 6 columns gives "4.6" after 3 blanks.
  if (length < width) out.append(width - length, ' ');
  out.append(buffer, length);
}

// `text` left-aligned in `width` columns (never cut): printf's "%-Ws".
void appendPadded(std::string& out, std::string_view text, std::size_t width) {
  // The width is counted in bytes, which equal columns only for single-byte characters.
  out += text;
  if (text.size() < width) out.append(width - text.size(), ' ');
}

// The default width of 0 adds no blanks, so the result can stand as a bare JSON number or inside a
// sentence.
std::string number(double value, int decimals) {
  std::string out;
  appendFixed(out, value, decimals);
  return out;
}

// "IV/I": the occulter (or the shadow's caster) and the target.
std::string mutualPair(const mutual::MutualEvent& m) {
  return std::string(satelliteNumeral(m.occulter)) + "/" + satelliteNumeral(m.target);
}

// Each bit that is set adds its own phrase, led by a comma, so the result can follow another word
// directly; with no bit set it is empty. Callers that want the bare list cut the first two
// characters.
std::string hiddenWords(const mutual::MutualEvent& m) {
  std::string s;
  if (m.hiddenBy & mutual::hidden::kBehindPlanet) s += ", behind Jupiter";
  if (m.hiddenBy & mutual::hidden::kInPlanetShadow) s += ", in Jupiter's shadow";
  if (m.hiddenBy & mutual::hidden::kOnPlanetDisk) s += ", on Jupiter's disk";
  return s;
}

}  // namespace detail

using namespace detail;

namespace {

// ---- text ----------------------------------------------------------------

class TextWriter final : public Writer {
 public:
  TextWriter(const Heading& h, std::ostream& out) : h_(h), out_(out) {
    if (!h.withinNight) {
      out_ << "Phenomena of Jupiter's satellites\n";
      out_ << "From " << h.from << " to " << h.to << "\n";
    }
    // The zone and the legends below are written even within a night's own heading, since the
    // table's times and marks need them there too.
    out_ << "Times in " << h.zone << "; theory " << h.theory << ".\n";
    if (h.siteGiven && !h.withinNight) {
      out_ << "Site " << h.site << "; Jupiter >= " << number(h.minAltitudeDegrees, 1)
           << " deg, Sun <= " << number(h.maxSunAltitudeDegrees, 1) << " deg.\n";
    }
    if (h.nightLine) {
      out_ << "By night (noon to noon): sunset-sunrise, astronomical darkness, Jupiter's\n"
              "rising and setting, local times.\n";
    }
    if (h.mutual) {
      out_ << "Mutual events, second line: first-last contact, type, magnitude, drop of the\n"
              "pair's light, the target's distance from Jupiter's centre in radii.\n";
    }
    if (h.all) {
      out_ << "* hidden: the satellite is occulted or eclipsed";
      if (h.siteGiven) out_ << "; - not visible from the site";
      out_ << ".\n";
      if (h.mutual)
        out_ << "  (a mutual event: its target behind, on or in the shadow of Jupiter)\n";
    }
    // The widths must match those of the rows. Two blanks stand over the mark and its space, and
    // the 12 columns of "satellite" cover a numeral of 3, a blank and a name of 8.
    char line[160];
    std::snprintf(line, sizeof line, "\n  %-8s %-5s  %-12s  %-25s  %-8s", "time", "zone",
                  "satellite", "event", "code");
    std::string titles = line;
    // Each title is 6 characters wide, as the altitudes in writeLine are.
    if (h.siteGiven) titles += "   Jup   Sun";
    out_ << titles << "\n";
  }

  void add(const Row& r) override {
    const civil::DateTime local = civil::localTime(r.utcSeconds, r.offset).date;
    // By night, an event before noon belongs to the evening before.
    const civil::DateTime day =
        h_.nightLine ? civil::localTime(r.utcSeconds - 43200, r.offset).date : local;
    const std::string date = civil::isoDate(day);
    // A heading is written whenever the date differs from the last one, so rows out of time order
    // would repeat headings. lastDate_ starts empty, which gives the first row its heading.
    if (date != lastDate_) {
      out_ << "\n"
           << date << " " << civil::weekdayName(day.weekday) << (h_.nightLine ? " night" : "")
           << (calendar::isGregorian(day.year, day.month, day.day) ? "" : " (Julian calendar)")
           << "\n";
      if (h_.nightLine) out_ << "  " << h_.nightLine(day) << "\n";
      lastDate_ = date;
    }
    // std::visit needs a handler for each type the variant can hold, so a new kind of event must
    // be given its branch here and in fieldsOf.
    std::visit(Overloaded{[&](const Event& e) { addPhenomenon(r, e, local); },
                          [&](const mutual::MutualEvent& m) { addMutual(r, m, local); },
                          [&](const observer::RedSpotTransit&) { addRedSpot(r, local); }},
               r.happening);
    ++count_;
  }

  void finish() override {
    if (count_ == 0) out_ << "\nNo events.\n";
  }

 private:
  // A line of the table: its text, then the two altitudes when a site is
  // given, without trailing blanks.
  void writeLine(std::string text, const Row& r) {
    // The column titles follow siteGiven while the row follows its own altitudes, so the two must
    // agree for the table to line up.
    if (r.altitudes) {
      appendFixed(text, r.altitudes->jupiterDegrees, 1, 6);
      appendFixed(text, r.altitudes->sunDegrees, 1, 6);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text += '\n';
    out_ << text;
  }

  void addPhenomenon(const Row& r, const Event& e, const civil::DateTime& local) {
    // Hidden takes precedence: an event that is both hidden and not visible from the site is
    // marked '*'.
    const char mark = !e.observable ? '*' : !r.visible ? '-' : ' ';
    // "%c %s %-5s  %-3s %-8s  %-25s  %-8s"
    std::string line;
    // The columns take 67 characters, the altitudes 12 and the newline 1, 80 in all, so one
    // allocation normally serves the whole line, which is then moved into writeLine.
    line.reserve(96);
    line += mark;
    line += ' ';
    line += civil::clockTime(local);
    line += ' ';
    appendPadded(line, r.offset.abbreviation, 5);
    line += "  ";
    appendPadded(line, satelliteNumeral(e.moon), 3);
    line += ' ';
    appendPadded(line, satelliteName(e.moon), 8);
    line += "  ";
    appendPadded(line, eventWords(e.kind, e.edge), 25);
    line += "  ";
    appendPadded(line, shortCode(e), 8);
    writeLine(std::move(line), r);
  }

  // A Red Spot transit has no hidden state here, so its mark is '-' or blank, never '*'.
  void addRedSpot(const Row& r, const civil::DateTime& local) {
    char line[160];
    std::snprintf(line, sizeof line, "%c %s %-5s  %-12s  %-25s  %-8s", r.visible ? ' ' : '-',
                  civil::clockTime(local).c_str(), r.offset.abbreviation.c_str(), "GRS",
                  "Red Spot on the meridian", "GRS");
    writeLine(line, r);
  }

  // Two lines: the maximum as the other events' lines, then the contacts
  // and the figures of the event.
  void addMutual(const Row& r, const mutual::MutualEvent& m, const civil::DateTime& local) {
    const char mark = !m.observable() ? '*' : !r.visible ? '-' : ' ';
    char line[160];
    // snprintf cuts at the buffer's size, and the temporary strings behind the c_str() calls live
    // until the call has returned.
    std::snprintf(line, sizeof line, "%c %s %-5s  %-12s  %-25s  %-8s", mark,
                  civil::clockTime(local).c_str(), r.offset.abbreviation.c_str(),
                  mutualPair(m).c_str(), mutualWords(m).c_str(), m.code().c_str());
    writeLine(line, r);
    // The contacts use the offset of the maximum, so they agree with the zone abbreviation on the
    // line above, even if the zone's clocks change during the event.
    const auto at = [&](std::int64_t utc) {
      return civil::clockTime(civil::localTime(utc, r.offset).date);
    };
    const unsigned hidden = m.hiddenBy;
    // One reason at most is shown, the first that applies in this order; hiddenWords gives them
    // all to the other formats.
    const char* why = (hidden & mutual::hidden::kBehindPlanet)     ? "  (behind Jupiter)"
                      : (hidden & mutual::hidden::kInPlanetShadow) ? "  (in Jupiter's shadow)"
                      : (hidden & mutual::hidden::kOnPlanetDisk)   ? "  (on Jupiter's disk)"
                                                                   : "";
    // Eleven blanks skip the mark and the time, so the contacts begin under the zone column. The
    // drops are fractions written as percentages: 0.25 prints as 25%. The line bypasses writeLine
    // because the altitudes already stand on the first line.
    std::snprintf(
        line, sizeof line, "           %s-%s  %-9s  mag %.2f  drop %3.0f%% pair %3.0f%%  %4.1f R%s",
        at(civil::secondsOf(m.firstContact)).c_str(), at(civil::secondsOf(m.lastContact)).c_str(),
        std::string(mutual::typeName(m.type)).c_str(), m.magnitude, 100 * m.lightDrop,
        100 * m.combinedDrop, m.targetDistanceRadii, why);
    out_ << line << "\n";
  }

  Heading h_;
  std::ostream& out_;
  // The date of the last heading written, empty before the first row.
  std::string lastDate_;
  long count_ = 0;
};

// ---- csv and json ----------------------------------------------------------

struct Field {
  std::string name;
  std::string value;
  bool quoted;  // a string (JSON quotes it; CSV quotes it when it must)
};

// A mutual event's row: the target as its satellite, at the maximum; the
// fields of its own follow the common ones (empty, or null in JSON, on the
// other events' rows).
struct Common {
  // 0 when the event belongs to no satellite.
  int moon;
  std::string kind, edge, event, code;
  bool observable;
};

// The row decides the values but never which fields are pushed: one that lacks a value pushes an
// empty one. A conditional push on the row's kind would shift its CSV values under the wrong
// titles.
std::vector<Field> fieldsOf(const Row& r, const Heading& h) {
  const Common c = std::visit(
      Overloaded{[](const Event& e) {
                   return Common{e.moon,           kindName(e.kind),
                                 edgeName(e.edge), eventWords(e.kind, e.edge),
                                 shortCode(e),     e.observable};
                 },
                 [](const mutual::MutualEvent& m) {
                   return Common{m.target, mutualKindName(m.kind), "maximum", mutualWords(m),
                                 m.code(), m.observable()};
                 },
                 // The Great Red Spot's transit: no satellite.
                 [](const observer::RedSpotTransit&) {
                   return Common{0,         "grs-transit",
                                 "transit", "Red Spot on the central meridian",
                                 "GRS",     true};
                 }},
      r.happening);
  const mutual::MutualEvent* m = std::get_if<mutual::MutualEvent>(&r.happening);
  // The zeros are never written; each use below tests m first.
  const std::int64_t first = m ? civil::secondsOf(m->firstContact) : 0;
  const std::int64_t last = m ? civil::secondsOf(m->lastContact) : 0;
  std::vector<Field> f;
  f.push_back({"time_utc", civil::isoUtc(r.utcSeconds), true});
  if (h.zoneGiven) {
    f.push_back({"time_local", civil::isoLocal(r.utcSeconds, r.offset), true});
    f.push_back({"zone", r.offset.abbreviation, true});
  }
  // Unquoted, so JSON gets a number, or null for the Red Spot, whose moon is 0.
  f.push_back({"satellite", c.moon ? std::to_string(c.moon) : "", false});
  f.push_back({"name", c.moon ? satelliteName(c.moon) : "Great Red Spot", true});
  f.push_back({"kind", c.kind, true});
  f.push_back({"edge", c.edge, true});
  f.push_back({"event", c.event, true});
  f.push_back({"code", c.code, true});
  f.push_back({"observable", c.observable ? "true" : "false", false});
  if (h.mutual) {
    // On the rows of other events the field is empty and unquoted, which JSON writes as null. The
    // argument is evaluated before the call, so the callers must test m themselves before they
    // dereference it.
    const auto text = [&](const std::string& value) {
      return Field{"", m ? value : "", m != nullptr};
    };
    const auto named = [](const char* name, Field field) {
      field.name = name;
      return field;
    };
    f.push_back(named("occulter", text(m ? std::to_string(m->occulter) : "")));
    // text marks the value as a string on a mutual event's row, but the occulter is a number, like
    // "satellite".
    f.back().quoted = false;
    f.push_back(named("first_contact_utc", text(m ? civil::isoUtc(first) : "")));
    f.push_back(named("last_contact_utc", text(m ? civil::isoUtc(last) : "")));
    if (h.zoneGiven) {
      f.push_back(named("first_contact_local", text(m ? civil::isoLocal(first, r.offset) : "")));
      f.push_back(named("last_contact_local", text(m ? civil::isoLocal(last, r.offset) : "")));
    }
    f.push_back(named("type", text(m ? std::string(mutual::typeName(m->type)) : "")));
    f.push_back({"magnitude", m ? number(m->magnitude, 3) : "", false});
    f.push_back({"light_drop", m ? number(m->lightDrop, 3) : "", false});
    f.push_back({"combined_drop", m ? number(m->combinedDrop, 3) : "", false});
    f.push_back({"target_distance_radii", m ? number(m->targetDistanceRadii, 2) : "", false});
    // The cut drops the leading comma and blank: ", behind Jupiter" becomes "behind Jupiter". With
    // no bit set the words are empty and the offset must be 0, since substr(2) of an empty string
    // throws. A bit added to hiddenBy therefore needs its phrase in hiddenWords.
    f.push_back(named("hidden_by", text(m ? hiddenWords(*m).substr(m->hiddenBy ? 2 : 0) : "")));
  }
  if (h.siteGiven) {
    // A row without altitudes still fills both columns, from a default Altitudes.
    const observer::Altitudes a = r.altitudes.value_or(observer::Altitudes{});
    f.push_back({"jupiter_altitude_deg", number(a.jupiterDegrees, 3), false});
    f.push_back({"sun_altitude_deg", number(a.sunDegrees, 3), false});
    f.push_back({"visible", r.visible ? "true" : "false", false});
  }
  return f;
}

// Quotes a value only if it holds a comma, a quote or a line break, and doubles the quotes inside:
// 5" becomes "5""".
std::string csvField(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

class CsvWriter final : public Writer {
 public:
  CsvWriter(const Heading& h, std::ostream& out) : h_(h), out_(out) {
    // The titles come from the function that makes the rows, so names and order cannot drift
    // apart. fieldsOf must therefore accept a default Row; its values are ignored here.
    Row sample;
    const auto fields = fieldsOf(sample, h_);
    for (std::size_t i = 0; i < fields.size(); ++i) out_ << (i ? "," : "") << fields[i].name;
    out_ << "\r\n";
  }
  void add(const Row& r) override {
    const auto fields = fieldsOf(r, h_);
    for (std::size_t i = 0; i < fields.size(); ++i)
      out_ << (i ? "," : "") << csvField(fields[i].value);
    out_ << "\r\n";
  }
  void finish() override {}

 private:
  Heading h_;
  std::ostream& out_;
};

std::string jsonString(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

class JsonWriter final : public Writer {
 public:
  // The array opened here is closed by finish; without that call the output is not valid JSON.
  JsonWriter(const Heading& h, std::ostream& out) : h_(h), out_(out) { out_ << "["; }
  void add(const Row& r) override {
    // The comma goes before each object but the first, because the writer cannot know which row is
    // the last.
    out_ << (first_ ? "\n  {" : ",\n  {");
    first_ = false;
    const auto fields = fieldsOf(r, h_);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      // Unquoted values go out as they are, so fieldsOf must give them as valid JSON: a number,
      // true or false, or empty for null.
      out_ << (i ? ", " : "") << jsonString(fields[i].name) << ": "
           << (fields[i].quoted          ? jsonString(fields[i].value)
               : fields[i].value.empty() ? std::string("null")
                                         : fields[i].value);
    }
    out_ << "}";
  }
  // Without rows this completes "[]" on one line.
  void finish() override { out_ << (first_ ? "]\n" : "\n]\n"); }

 private:
  Heading h_;
  std::ostream& out_;
  bool first_ = true;
};

}  // namespace

// The end of an eclipse of Europa gives "II.Ec.R".
std::string shortCode(const Event& e) {
  return std::string(satelliteNumeral(e.moon)) + "." + kindCode(e.kind) + "." +
         edgeCode(e.kind, e.edge);
}

// nightLine and withinNight keep their defaults. A caller that wants them sets them on the result
// before makeWriter, since the writer works on its own copy.
Heading headingOf(const almanac::Request& request, const theory::Theory& theory, bool zoneGiven) {
  Heading h;
  h.from = civil::dateAndClockInZone(civil::secondsOf(request.from), request.zone);
  h.to = civil::dateAndClockInZone(civil::secondsOf(request.until), request.zone);
  h.zone = request.zone.name();
  h.zoneGiven = zoneGiven;
  h.siteGiven = request.site.has_value();
  if (request.site) h.site = describeSite(*request.site);
  h.minAltitudeDegrees = request.minAltitudeDegrees;
  h.maxSunAltitudeDegrees = request.maxSunAltitudeDegrees;
  h.all = request.all;
  h.theory = std::string(theory.name());
  h.mutual = request.wantsMutual();
  return h;
}

// The match is exact and case-sensitive; any other name gives nullopt, which the caller must
// handle.
std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::Text;
  if (name == "csv") return Format::Csv;
  if (name == "json") return Format::Json;
  if (name == "ics") return Format::Ics;
  return std::nullopt;
}

std::unique_ptr<Writer> makeWriter(Format format, const Heading& heading, std::ostream& out) {
  switch (format) {
    case Format::Text:
      return std::make_unique<TextWriter>(heading, out);
    case Format::Csv:
      return std::make_unique<CsvWriter>(heading, out);
    case Format::Json:
      return std::make_unique<JsonWriter>(heading, out);
    // Leaves the switch for the return below, which gives the function a result on every path
    // without a default label, so compilers can still warn of an enumerator that is not handled.
    case Format::Ics:
      break;
  }
  // The current time is read here and passed in; it becomes the DTSTAMP of the calendar's events.
  return detail::makeIcsWriter(heading, out, civil::secondsNow());
}

}  // namespace galilean::report
