/*
 * Samples the altitudes of Jupiter and the Sun across a window, expresses each horizon, twilight
 * and darkness event as a sign change of some function of them, and refines that change by root
 * finding. nightAt takes geometric and refracted altitudes in one pass, then reuses the samples
 * for its different functions, so the sky is computed again only around an event. An instant
 * without altitudes becomes NaN, and intervals that touch one yield no crossing.
 */
#include "observer/night.h"

#include <cmath>

#include "search/search.h"

namespace galilean::observer {

namespace {

constexpr double kStepDays = 10.0 / 1440;       // sampling: Jupiter and the Sun move slowly
constexpr double kToleranceDays = 0.1 / 86400;  // a tenth of a second
constexpr double kSunRadiusDegreesAtOneAu = 959.63 / 3600;

double altitudeOr(const std::optional<Altitudes>& a, double Altitudes::*which) {
  return a ? (*a).*which : NAN;
}

// The first crossing after `after` in the given direction.
Time firstCrossing(const std::vector<Crossing>& list, bool rising, Time after = std::nullopt) {
  // The lists come in time order, so the first match is the earliest. Without `after` the whole
  // window qualifies: a night that begins after sunset still gets its sunrise.
  for (const Crossing& c : list) {
    if (c.rising == rising && (!after || c.instant.dayCount > after->dayCount)) return c.instant;
  }
  return std::nullopt;
}

// The instant of a maximum of f within [a, b].
theory::Instant maximumOf(const std::function<double(theory::Instant)>& f, double a, double b) {
  // The search finds minima, hence the sign change; [a, b] should hold a single peak.
  const auto negated = [&](double t) { return search::Point{t, -f({t})}; };
  return {search::goldenSectionMinimum<search::Point>(negated, a, b, kToleranceDays).t};
}

// The zeros of f between samples (times t, values v) where v changes sign,
// refined with f.
std::vector<Crossing> crossingsOnSamples(const std::vector<double>& t, const std::vector<double>& v,
                                         const std::function<double(theory::Instant)>& f) {
  std::vector<Crossing> found;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    // Zero counts as positive, so a sample exactly on zero is found once: -1, 0, 1 gives one
    // rising crossing, in the first interval, and 1, 0, 1 gives none.
    if (std::isfinite(v[i]) && std::isfinite(v[i + 1]) && (v[i] < 0) != (v[i + 1] < 0)) {
      const auto at = [&](double x) { return search::Point{x, f({x})}; };
      const search::Point root = search::illinois(
          at, search::Point{t[i], v[i]}, search::Point{t[i + 1], v[i + 1]}, kToleranceDays);
      found.push_back({{root.t}, v[i] < 0});
    }
  }
  return found;
}

}  // namespace

std::vector<Crossing> crossings(const std::function<double(theory::Instant)>& f,
                                theory::Instant from, theory::Instant to, double stepDays) {
  std::vector<double> t, v;
  // The last step is cut short to land on the end: 0 to 1 by 0.4 samples 0, 0.4, 0.8 and 1. An
  // empty window gives one sample and no crossing; the step must be positive.
  for (double x = from.dayCount;; x = std::min(x + stepDays, to.dayCount)) {
    t.push_back(x);
    v.push_back(f({x}));
    if (x >= to.dayCount) break;
  }
  return crossingsOnSamples(t, v, f);
}

