// The --theory of every observer's command: which theory computes, and
// whether a span lies within what it covers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "theory/theory.h"

namespace galilean::cli {

// The theory of the observer's commands when --theory is not given.
inline constexpr const char* kDefaultTheory = "modern";

// The names --theory takes, and their description for the help.
inline const std::vector<std::string> kTheoryNames = {"modern", "l1.2", "classic"};
inline constexpr const char* kTheoryHelp =
    "modern (default; years 1130 to 2762: L1.2 corrected to JPL's ephemeris jup365), l1.2 (the "
    "same without the correction, what planetarium programs compute) or classic, the theory of "
    "the interactive program (years -9998 to 9998)";

// The theory of a --theory name ("modern", "l1.2" or "classic"), or nothing
// for any other name.
std::unique_ptr<theory::Theory> makeTheory(const std::string& name);

// Empty when [from, until] (`what`: "the span", "the instant") lies within the theory's range;
// otherwise one line saying so, naming the range and, for the modern theory, suggesting the classic
// one, which covers far more years.
std::string spanOutsideRange(const theory::Theory& theory, theory::Instant from,
                             theory::Instant until, const std::string& what = "the span");

// The distance from the Earth to Jupiter at an instant, in astronomical units,
// as the theory computes it (for Jupiter's apparent size).
double jupiterDistanceAu(const theory::Theory& theory, theory::Instant t);

}  // namespace galilean::cli
