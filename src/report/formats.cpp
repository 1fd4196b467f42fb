#include "report/formats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

namespace galilean::report {

using events::Edge;
using events::Event;
using events::Kind;

namespace {

std::size_t index(Kind kind) { return static_cast<std::size_t>(kind); }

const char* kindCode(Kind kind) {
  static constexpr std::array<const char*, 4> codes = {"Tr", "Sh", "Oc", "Ec"};
  return codes[index(kind)];
}

const char* edgeCode(Kind kind, Edge edge) {
  const bool onDisk = kind == Kind::Transit || kind == Kind::Shadow;
  if (onDisk) return edge == Edge::Start ? "I" : "E";
  return edge == Edge::Start ? "D" : "R";
}

std::string number(double value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

std::string hms(const civil::DateTime& d) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", d.hour, d.minute, d.second);
  return buffer;
}

const char* weekdayName(int weekday) {
  static constexpr std::array<const char*, 7> names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                       "Thursday", "Friday", "Saturday"};
  return names[static_cast<std::size_t>(weekday)];
}

bool julianDate(const civil::DateTime& d) {
  return d.year < 1582 || (d.year == 1582 && (d.month < 10 || (d.month == 10 && d.day < 15)));
}

// "IV/I": the occulter (or the shadow's caster) and the target.
std::string mutualPair(const mutual::MutualEvent& m) {
  return std::string(satelliteNumeral(m.occulter)) + "/" + satelliteNumeral(m.target);
}

std::string hiddenWords(const mutual::MutualEvent& m) {
  std::string s;
  if (m.hiddenBy & mutual::hidden::kBehindPlanet) s += ", behind Jupiter";
  if (m.hiddenBy & mutual::hidden::kInPlanetShadow) s += ", in Jupiter's shadow";
  if (m.hiddenBy & mutual::hidden::kOnPlanetDisk) s += ", on Jupiter's disk";
  return s;
}

// ---- text ----------------------------------------------------------------

class TextWriter final : public Writer {
 public:
  TextWriter(const Heading& h, std::ostream& out) : h_(h), out_(out) {
    out_ << "Phenomena of Jupiter's satellites\n";
    out_ << "From " << h.from << " to " << h.to << "\n";
    out_ << "Times in " << h.zone << "; theory " << h.theory << ".\n";
    if (h.siteGiven) {
      out_ << "Site " << h.site << "; Jupiter >= " << number(h.minAltitudeDegrees, 1)
           << " deg, Sun <= " << number(h.maxSunAltitudeDegrees, 1) << " deg.\n";
    }
    if (h.all) {
      out_ << "* hidden: the satellite is occulted or eclipsed";
      if (h.siteGiven) out_ << "; - not visible from the site";
      out_ << ".\n";
      if (h.mutual)
        out_ << "  (a mutual event: its target behind, on or in the shadow of Jupiter)\n";
    }
    char line[160];
    std::snprintf(line, sizeof line, "\n  %-8s %-5s  %-12s  %-25s  %-8s", "time", "zone",
                  "satellite", "event", "code");
    std::string titles = line;
    if (h.siteGiven) titles += "   Jup   Sun";
    out_ << titles << "\n";
  }

  void add(const Row& r) override {
    const civil::DateTime local = civil::dateTimeOf(r.utcSeconds + r.offset.seconds);
    const std::string date = civil::isoDate(local);
    if (date != lastDate_) {
      out_ << "\n"
           << date << " " << weekdayName(local.weekday)
           << (julianDate(local) ? " (Julian calendar)" : "") << "\n";
      lastDate_ = date;
    }
    if (r.mutual) {
      addMutual(r, local);
      return;
    }
    const Event& e = r.event;
    const char mark = !e.observable ? '*' : !r.visible ? '-' : ' ';
    char line[160];
    std::snprintf(line, sizeof line, "%c %s %-5s  %-3s %-8s  %-25s  %-8s", mark, hms(local).c_str(),
                  r.offset.abbreviation.c_str(), satelliteNumeral(e.moon), satelliteName(e.moon),
                  eventWords(e.kind, e.edge).c_str(), shortCode(e).c_str());
    writeLine(line, r);
    ++count_;
  }

