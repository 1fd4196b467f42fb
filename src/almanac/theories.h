// The theories the program offers, in one list: the name --theory takes,
// how the help describes it, and how it is made.  A new theory is one more
// line of the list (theories.cpp); every command takes it from there.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "modern/modern_theory.h"
#include "theory/result.h"
#include "theory/theory.h"

namespace galilean::almanac {

// A theory as made for a command.  `geometry` is the same theory when it
// also gives the vectors the mutual events are computed from (a theory
// whose predictsMutualEvents() is true), else null.
struct MadeTheory {
  std::unique_ptr<theory::Theory> theory;
  const modern::ModernTheory* geometry = nullptr;
};

struct TheoryEntry {
  std::string_view name;  // as --theory takes it
  std::string_view help;  // "modern (default; years 1130 to 2762)": "default" is the first's
  MadeTheory (*make)();
};

// Every theory, the default of the observer's commands first.
std::span<const TheoryEntry> theories();
std::string_view defaultTheoryName();
// The names, in alphabetical order.
std::vector<std::string> theoryNames();
// The entries' help joined, "modern (default; years ...) or classic, the
// theory of ... (years ...)", for the observer's commands' --theory.
std::string theoriesHelp();
// The same for the interactive program, whose default is its own theory
// (the one that runs past its range), first: "classic (default; the
// program's own theory) or modern (years ...); a step beyond ...".
std::string programTheoriesHelp();
// "modern|classic" (`programFirst`: "classic|modern"), for the usage lines.
std::string theoryChoices(bool programFirst = false);

Result<MadeTheory> makeTheory(std::string_view name);

// A theory's range in the program's calendar: "-9998-01-01 to 9998-12-31"
// for one of whole days, else its first and last minutes within it,
// "1130-03-29T11:32Z to 2762-09-26T15:21Z".
std::string rangeOf(const theory::Theory& theory);

// Nothing when [from, until] lies within the theory's range; otherwise one
// line saying so (`what`: "the span", "the instant"), naming the range and
// the theory that covers the most years when that one covers the span.
std::optional<std::string> outsideRange(const theory::Theory& theory, theory::Instant from,
                                        theory::Instant until,
                                        const std::string& what = "the span");

}  // namespace galilean::almanac
