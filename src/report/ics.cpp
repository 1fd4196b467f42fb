// The iCalendar writer (RFC 5545): each phenomenon one calendar event from
// its start to its end, each mutual event one from its first contact to its
// last.
#include <algorithm>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "report/formats_detail.h"

namespace galilean::report::detail {

using almanac::Overloaded;
using events::Event;

namespace {

// Escapes a TEXT value as RFC 5545 asks: "Io, Europa" becomes "Io\, Europa", and a line break the
// two characters \n. It is meant for values only and must run before icsLine, whose folding counts
// the escaped octets.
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
  // An ASCII line of 200 octets goes out in pieces of 75, 74 and 51.
  std::size_t start = 0, limit = 75;
  while (line.size() - start > limit) {
    // line[cut] would open the next piece. A continuation octet of UTF-8 has the bits 10xxxxxx, so
    // the cut moves back until it stands at the start of a character.
    std::size_t cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    out << line.substr(start, cut - start) << "\r\n ";
    start = cut;
    limit = 74;  // the leading blank of a continuation counts
  }
  out << line.substr(start) << "\r\n";
}

// Dropping dashes and colons gives iCalendar's basic form: 2024-05-01T03:04:05 becomes
// 20240501T030405. The Gregorian calendar is asked for by name, to agree with the CALSCALE line.
std::string icsTime(std::int64_t utcSeconds) {
  std::string iso = civil::isoUtc(utcSeconds, civil::Calendar::Gregorian);
  std::string out;
  for (char c : iso) {
    if (c != '-' && c != ':') out += c;
  }
  return out;
}

// iCalendar's dates have four digits and no sign: years 1 to 9999 of the
// Gregorian calendar.
bool icsCanHold(std::int64_t utcSeconds) {
  // Uses the calendar icsTime writes in, since near a year's end the Julian and Gregorian
  // calendars can give different years for one instant.
  const int year = civil::dateTimeOf(utcSeconds, civil::Calendar::Gregorian).year;
  return year >= 1 && year <= 9999;
}

// Joins the start and end rows of a phenomenon into one VEVENT. open_ keeps a listed start until
// its end arrives, leftOutStart_ a start that was not listed; both are indexed by satellite and
// kind, one slot for each pair. Rows must arrive in time order through add and leftOut, and finish
// must follow to write what is still open and close the calendar.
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

  // Mutual events and Red Spot transits are complete in one row and are handled at once. A
  // phenomenon waits for its end, so the calendar's events do not come out strictly by their
  // start.
  void add(const Row& r) override {
    std::visit(Overloaded{[&](const Event& e) { addPhenomenon(r, e); },
                          [&](const mutual::MutualEvent& m) { emitMutual(r, m); },
                          [&](const observer::RedSpotTransit&) { emitRedSpot(r); }},
               r.happening);
  }

  // An edge not listed: a start is kept to be named by its end's event; an
  // end closes the open phenomenon, naming itself.
  void leftOut(const Row& r) override {
    const Event* e = std::get_if<Event>(&r.happening);
    // Mutual events and Red Spot transits have no second edge to join, so nothing needs to be
    // kept.
    if (!e) return;
    const std::size_t moon = static_cast<std::size_t>(e->moon), kind = index(e->kind);
    if (e->edge == Edge::Start) {
      // A new start while one is open means the earlier end never came; the earlier phenomenon is
      // written without an end before its slot is cleared.
      if (open_[moon][kind]) emit(&*open_[moon][kind], nullptr);
      open_[moon][kind].reset();
      leftOutStart_[moon][kind] = r;
      return;
    }
    // Forgotten here so that a later end is not paired with this start. When neither edge is
    // listed, nothing is written.
    leftOutStart_[moon][kind].reset();
    if (open_[moon][kind]) {
      // The end goes in as `other`, not as `end`: the description names its time, but the event
      // gets no DTEND.
      emit(&*open_[moon][kind], nullptr, &r);
      open_[moon][kind].reset();
    }
  }

