// The numerical searches the finders share: a root inside a bracket
// (Illinois), a bracket halved about a change (bisection), the least value
// of a function on an interval (golden section, Brent), and the discrete
// changes of a function of time stepped through an interval (in the manner
// of Skyfield's find_discrete).  Each finder keeps its own prediction of
// where to look; these only search where they are told.
//
// The searches evaluate through the caller's function and hand back the
// caller's own points, so that what a finder computes at an instant (a
// whole configuration) comes back with it.  A point is any type with the
// members `double t` (the instant) and `double value` (the function there).
// Header only: the functions inline into each finder.
#pragma once

#include <algorithm>
#include <climits>
#include <cmath>

namespace galilean::search {

// A point of a function of time with nothing else attached.
struct Point {
  double t = 0;
  double value = 0;
};

// Illinois (modified regula falsi) on a bracket [a, b] whose values have
// opposite signs: each evaluation replaces the end whose sign it shares, and
// an end kept twice has its value halved (and halved again) so that it moves
// too.  Returns the last evaluation once the bracket is within `tolerance`,
// which lies within the tolerance of the root; b when the bracket already
// was.  At most 100 evaluations.
template <typename P, typename Evaluate>
P illinois(Evaluate evaluate, P a, P b, double tolerance) {
  int side = 0;
  for (int iteration = 0; iteration < 100 && std::fabs(b.t - a.t) > tolerance; ++iteration) {
    double t = b.t - b.value * (b.t - a.t) / (b.value - a.value);
    // Safeguard: a step outside the bracket (rounding) becomes bisection.
    const double lo = std::min(a.t, b.t), hi = std::max(a.t, b.t);
    if (!(t > lo && t < hi)) t = 0.5 * (a.t + b.t);
    const P c = evaluate(t);
    if (c.value == 0) return c;
    if ((c.value < 0) != (b.value < 0)) {
      a = b;
      side = 0;
    } else {
      a.value *= 0.5;
      if (++side > 2) a.value *= 0.5;
    }
    b = c;
  }
  return b;
}

// Halves [lo, hi] about a change: onLowSide(t) evaluates the middle and
// tells whether it lies on lo's side of the change.  Stops once the bracket
// is at most `width` wide or after `maxHalvings`; the bracket is left in lo
// and hi.
template <typename OnLowSide>
void bisect(double& lo, double& hi, OnLowSide onLowSide, double width, int maxHalvings) {
  for (int i = 0; i < maxHalvings && std::fabs(hi - lo) > width; ++i) {
    const double middle = (lo + hi) / 2;
    (onLowSide(middle) ? lo : hi) = middle;
  }
}

// Golden-section search for the least value on [lo, hi]: the better of the
// last two points once the interval is within `tolerance`, or after
// `maxSteps` steps.
template <typename P, typename Evaluate>
P goldenSectionMinimum(Evaluate evaluate, double lo, double hi, double tolerance,
                       int maxSteps = INT_MAX) {
  constexpr double kGolden = 0.6180339887498949;  // (sqrt(5) - 1) / 2
  P x1 = evaluate(hi - kGolden * (hi - lo)), x2 = evaluate(lo + kGolden * (hi - lo));
  for (int step = 0; step < maxSteps && hi - lo > tolerance; ++step) {
    if (x1.value < x2.value) {
      hi = x2.t;
      x2 = x1;
      x1 = evaluate(hi - kGolden * (hi - lo));
    } else {
      lo = x1.t;
      x1 = x2;
      x2 = evaluate(lo + kGolden * (hi - lo));
    }
  }
  return x1.value < x2.value ? x1 : x2;
}

// Brent's minimisation on [a, b] (parabolic steps guarded by golden
// sections), as in Brent, "Algorithms for minimization without derivatives"
// (1973), chapter 5: the instant of the least value of f, a function of
// time to a double, within `tolerance`.
template <typename F>
double brentMinimum(F f, double a, double b, double tolerance) {
  constexpr double kGoldenStep = 0.3819660112501051;
  double x = a + kGoldenStep * (b - a), w = x, v = x;
  double fx = f(x), fw = fx, fv = fx;
  double d = 0, e = 0;
  for (int iteration = 0; iteration < 100; ++iteration) {
    const double m = 0.5 * (a + b);
    const double tol1 = tolerance, tol2 = 2 * tol1;
    if (std::fabs(x - m) <= tol2 - 0.5 * (b - a)) break;
    bool golden = true;
    if (std::fabs(e) > tol1) {
      double r = (x - w) * (fx - fv);
      double q = (x - v) * (fx - fw);
      double p = (x - v) * q - (x - w) * r;
      q = 2 * (q - r);
      if (q > 0) p = -p;
      q = std::fabs(q);
      if (std::fabs(p) < std::fabs(0.5 * q * e) && p > q * (a - x) && p < q * (b - x)) {
        e = d;
        d = p / q;
        const double u = x + d;
        if (u - a < tol2 || b - u < tol2) d = x < m ? tol1 : -tol1;
        golden = false;
      }
    }
    if (golden) {
      e = (x < m ? b : a) - x;
      d = kGoldenStep * e;
    }
    const double u = std::fabs(d) >= tol1 ? x + d : x + (d > 0 ? tol1 : -tol1);
    const double fu = f(u);
    if (fu <= fx) {
      (u < x ? b : a) = x;
      v = w, fv = fw, w = x, fw = fx, x = u, fx = fu;
    } else {
      (u < x ? a : b) = u;
      if (fu <= fw || w == x) {
        v = w, fv = fw, w = u, fw = fu;
      } else if (fu <= fv || v == x || v == w) {
        v = u, fv = fu;
      }
    }
  }
  return x;
}

// The discrete changes of a function of time, in the manner of Skyfield's
// find_discrete: steps from `start` to `end` (the step chosen from the last
// evaluation by step(sample)), and where discrete(sample) differs from one
// step to the next halves that step `halvings` times about the change.
// onStep(t, sample) is called at every step, the start and the end
// included; onChange(t, before, after) at each change, before the step that
// follows it, at the middle of its last bracket.
template <typename Evaluate, typename Discrete, typename Step, typename OnStep, typename OnChange>
void findDiscrete(Evaluate evaluate, Discrete discrete, double start, double end, Step step,
                  int halvings, OnStep onStep, OnChange onChange) {
  auto sample = evaluate(start);
  auto value = discrete(sample);
  double t = start;
  onStep(t, sample);
  while (t < end) {
    const double next = std::min(t + step(sample), end);
    const auto nextSample = evaluate(next);
    const auto nextValue = discrete(nextSample);
    if (nextValue != value) {
      double lo = t, hi = next;
      bisect(
          lo, hi, [&](double middle) { return discrete(evaluate(middle)) == value; }, 0, halvings);
      onChange((lo + hi) / 2, value, nextValue);
      value = nextValue;
    }
    onStep(next, nextSample);
    t = next;
    sample = nextSample;
  }
}

}  // namespace galilean::search
