/*
 * Turns a theory's name into an object and answers questions about it that the commands share:
 * whether a span fits its range, and how far Jupiter is. The concrete theory types are known here,
 * so callers need only the common interface.
 */
#include "cli/theory_choice.h"

#include "civil/civil_time.h"
#include "ephemeris/classic_theory.h"
#include "sky/modern_theory.h"

namespace galilean::cli {

namespace {

// "1130-04-11 to 2762-09-24" in the program's calendar.
std::string rangeOf(const theory::Theory& theory) {
  // Goes through whole seconds, which drops any finer part of the instant.
  const auto dateOf = [](theory::Instant t) {
    return civil::isoDate(civil::dateTimeOf(civil::secondsOf(t)));
  };
  // The last instant closes the range: its date is that of the second before.
  return dateOf(theory.firstInstant()) + " to " +
         dateOf(civil::instantOf(civil::secondsOf(theory.lastInstant()) - 1));
}

}  // namespace

std::unique_ptr<theory::Theory> makeTheory(const std::string& name) {
  if (name == "modern") return std::make_unique<sky::ModernTheory>();
  if (name == "l1.2") return std::make_unique<sky::ModernTheory>(sky::ModernTheory::Moons::L12);
  if (name == "classic") return std::make_unique<ephemeris::ClassicTheory>();
  return nullptr;
}

std::string spanOutsideRange(const theory::Theory& theory, theory::Instant from,
                             theory::Instant until, const std::string& what) {
  // Only the two ends are tested, not the instants between.
  if (theory.covers(from) && theory.covers(until)) return {};
  std::string message =
      what + " is beyond the " + std::string(theory.name()) + " theory's range, " + rangeOf(theory);
  // The classic theory is not suggested in place of itself.
  if (theory.name() != "classic") {
    message += "; --theory classic covers " + rangeOf(ephemeris::ClassicTheory());
  }
  return message;
}

double jupiterDistanceAu(const theory::Theory& theory, theory::Instant t) {
  // Serves "modern" and "l1.2" alike, as both are sky::ModernTheory.
  if (const auto* modern = dynamic_cast<const sky::ModernTheory*>(&theory)) {
    return sky::norm(modern->geometry(t).earthToJupiterAU);
  }
  if (const auto* classic = dynamic_cast<const ephemeris::ClassicTheory*>(&theory)) {
    ephemeris::PlanetGeometry planet;
    ephemeris::SatelliteState satellites;
    classic->at(t, planet, satellites);
    return planet.delta;
  }
  // Zero means a theory of neither type, so test for it before dividing.
  return 0;
}

}  // namespace galilean::cli
