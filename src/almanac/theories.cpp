/*
 * Registers the selectable theories in one constant table and derives from it the lookup by name,
 * the help and usage texts, and the range messages. Each row carries a plain function that builds
 * a fresh theory, so nothing is constructed until makeTheory, programFirst or outsideRange calls
 * it. The texts for the interactive program go through programFirst, which reorders the rows; the
 * others read the table directly. outsideRange relies on rangeOf to word both the refused theory's
 * limits and those of the alternative it suggests.
 */
#include "almanac/theories.h"

#include <algorithm>

#include "civil/civil_time.h"
#include "classic/classic_theory.h"

namespace galilean::almanac {

namespace {

template <typename T>
MadeTheory made() {
  // The raw pointer is read before the move below. Moving a unique_ptr hands over ownership
  // without relocating the object, so geometry stays valid as long as the MadeTheory's own theory
  // lives.
  auto theory = std::make_unique<T>();
  const modern::ModernTheory* geometry = nullptr;
  // Resolved at compile time, since the assignment would not compile for a T unrelated to
  // ModernTheory; such a theory keeps a null geometry.
  if constexpr (std::is_base_of_v<modern::ModernTheory, T>) geometry = theory.get();
  return MadeTheory{std::move(theory), geometry};
}

// A function of its own because the table holds plain pointers to functions without arguments,
// which cannot carry the Moons option.
MadeTheory plainL12() {
  auto theory = std::make_unique<modern::ModernTheory>(modern::ModernTheory::Moons::L12);
  const modern::ModernTheory* geometry = theory.get();
  return MadeTheory{std::move(theory), geometry};
}

// Order matters: the first row is the default name, and its help text must say so.
constexpr TheoryEntry kTheories[] = {
    {"modern", "modern (default; years 1130 to 2762: L1.2 corrected to JPL's ephemeris jup365)",
     made<modern::ModernTheory>},
    {"l1.2", "l1.2 (the same without the correction, what planetarium programs compute)", plainL12},
    {"classic", "classic, the theory of the interactive program (years -9998 to 9998)",
     made<classic::ClassicTheory>},
};

// "a, b or c"
std::string listed(const std::vector<std::string>& items, const char* last = " or ") {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? last : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace

std::span<const TheoryEntry> theories() { return kTheories; }

std::string_view defaultTheoryName() { return kTheories[0].name; }

std::vector<std::string> theoryNames() {
  std::vector<std::string> names;
  for (const TheoryEntry& entry : kTheories) names.emplace_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

std::string theoriesHelp() {
  std::vector<std::string> items;
  for (const TheoryEntry& entry : kTheories) items.emplace_back(entry.help);
  return listed(items);
}

// The program's own theory first, then the others in the registry's order.
std::vector<const TheoryEntry*> programFirst() {
  std::vector<const TheoryEntry*> entries;
  for (const TheoryEntry& entry : kTheories) {
    // The theory is built only to be asked this and is destroyed at once; the pointers kept are to
    // the static table's rows, not to it.
    if (entry.make().theory->runsPastRange())
      entries.insert(entries.begin(), &entry);
    else
      entries.push_back(&entry);
  }
  return entries;
}

std::string programTheoriesHelp() {
  std::vector<std::string> items;
  for (const TheoryEntry* entry : programFirst()) {
    std::string help(entry->help);
    if (items.empty()) {
      help = std::string(entry->name) + " (default; the program's own theory)";
    } else if (const auto at = help.find("(default; "); at != std::string::npos) {
      // Ten is the length of "(default; ", so "modern (default; years 1130..." becomes "modern
      // (years 1130...".
      help.replace(at, 10, "(");
    }
    items.push_back(help);
  }
  return listed(items) + "; a step beyond a theory's years ends the run with status 2";
}

std::string theoryChoices(bool programsFirst) {
  std::string text;
  if (programsFirst) {
    for (const TheoryEntry* entry : programFirst())
      text += (text.empty() ? "" : "|") + std::string(entry->name);
  } else {
    for (const TheoryEntry& entry : kTheories)
      text += (text.empty() ? "" : "|") + std::string(entry.name);
  }
  return text;
}

// The match is exact, case included. A failure lists the names sorted: "--theory needs classic,
// l1.2 or modern (not 'x')".
Result<MadeTheory> makeTheory(std::string_view name) {
  for (const TheoryEntry& entry : kTheories) {
    if (entry.name == name) return entry.make();
  }
  return Failure{"--theory needs " + listed(theoryNames()) + " (not '" + std::string(name) + "')"};
}

std::string rangeOf(const theory::Theory& theory) {
  // A range of whole days by its dates; else by its instants to the minute,
  // rounded inwards, so that every instant the text names is covered.
  const std::int64_t first = civil::secondsOf(theory.firstInstant());
  const std::int64_t last = civil::secondsOf(theory.lastInstant());
  const auto atMidnight = [](std::int64_t utc) {
    const civil::DateTime d = civil::dateTimeOf(utc);
    return d.hour == 0 && d.minute == 0 && d.second == 0;
  };
  // Both ends must fall on midnight; if only one does, the range is given to the minute.
  if (atMidnight(first) && atMidnight(last)) {
    // The last instant closes the range: its date is that of the second before.
    return civil::isoDate(civil::dateTimeOf(first)) + " to " +
           civil::isoDate(civil::dateTimeOf(last - 1));
  }
  const auto toTheMinute = [](std::int64_t utc) {
    const std::string iso = civil::isoUtc(utc);  // ...THH:MM:SSZ
    // Drops the four characters ":SSZ" and puts the Z back.
    return iso.substr(0, iso.size() - 4) + "Z";
  };
  // The remainder of a negative number is negative in C++, hence the second modulo: -30 gives 30
  // and floors to -60, where a single one would round up to 0. Adding 59 beforehand turns the
  // floor into a ceiling: first = 120 gives 180.
  const auto floorMinute = [](std::int64_t utc) { return utc - (((utc % 60) + 60) % 60); };
  // One second inwards first: an instant is rounded to its nearest second.
  return toTheMinute(floorMinute(first + 1 + 59)) + " to " + toTheMinute(floorMinute(last - 1));
}

std::optional<std::string> outsideRange(const theory::Theory& theory, theory::Instant from,
                                        theory::Instant until, const std::string& what) {
  if (theory.covers(from) && theory.covers(until)) return std::nullopt;
  std::string message =
      what + " is beyond the " + std::string(theory.name()) + " theory's range, " + rangeOf(theory);
  // The theory of the widest range, when it is another one.
  MadeTheory widest;
  for (const TheoryEntry& entry : kTheories) {
    MadeTheory candidate = entry.make();
    const auto span = [](const theory::Theory& t) {
      return t.lastInstant().dayCount - t.firstInstant().dayCount;
    };
    // The strict comparison keeps the earlier row on a tie; a replaced or losing candidate is
    // freed here.
    if (!widest.theory || span(*candidate.theory) > span(*widest.theory))
      widest = std::move(candidate);
  }
  // Compared by name, since widest is a newly built object and never the caller's own.
  if (widest.theory->name() != theory.name()) {
    message +=
        "; --theory " + std::string(widest.theory->name()) + " covers " + rangeOf(*widest.theory);
  }
  return message;
}

}  // namespace galilean::almanac