  void finish() override {
    if (count_ == 0) out_ << "\nNo events.\n";
  }

 private:
  // A line of the table: its text, then the two altitudes when a site is
  // given, without trailing blanks.
  void writeLine(const char* start, const Row& r) {
    std::string text = start;
    if (r.hasAltitudes) {
      char altitudes[32];
      std::snprintf(altitudes, sizeof altitudes, "%6.1f%6.1f", r.jupiterAltitudeDegrees,
                    r.sunAltitudeDegrees);
      text += altitudes;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out_ << text << "\n";
  }

  // Two lines: the maximum as the other events' lines, then the contacts
  // and the figures of the event.
  void addMutual(const Row& r, const civil::DateTime& local) {
    const mutual::MutualEvent& m = *r.mutual;
    const char mark = !m.observable() ? '*' : !r.visible ? '-' : ' ';
    char line[160];
    std::snprintf(line, sizeof line, "%c %s %-5s  %-12s  %-25s  %-8s", mark, hms(local).c_str(),
                  r.offset.abbreviation.c_str(), mutualPair(m).c_str(), mutualWords(m).c_str(),
                  m.code().c_str());
    writeLine(line, r);
    const auto at = [&](std::int64_t utc) {
      return hms(civil::dateTimeOf(utc + r.offset.seconds));
    };
    const unsigned hidden = m.hiddenBy;
    const char* why = (hidden & mutual::hidden::kBehindPlanet)     ? "  (behind Jupiter)"
                      : (hidden & mutual::hidden::kInPlanetShadow) ? "  (in Jupiter's shadow)"
                      : (hidden & mutual::hidden::kOnPlanetDisk)   ? "  (on Jupiter's disk)"
                                                                   : "";
    std::snprintf(line, sizeof line,
                  "           %s-%s  %-9s  mag %.2f  drop %3.0f%% pair %3.0f%%  %4.1f R%s",
                  at(r.firstUtcSeconds).c_str(), at(r.lastUtcSeconds).c_str(),
                  std::string(mutual::typeName(m.type)).c_str(), m.magnitude, 100 * m.lightDrop,
                  100 * m.combinedDrop, m.targetDistanceRadii, why);
    out_ << line << "\n";
    ++count_;
  }

  Heading h_;
  std::ostream& out_;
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
std::vector<Field> fieldsOf(const Row& r, const Heading& h) {
  const Event& e = r.event;
  const mutual::MutualEvent* m = r.mutual ? &*r.mutual : nullptr;
  const int moon = m ? m->target : e.moon;
  std::vector<Field> f;
  f.push_back({"time_utc", civil::isoUtc(r.utcSeconds), true});
  if (h.zoneGiven) {
    f.push_back({"time_local", civil::isoLocal(r.utcSeconds, r.offset), true});
    f.push_back({"zone", r.offset.abbreviation, true});
  }
  f.push_back({"satellite", std::to_string(moon), false});
  f.push_back({"name", satelliteName(moon), true});
  f.push_back({"kind", m ? mutualKindName(m->kind) : kindName(e.kind), true});
  f.push_back({"edge", m ? "maximum" : edgeName(e.edge), true});
  f.push_back({"event", m ? mutualWords(*m) : eventWords(e.kind, e.edge), true});
  f.push_back({"code", m ? m->code() : shortCode(e), true});
  f.push_back({"observable", (m ? m->observable() : e.observable) ? "true" : "false", false});
  if (h.mutual) {
    const auto text = [&](const std::string& value) {
      return Field{"", m ? value : "", m != nullptr};
    };
    const auto named = [](const char* name, Field field) {
      field.name = name;
      return field;
    };
    f.push_back(named("occulter", text(m ? std::to_string(m->occulter) : "")));
    f.back().quoted = false;
    f.push_back(named("first_contact_utc", text(m ? civil::isoUtc(r.firstUtcSeconds) : "")));
    f.push_back(named("last_contact_utc", text(m ? civil::isoUtc(r.lastUtcSeconds) : "")));
    if (h.zoneGiven) {
      f.push_back(named("first_contact_local",
                        text(m ? civil::isoLocal(r.firstUtcSeconds, r.offset) : "")));
      f.push_back(
          named("last_contact_local", text(m ? civil::isoLocal(r.lastUtcSeconds, r.offset) : "")));
    }
    f.push_back(named("type", text(m ? std::string(mutual::typeName(m->type)) : "")));
    f.push_back({"magnitude", m ? number(m->magnitude, 3) : "", false});
    f.push_back({"light_drop", m ? number(m->lightDrop, 3) : "", false});
    f.push_back({"combined_drop", m ? number(m->combinedDrop, 3) : "", false});
    f.push_back({"target_distance_radii", m ? number(m->targetDistanceRadii, 2) : "", false});
    f.push_back(named("hidden_by", text(m ? hiddenWords(*m).substr(m->hiddenBy ? 2 : 0) : "")));
  }
  if (h.siteGiven) {
    f.push_back({"jupiter_altitude_deg", number(r.jupiterAltitudeDegrees, 3), false});
    f.push_back({"sun_altitude_deg", number(r.sunAltitudeDegrees, 3), false});
    f.push_back({"visible", r.visible ? "true" : "false", false});
  }
  return f;
}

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
  JsonWriter(const Heading& h, std::ostream& out) : h_(h), out_(out) { out_ << "["; }
  void add(const Row& r) override {
    out_ << (first_ ? "\n  {" : ",\n  {");
    first_ = false;
    const auto fields = fieldsOf(r, h_);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      out_ << (i ? ", " : "") << jsonString(fields[i].name) << ": "
           << (fields[i].quoted          ? jsonString(fields[i].value)
               : fields[i].value.empty() ? std::string("null")
                                         : fields[i].value);
    }
    out_ << "}";
  }
  void finish() override { out_ << (first_ ? "]\n" : "\n]\n"); }