Night nightAt(const Site& site, theory::Instant from, theory::Instant to, const Limits& limits) {
  SkyAtSite sky(site);
  const auto geometric = [&](theory::Instant t) { return sky.at(t, Refraction::None); };
  const auto observed = [&](theory::Instant t) { return sky.at(t, Refraction::Standard); };
  // Each function of the night is a function of these two altitudes: they
  // are computed together once a sample, and again only where a crossing is
  // refined.
  std::vector<double> times;
  // Index i means the same instant in `times`, `geo` and `obs`.
  std::vector<std::optional<Altitudes>> geo, obs;
  for (double x = from.dayCount;; x = std::min(x + kStepDays, to.dayCount)) {
    times.push_back(x);
    const std::optional<SkyAtSite::Both> both = sky.both({x});
    geo.push_back(both ? std::optional<Altitudes>(both->geometric) : std::nullopt);
    obs.push_back(both ? std::optional<Altitudes>(both->observed) : std::nullopt);
    if (x >= to.dayCount) break;
  }
  using Of = std::function<double(const std::optional<Altitudes>&)>;
  // The flag selects both the samples and the refraction used in refining; the two must agree, or
  // the function refined might not change sign between its bracketing samples.
  const auto find = [&](const Of& of, bool refracted) {
    std::vector<double> values;
    for (const auto& a : refracted ? obs : geo) values.push_back(of(a));
    const Refraction r = refracted ? Refraction::Standard : Refraction::None;
    return crossingsOnSamples(times, values, [&](theory::Instant t) { return of(sky.at(t, r)); });
  };
  const auto sunAbove = [](double horizon) -> Of {
    return [horizon](const std::optional<Altitudes>& a) {
      return altitudeOr(a, &Altitudes::sunDegrees) - horizon;
    };
  };
  // Zero when the upper limb touches the lowered horizon: at 1 AU the centre is then at -(0.267 +
  // 0.567), about -0.833 degrees.
  const Of upperLimb = [](const std::optional<Altitudes>& a) {
    if (!a) return double(NAN);
    return a->sunDegrees + kSunRadiusDegreesAtOneAu / a->sunDistanceAu + kHorizonRefractionDegrees;
  };
  Night n;
  const auto sun = find(upperLimb, false);
  const auto nautical = find(sunAbove(kNauticalTwilightDegrees), false);
  const auto astronomical = find(sunAbove(kAstronomicalTwilightDegrees), false);
  // The sunset and dusks are set first because each is the lower bound for its matching dawn or
  // sunrise below.
  n.sunset = firstCrossing(sun, false);
  n.nauticalDusk = firstCrossing(nautical, false);
  n.astronomicalDusk = firstCrossing(astronomical, false);
  n.astronomicalDawn = firstCrossing(astronomical, true, n.astronomicalDusk);
  n.nauticalDawn = firstCrossing(nautical, true, n.nauticalDusk);
  n.sunrise = firstCrossing(sun, true, n.sunset);

  const auto horizon = find(
      [](const std::optional<Altitudes>& a) {
        return altitudeOr(a, &Altitudes::jupiterDegrees) + kHorizonRefractionDegrees;
      },
      false);
  n.jupiterRise = firstCrossing(horizon, true);
  n.jupiterSet = firstCrossing(horizon, false);

  // The culmination: an interior maximum of the altitude on the samples.
  const auto height = [&](theory::Instant t) {
    return altitudeOr(geometric(t), &Altitudes::jupiterDegrees);
  };
  double best = -1e9, bestAt = from.dayCount;
  for (std::size_t i = 0; i < times.size(); ++i) {
    const double h = altitudeOr(geo[i], &Altitudes::jupiterDegrees);
    if (h > best) {
      best = h;
      bestAt = times[i];
    }
    // Taking >= on the left and > on the right makes a flat top count once: 40, 41, 41, 39 peaks
    // at the second 41, and its neighbours still bracket the maximum. The window's ends are
    // excluded, since a high end sample may only be part of a climb or descent.
    if (i > 0 && i + 1 < times.size() && !n.jupiterCulmination &&
        h >= altitudeOr(geo[i - 1], &Altitudes::jupiterDegrees) &&
        h > altitudeOr(geo[i + 1], &Altitudes::jupiterDegrees)) {
      n.jupiterCulmination = maximumOf(height, times[i - 1], times[i + 1]);
    }
  }
  const theory::Instant highest =
      n.jupiterCulmination ? *n.jupiterCulmination : theory::Instant{bestAt};
  n.jupiterMaxAltitudeDegrees = altitudeOr(observed(highest), &Altitudes::jupiterDegrees);

  // The dark span: the longest run where both limits hold.
  const Of margin = [&limits](const std::optional<Altitudes>& a) {
    // The smaller of the two margins is non-negative exactly when both limits hold: with the
    // default limits, Jupiter at 20 and the Sun at -8 give min(15, 2) = 2.
    if (!a) return double(NAN);
    return std::min(a->jupiterDegrees - limits.minJupiterDegrees,
                    limits.maxSunDegrees - a->sunDegrees);
  };
  const auto edges = find(margin, true);
  // A window that opens already dark has no rising edge, so its first span starts at `from`.
  double start = margin(obs.front()) >= 0 ? from.dayCount : NAN;
  double longest = 0;
  // A NaN start means no span is open, which makes an extra call harmless. The strict comparison
  // keeps the earlier of two equal spans.
  const auto close = [&](double end) {
    if (std::isfinite(start) && end - start > longest) {
      longest = end - start;
      n.darkFrom = theory::Instant{start};
      n.darkUntil = theory::Instant{end};
    }
    start = NAN;
  };
  for (const Crossing& c : edges) {
    if (c.rising) {
      start = c.instant.dayCount;
    } else {
      close(c.instant.dayCount);
    }
  }
  // Ends a span still open when the window does.
  close(to.dayCount);
  return n;
}

}  // namespace galilean::observer
