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
  for (const Crossing& c : list) {
    if (c.rising == rising && (!after || c.instant.dayCount > after->dayCount)) return c.instant;
  }
  return std::nullopt;
}

// The instant of a maximum of f within [a, b].
theory::Instant maximumOf(const std::function<double(theory::Instant)>& f, double a, double b) {
  const auto negated = [&](double t) { return search::Point{t, -f({t})}; };
  return {search::goldenSectionMinimum<search::Point>(negated, a, b, kToleranceDays).t};
}

}  // namespace

std::vector<Crossing> crossings(const std::function<double(theory::Instant)>& f,
                                theory::Instant from, theory::Instant to, double stepDays) {
  std::vector<Crossing> found;
  double t0 = from.dayCount, f0 = f(from);
  while (t0 < to.dayCount) {
    const double t1 = std::min(t0 + stepDays, to.dayCount), f1 = f({t1});
    if (std::isfinite(f0) && std::isfinite(f1) && (f0 < 0) != (f1 < 0)) {
      const auto at = [&](double t) { return search::Point{t, f({t})}; };
      const search::Point root =
          search::illinois(at, search::Point{t0, f0}, search::Point{t1, f1}, kToleranceDays);
      found.push_back({{root.t}, f0 < 0});
    }
    t0 = t1;
    f0 = f1;
  }
  return found;
}

Night nightAt(const Site& site, theory::Instant from, theory::Instant to, const Limits& limits) {
  SkyAtSite geometric(site, Refraction::None);
  SkyAtSite observed(site);
  const auto sunAbove = [&](double horizon) {
    return [&geometric, horizon](theory::Instant t) {
      return altitudeOr(geometric.at(t), &Altitudes::sunDegrees) - horizon;
    };
  };
  Night n;
  const auto upperLimb = [&](theory::Instant t) {
    const auto a = geometric.at(t);
    if (!a) return double(NAN);
    return a->sunDegrees + kSunRadiusDegreesAtOneAu / a->sunDistanceAu + kHorizonRefractionDegrees;
  };
  const auto sun = crossings(upperLimb, from, to, kStepDays);
  const auto nautical = crossings(sunAbove(kNauticalTwilightDegrees), from, to, kStepDays);
  const auto astronomical = crossings(sunAbove(kAstronomicalTwilightDegrees), from, to, kStepDays);
  n.sunset = firstCrossing(sun, false);
  n.nauticalDusk = firstCrossing(nautical, false);
  n.astronomicalDusk = firstCrossing(astronomical, false);
  n.astronomicalDawn = firstCrossing(astronomical, true, n.astronomicalDusk);
  n.nauticalDawn = firstCrossing(nautical, true, n.nauticalDusk);
  n.sunrise = firstCrossing(sun, true, n.sunset);

  const auto jupiter = [&](theory::Instant t) {
    return altitudeOr(geometric.at(t), &Altitudes::jupiterDegrees) + kHorizonRefractionDegrees;
  };
  const auto horizon = crossings(jupiter, from, to, kStepDays);
  n.jupiterRise = firstCrossing(horizon, true);
  n.jupiterSet = firstCrossing(horizon, false);

  // The culmination: an interior maximum of the altitude on the samples.
  const auto height = [&](theory::Instant t) {
    return altitudeOr(geometric.at(t), &Altitudes::jupiterDegrees);
  };
  double best = -1e9, bestAt = from.dayCount;
  std::vector<double> samples;
  for (double t = from.dayCount; t <= to.dayCount + 1e-9; t += kStepDays)
    samples.push_back(height({t}));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double t = from.dayCount + static_cast<double>(i) * kStepDays;
    if (samples[i] > best) {
      best = samples[i];
      bestAt = t;
    }
    if (i > 0 && i + 1 < samples.size() && samples[i] >= samples[i - 1] &&
        samples[i] > samples[i + 1] && !n.jupiterCulmination) {
      n.jupiterCulmination = maximumOf(height, t - kStepDays, t + kStepDays);
    }
  }
  const theory::Instant highest =
      n.jupiterCulmination ? *n.jupiterCulmination : theory::Instant{std::min(bestAt, to.dayCount)};
  n.jupiterMaxAltitudeDegrees = altitudeOr(observed.at(highest), &Altitudes::jupiterDegrees);

  // The dark span: the longest run where both limits hold.
  const auto margin = [&](theory::Instant t) {
    const auto a = observed.at(t);
    if (!a) return double(NAN);
    return std::min(a->jupiterDegrees - limits.minJupiterDegrees,
                    limits.maxSunDegrees - a->sunDegrees);
  };
  const auto edges = crossings(margin, from, to, kStepDays);
  double start = margin(from) >= 0 ? from.dayCount : NAN;
  double longest = 0;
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
  close(to.dayCount);
  return n;
}

}  // namespace galilean::observer