 private:
  Heading h_;
  std::ostream& out_;
  bool first_ = true;
};

// ---- iCalendar (RFC 5545) ---------------------------------------------------

std::string icsText(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == ';' || c == ',') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out;
}

// Content lines end with CRLF and are folded after 75 octets, never inside a
// UTF-8 sequence.
void icsLine(std::ostream& out, const std::string& line) {
  std::size_t start = 0, limit = 75;
  while (line.size() - start > limit) {
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out << line.substr(start, cut - start) << "\r\n ";
    start = cut;
    limit = 74;  // the leading blank of a continuation counts
  }
  out << line.substr(start) << "\r\n";
}

std::string icsTime(std::int64_t utcSeconds) {
  std::string iso = civil::isoUtc(utcSeconds, civil::Calendar::Gregorian);
  std::string out;
  for (char c : iso) {
    if (c != '-' && c != ':') out += c;
  }
  return out;
}

class IcsWriter final : public Writer {
 public:
  IcsWriter(const Heading& h, std::ostream& out, std::int64_t nowUtcSeconds)
      : h_(h), out_(out), stamp_(icsTime(nowUtcSeconds)) {
    icsLine(out_, "BEGIN:VCALENDAR");
    icsLine(out_, "VERSION:2.0");
    icsLine(out_, "PRODID:-//galilean//events//EN");
    icsLine(out_, "CALSCALE:GREGORIAN");
    icsLine(out_, "X-WR-CALNAME:Phenomena of Jupiter's satellites");
  }

