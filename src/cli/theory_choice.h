// The --theory of every observer's command: which theory computes, and
// whether a span lies within what it covers.
#pragma once

#include <memory>
#include <string>

#include "theory/theory.h"

namespace galilean::cli {

// The theory of the observer's commands when --theory is not given.
inline constexpr const char* kDefaultTheory = "modern";

// The theory of a --theory name ("modern" or "classic"), or nothing for any
// other name.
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
