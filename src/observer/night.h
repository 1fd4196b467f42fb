// An observer's night: the Sun's setting and rising and the twilights
// between them, Jupiter's rising, culmination and setting, and the span in
// which Jupiter stands high enough in a dark enough sky.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "observer/sky_at_site.h"
#include "theory/theory.h"

namespace galilean::observer {

// The altitudes that define the events, as almanacs count them: geometric
// altitudes (no refraction computed), with the horizon lowered by the
// refraction there, 34'; for the Sun its upper limb, for Jupiter its centre.
constexpr double kHorizonRefractionDegrees = 34.0 / 60;
constexpr double kNauticalTwilightDegrees = -12;
constexpr double kAstronomicalTwilightDegrees = -18;

using Time = std::optional<theory::Instant>;

struct Night {
  Time sunset, nauticalDusk, astronomicalDusk, astronomicalDawn, nauticalDawn, sunrise;
  Time jupiterRise, jupiterCulmination, jupiterSet;
  // Jupiter's highest observed (refracted) altitude in the window: at the
  // culmination when there is one.
  double jupiterMaxAltitudeDegrees = 0;
  // The longest span of the window in which Jupiter is at least the minimum
  // altitude up and the Sun at most the maximum (observed altitudes, as the
  // event tables judge visibility); nothing when there is none.
  Time darkFrom, darkUntil;
};

struct Limits {
  double minJupiterDegrees = 5;
  double maxSunDegrees = -6;
};

// The events of the window [from, to), normally a local noon to the next:
// each the first of its kind in the window (the dawns and the sunrise the
// first after the sunset or the dusks when there are some), or nothing when
// it does not happen in it (the midnight Sun, the polar night, Jupiter
// always up or never).
Night nightAt(const Site& site, theory::Instant from, theory::Instant to, const Limits& limits);

// The instants in [from, to) where f crosses zero, found on steps of
// `stepDays` and refined to a tenth of a second; `rising` tells each
// crossing's direction.  f must change sign at most once a step.
struct Crossing {
  theory::Instant instant;
  bool rising = false;  // from negative to positive
};
std::vector<Crossing> crossings(const std::function<double(theory::Instant)>& f,
                                theory::Instant from, theory::Instant to, double stepDays);

}  // namespace galilean::observer