  void add(const Row& r) override {
    if (r.mutual) {
      emitMutual(r);
      return;
    }
    auto& open = open_[static_cast<std::size_t>(r.event.moon)][index(r.event.kind)];
    if (r.event.edge == Edge::Start) {
      if (open) emit(&*open, nullptr);
      open = r;
      return;
    }
    if (open) {
      emit(&*open, &r);
      open.reset();
    } else {
      emit(nullptr, &r);
    }
  }

  void finish() override {
    // Phenomena still on at the end of the span, in the order they started.
    std::vector<Row> rest;
    for (auto& byKind : open_) {
      for (auto& open : byKind) {
        if (open) rest.push_back(*open);
      }
    }
    std::sort(rest.begin(), rest.end(),
              [](const Row& a, const Row& b) { return a.utcSeconds < b.utcSeconds; });
    for (const Row& r : rest) emit(&r, nullptr);
    icsLine(out_, "END:VCALENDAR");
  }

 private:
  std::string when(const Row& r) const {
    if (!h_.zoneGiven) return civil::isoUtc(r.utcSeconds).substr(11, 8) + " UTC";
    const civil::DateTime local = civil::dateTimeOf(r.utcSeconds + r.offset.seconds);
    return hms(local) + " " + r.offset.abbreviation;
  }

  std::string about(const Row& r) const {
    const Event& e = r.event;
    std::string s = eventWords(e.kind, e.edge) + " (" + shortCode(e) + ") at " + when(r);
    if (r.hasAltitudes) {
      s += ": Jupiter " + number(r.jupiterAltitudeDegrees, 1) + " deg, Sun " +
           number(r.sunAltitudeDegrees, 1) + " deg";
      if (!r.visible) s += ", not visible from the site";
    }
    if (!e.observable) s += ", hidden";
    return s;
  }

  void emitMutual(const Row& r) {
    const mutual::MutualEvent& m = *r.mutual;
    const auto at = [&](std::int64_t utc) {
      if (!h_.zoneGiven) return civil::isoUtc(utc).substr(11, 8) + " UTC";
      return hms(civil::dateTimeOf(utc + r.offset.seconds)) + " " + r.offset.abbreviation;
    };
    std::string description =
        mutualWords(m) + " (" + m.code() + "), " + std::string(mutual::typeName(m.type)) +
        ". First contact " + at(r.firstUtcSeconds) + ", maximum " + at(r.utcSeconds) +
        ", last contact " + at(r.lastUtcSeconds) + ".\nMagnitude " + number(m.magnitude, 3) +
        ", light drop " + number(100 * m.lightDrop, 1) + " % (of the pair's light " +
        number(100 * m.combinedDrop, 1) + " %), " + number(m.targetDistanceRadii, 2) +
        " radii from Jupiter's centre.";
    if (r.hasAltitudes) {
      description += "\nAt maximum: Jupiter " + number(r.jupiterAltitudeDegrees, 1) + " deg, Sun " +
                     number(r.sunAltitudeDegrees, 1) + " deg";
      if (!r.visible) description += ", not visible from the site";
      description += ".";
    }
    if (!m.observable()) description += "\nHidden" + hiddenWords(m) + ".";
    icsLine(out_, "BEGIN:VEVENT");
    icsLine(out_, "UID:" + m.code() + "." + icsTime(r.utcSeconds) + "@galilean");
    icsLine(out_, "DTSTAMP:" + stamp_);
    icsLine(out_, "DTSTART:" + icsTime(r.firstUtcSeconds));
    icsLine(out_, "DTEND:" + icsTime(r.lastUtcSeconds));
    icsLine(out_, "SUMMARY:" + icsText(mutualWords(m) + " (" + m.code() + ")"));
    icsLine(out_, "DESCRIPTION:" + icsText(description));
    icsLine(out_, "TRANSP:TRANSPARENT");
    icsLine(out_, "END:VEVENT");
  }