  void finish() override {
    // Phenomena still on at the end of the span, in the order they started.
    std::vector<Row> rest;
    // The slots are ordered by satellite and kind, hence the sort by time below. Starts in
    // leftOutStart_ are not gathered, as nothing of those phenomena was listed.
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

  // The count is complete only after finish, which can itself leave out phenomena that were still
  // open.
  std::string note() const override {
    if (left_ == 0) return {};
    return "iCalendar holds the years 1 to 9999 only: " + std::to_string(left_) +
           (left_ == 1 ? " event" : " events") + " outside them left out";
  }

 private:
  std::string when(const Row& r) const {
    // With a four-digit year the date and the "T" take 11 characters, and the clock time is the
    // next 8.
    if (!h_.zoneGiven) return civil::isoUtc(r.utcSeconds).substr(11, 8) + " UTC";
    const civil::DateTime local = civil::localTime(r.utcSeconds, r.offset).date;
    return civil::clockTime(local) + " " + r.offset.abbreviation;
  }

  // A phenomenon is one calendar event from its start to its end.
  void addPhenomenon(const Row& r, const Event& e) {
    const std::size_t moon = static_cast<std::size_t>(e.moon), kind = index(e.kind);
    // References, so that the assignments and resets below change the tables themselves.
    auto& open = open_[moon][kind];
    auto& unlisted = leftOutStart_[moon][kind];
    if (e.edge == Edge::Start) {
      if (open) emit(&*open, nullptr);
      open = r;
      unlisted.reset();
      return;
    }
    if (open) {
      // emit must run before the reset, because it reads the row in place through the pointer.
      emit(&*open, &r);
      open.reset();
    } else {
      // The start was either not listed, and is then named in the description, or unknown, and
      // emit says that it came before the span.
      emit(nullptr, &r, unlisted ? &*unlisted : nullptr);
    }
    unlisted.reset();
  }

  void emitRedSpot(const Row& r) {
    std::string description = "The Great Red Spot on Jupiter's central meridian at " + when(r);
    if (r.altitudes) {
      description += ": Jupiter " + number(r.altitudes->jupiterDegrees, 1) + " deg, Sun " +
                     number(r.altitudes->sunDegrees, 1) + " deg";
      if (!r.visible) description += ", not visible from the site";
    }
    description += ".";
    icsLine(out_, "BEGIN:VEVENT");
    // Built from the event's own time, so exporting the same transit again gives the same UID and
    // a calendar program can recognise it.
    icsLine(out_, "UID:GRS." + icsTime(r.utcSeconds) + "@galilean");
    icsLine(out_, "DTSTAMP:" + stamp_);
    // There is no DTEND: the transit is an instant, and RFC 5545 lets such an event end when it
    // starts.
    icsLine(out_, "DTSTART:" + icsTime(r.utcSeconds));
    icsLine(out_, "SUMMARY:Great Red Spot transit (GRS)");
    icsLine(out_, "DESCRIPTION:" + icsText(description));
    // Keeps the event from marking its time as busy.
    icsLine(out_, "TRANSP:TRANSPARENT");
    icsLine(out_, "END:VEVENT");
  }

  // The row must hold an Event, or std::get throws; the rows that reach emit all do. The text is
  // not escaped here, since emit escapes the whole description once.
  std::string about(const Row& r) const {
    const Event& e = std::get<Event>(r.happening);
    std::string s = eventWords(e.kind, e.edge) + " (" + shortCode(e) + ") at " + when(r);
    if (r.altitudes) {
      s += ": Jupiter " + number(r.altitudes->jupiterDegrees, 1) + " deg, Sun " +
           number(r.altitudes->sunDegrees, 1) + " deg";
      if (!r.visible) s += ", not visible from the site";
    }
    if (!e.observable) s += ", hidden";
    return s;
  }

  void emitMutual(const Row& r, const mutual::MutualEvent& m) {
    // The contacts bound the calendar event, while r.utcSeconds is the maximum and goes into the
    // UID and the description.
    const std::int64_t first = civil::secondsOf(m.firstContact);
    const std::int64_t last = civil::secondsOf(m.lastContact);
    const auto at = [&](std::int64_t utc) {
      if (!h_.zoneGiven) return civil::isoUtc(utc).substr(11, 8) + " UTC";
      return civil::clockTime(civil::localTime(utc, r.offset).date) + " " + r.offset.abbreviation;
    };
    std::string description =
        mutualWords(m) + " (" + m.code() + "), " + std::string(mutual::typeName(m.type)) +
        ". First contact " + at(first) + ", maximum " + at(r.utcSeconds) + ", last contact " +
        at(last) + ".\nMagnitude " + number(m.magnitude, 3) + ", light drop " +
        number(100 * m.lightDrop, 1) + " % (of the pair's light " +
        number(100 * m.combinedDrop, 1) + " %), " + number(m.targetDistanceRadii, 2) +
        " radii from Jupiter's centre.";
    if (r.altitudes) {
      description += "\nAt maximum: Jupiter " + number(r.altitudes->jupiterDegrees, 1) +
                     " deg, Sun " + number(r.altitudes->sunDegrees, 1) + " deg";
      if (!r.visible) description += ", not visible from the site";
      description += ".";
    }
    // hiddenWords starts with a comma, which gives "Hidden, behind Jupiter."
    if (!m.observable()) description += "\nHidden" + hiddenWords(m) + ".";
    // Tested before BEGIN:VEVENT, so an event is written whole or not at all; note reports the
    // count.
    if (!icsCanHold(first) || !icsCanHold(last)) {
      ++left_;
      return;
    }
    icsLine(out_, "BEGIN:VEVENT");
    icsLine(out_, "UID:" + m.code() + "." + icsTime(r.utcSeconds) + "@galilean");
    icsLine(out_, "DTSTAMP:" + stamp_);
    icsLine(out_, "DTSTART:" + icsTime(first));
    icsLine(out_, "DTEND:" + icsTime(last));
    icsLine(out_, "SUMMARY:" + icsText(mutualWords(m) + " (" + m.code() + ")"));
    icsLine(out_, "DESCRIPTION:" + icsText(description));
    icsLine(out_, "TRANSP:TRANSPARENT");
    icsLine(out_, "END:VEVENT");
  }

  // `other` is the edge of the phenomenon that is not listed, when it lies
  // within the span.
  void emit(const Row* start, const Row* end, const Row* other = nullptr) {
    const Row& any = start ? *start : *end;
    const Event& e = std::get<Event>(any.happening);
    const std::string name = satelliteName(e.moon);
    const std::string what = e.kind == Kind::Shadow ? "shadow transit" : kindName(e.kind);
    const std::string code = std::string(satelliteNumeral(e.moon)) + "." + kindCode(e.kind);
    std::string summary = name + " " + what + " (" + code + ")";
    // With both edges the summary names the phenomenon, "Io shadow transit (I.Sh)"; with one it
    // names that edge, "Io shadow ingress (I.Sh.I)".
    if (!start || !end) {
      summary = name + " " + eventWords(e.kind, e.edge) + " (" + shortCode(e) + ")";
    }
    std::string description = name + " (" + satelliteNumeral(e.moon) + ") " + what + ". ";
    if (start) description += "Start: " + about(*start) + ".";
    if (start && end) description += "\n";
    if (end) description += "End: " + about(*end) + ".";
    if (other) {
      description +=
          std::string("\n") + (start ? "End" : "Start") + ", not listed: " + about(*other) + ".";
    } else {
      // Said only when `other` is null, because otherwise the missing edge is known and lies
      // within the span.
      if (!start) description += "\nIt started before the span of this calendar.";
      if (!end) description += "\nIt ends after the span of this calendar.";
    }
    if (!icsCanHold(any.utcSeconds) || (end && !icsCanHold(end->utcSeconds))) {
      ++left_;
      return;
    }

    icsLine(out_, "BEGIN:VEVENT");
    // An event known by its end alone adds the edge to its UID, as in I.Sh.E, which sets it apart
    // from events identified by their start.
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
  // One creation time, shared by all events of the calendar.
  std::string stamp_;
  // Satellites are numbered from 1, so slot 0 stays unused and the number serves as the index.
  std::array<std::array<std::optional<Row>, events::kKindCount>, theory::kMoonCount + 1> open_{};
  std::array<std::array<std::optional<Row>, events::kKindCount>, theory::kMoonCount + 1>
      leftOutStart_{};
  long left_ = 0;  // events outside the years iCalendar can hold
};

}  // namespace

std::unique_ptr<Writer> makeIcsWriter(const Heading& heading, std::ostream& out,
                                      std::int64_t nowUtcSeconds) {
  return std::make_unique<IcsWriter>(heading, out, nowUtcSeconds);
}

}  // namespace galilean::report::detail