  void emit(const Row* start, const Row* end) {
    const Row& any = start ? *start : *end;
    const Event& e = any.event;
    const std::string name = satelliteName(e.moon);
    const std::string what = e.kind == Kind::Shadow ? "shadow transit" : kindName(e.kind);
    const std::string code = std::string(satelliteNumeral(e.moon)) + "." + kindCode(e.kind);
    std::string summary = name + " " + what + " (" + code + ")";
    if (!start || !end) {
      summary = name + " " + eventWords(e.kind, e.edge) + " (" + shortCode(e) + ")";
    }
    std::string description = name + " (" + satelliteNumeral(e.moon) + ") " + what + ". ";
    if (start) description += "Start: " + about(*start) + ".";
    if (start && end) description += "\n";
    if (end) description += "End: " + about(*end) + ".";
    if (!start) description += "\nIt started before the span of this calendar.";
    if (!end) description += "\nIt ends after the span of this calendar.";

    icsLine(out_, "BEGIN:VEVENT");
    icsLine(out_, "UID:" + code + (start ? "" : std::string(".") + edgeCode(e.kind, Edge::End)) +
                      "." + icsTime(any.utcSeconds) + "@galilean");
    icsLine(out_, "DTSTAMP:" + stamp_);
    icsLine(out_, "DTSTART:" + icsTime(any.utcSeconds));
    if (start && end) icsLine(out_, "DTEND:" + icsTime(end->utcSeconds));
    icsLine(out_, "SUMMARY:" + icsText(summary));
    icsLine(out_, "DESCRIPTION:" + icsText(description));
    icsLine(out_, "TRANSP:TRANSPARENT");
    icsLine(out_, "END:VEVENT");
  }

  Heading h_;
  std::ostream& out_;
  std::string stamp_;
  std::array<std::array<std::optional<Row>, events::kKindCount>, theory::kMoonCount + 1> open_{};
};

}  // namespace

const char* satelliteName(int moon) {
  static constexpr std::array<const char*, 5> names = {"", "Io", "Europa", "Ganymede", "Callisto"};
  return names[static_cast<std::size_t>(moon)];
}

const char* satelliteNumeral(int moon) {
  static constexpr std::array<const char*, 5> numerals = {"", "I", "II", "III", "IV"};
  return numerals[static_cast<std::size_t>(moon)];
}

const char* kindName(Kind kind) {
  static constexpr std::array<const char*, 4> names = {"transit", "shadow", "occultation",
                                                       "eclipse"};
  return names[index(kind)];
}

const char* edgeName(Edge edge) { return edge == Edge::Start ? "start" : "end"; }

std::string eventWords(Kind kind, Edge edge) {
  const bool onDisk = kind == Kind::Transit || kind == Kind::Shadow;
  const char* words = onDisk ? (edge == Edge::Start ? " ingress" : " egress")
                             : (edge == Edge::Start ? " disappearance" : " reappearance");
  return std::string(kindName(kind)) + words;
}

std::string shortCode(const Event& e) {
  return std::string(satelliteNumeral(e.moon)) + "." + kindCode(e.kind) + "." +
         edgeCode(e.kind, e.edge);
}

const char* mutualKindName(mutual::Kind kind) {
  return kind == mutual::Kind::Occultation ? "mutual-occultation" : "mutual-eclipse";
}

std::string mutualWords(const mutual::MutualEvent& e) {
  return std::string(satelliteName(e.occulter)) +
         (e.kind == mutual::Kind::Occultation ? " occults " : " eclipses ") +
         satelliteName(e.target);
}

std::unique_ptr<Writer> makeWriter(Format format, const Heading& heading, std::ostream& out) {
  switch (format) {
    case Format::Text:
      return std::make_unique<TextWriter>(heading, out);
    case Format::Csv:
      return std::make_unique<CsvWriter>(heading, out);
    case Format::Json:
      return std::make_unique<JsonWriter>(heading, out);
    case Format::Ics:
      break;
  }
  return std::make_unique<IcsWriter>(heading, out, civil::secondsNow());
}

}  // namespace galilean::report
