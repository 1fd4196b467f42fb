#include "events/finder.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace galilean::events {

namespace {

using theory::Configuration;
using theory::Instant;
using theory::MoonConfiguration;

// Synodic periods of the satellites (days; with respect to the Sun, from the
// mean motions of Lieske's E5 theory).  Seen from the Earth the periods differ
// by at most about 1 % (Callisto, while Jupiter moves fastest on the sky),
// which moves a predicted conjunction by a small part of the bracket below.
constexpr std::array<double, theory::kMoonCount + 1> kSynodicPeriodDays = {0, 1.769861, 3.554094,
                                                                           7.166387, 16.753552};

// Conjunctions are half a synodic period apart.  A bracket of an eighth of the
// period on each side of a predicted conjunction (45 degrees of the orbit)
// holds the conjunction and every contact of its phenomenon: the satellite is
// then at least 4 planetary radii (Io's orbit times sin 45) from the centre.
constexpr double kBracketFraction = 1.0 / 8;

// Contacts to 0.05 s; conjunctions only need to be close enough to tell the
// phenomenon's middle from its contacts.
constexpr double kContactToleranceDays = 0.05 / 86400;
constexpr double kConjunctionToleranceDays = 10.0 / 86400;

// A margin this deep at conjunction is a plain phenomenon.  Above it the
// minimum is looked for explicitly: the margin's minimum stands beside the
// conjunction by Y Y' / X' (the slow north-south motion), which deepens it by
// less than 0.01 radii, so a margin above kNearMiss at conjunction never
// reaches zero.
constexpr double kGrazing = -0.02;
constexpr double kNearMiss = 0.05;

enum class View { Earth, Sun };

double coordinate(const MoonConfiguration& m, View view) {
  return view == View::Earth ? m.X : m.shadowX;
}

struct Sample {
  double t = 0;
  double value = 0;
  Configuration configuration;
};

// Illinois (modified regula falsi) on a bracket whose ends have opposite
// signs.  Returns the last evaluation, which lies within `tolerance` of the
// root.
template <typename F>
Sample illinois(const theory::Theory& theory, F f, Sample a, Sample b, double tolerance) {
  Sample best = std::fabs(a.value) < std::fabs(b.value) ? a : b;
  int side = 0;
  for (int iteration = 0; iteration < 100 && std::fabs(b.t - a.t) > tolerance; ++iteration) {
    double t = b.t - b.value * (b.t - a.t) / (b.value - a.value);
    // Safeguard: a step outside the bracket (rounding) becomes bisection.
    const double lo = std::min(a.t, b.t), hi = std::max(a.t, b.t);
    if (!(t > lo && t < hi)) t = 0.5 * (a.t + b.t);
    Sample c{t, 0, theory.at(Instant{t})};
    c.value = f(c.configuration);
    best = c;
    if (c.value == 0) return c;
    if ((c.value < 0) != (b.value < 0)) {
      a = b;
      side = 0;
    } else {
      // Illinois: halve the retained end's value so that it too moves.
      a.value *= 0.5;
      if (++side > 2) a.value *= 0.5;
    }
    b = c;
  }
  return best;
}

// Golden-section search for the smallest margin of a near miss.
template <typename F>
Sample minimum(const theory::Theory& theory, F f, double lo, double hi) {
  const double g = 0.5 * (std::sqrt(5.0) - 1);
  auto eval = [&](double t) {
    Sample s{t, 0, theory.at(Instant{t})};
    s.value = f(s.configuration);
    return s;
  };
  Sample x1 = eval(hi - g * (hi - lo)), x2 = eval(lo + g * (hi - lo));
  while (hi - lo > kConjunctionToleranceDays) {
    if (x1.value < x2.value) {
      hi = x2.t;
      x2 = x1;
      x1 = eval(hi - g * (hi - lo));
    } else {
      lo = x1.t;
      x1 = x2;
      x2 = eval(lo + g * (hi - lo));
    }
  }
  return x1.value < x2.value ? x1 : x2;
}

bool observableAt(const MoonConfiguration& m, Kind kind) {
  if (kind == Kind::Occultation) return !(m.margins.eclipse < 0);
  if (kind == Kind::Eclipse) return !(m.margins.occultation < 0);
  return true;
}

// The conjunctions of one satellite as seen from the Earth (transits and
// occultations) or from the Sun (shadow transits and eclipses), one after the
// other, each turned into the contacts of its phenomenon.
class Stream {
 public:
  Stream(const theory::Theory& theory, int moon, View view, Instant from, Instant to,
         const Selection& selection)
      : theory_(theory),
        moon_(moon),
        view_(view),
        from_(from.dayCount),
        to_(to.dayCount),
        selection_(selection),
        step_(kSynodicPeriodDays[static_cast<std::size_t>(moon)] * kBracketFraction) {
    cursor_ = std::max(from_ - step_, theory.firstInstant().dayCount);
  }

  // The next event of this stream, or nothing once it has passed the span.
  std::optional<Event> next() {
    while (pending_.empty() && !exhausted_) advance();
    if (pending_.empty()) return std::nullopt;
    Event e = pending_.front();
    pending_.erase(pending_.begin());
    return e;
  }

 private:
  Sample sampleX(double t) const {
    Sample s{t, 0, theory_.at(Instant{t})};
    s.value = coordinate(s.configuration.moon[static_cast<std::size_t>(moon_)], view_);
    return s;
  }

  double clampToTheory(double t) const {
    return std::clamp(t, theory_.firstInstant().dayCount, theory_.lastInstant().dayCount);
  }

  // Brackets the next sign change of the satellite's coordinate: from the
  // prediction when there is one, else by steps of an eighth of a period.
  bool bracketNext(Sample& a, Sample& b) {
    if (predicted_) {
      a = sampleX(clampToTheory(*predicted_ - step_));
      b = sampleX(clampToTheory(*predicted_ + step_));
      if ((a.value < 0) != (b.value < 0) && a.t > lastConjunction_) return true;
      cursor_ = lastConjunction_ + step_;
    }
    a = sampleX(clampToTheory(cursor_));
    for (;;) {
      if (a.t > to_ + step_ || a.t >= theory_.lastInstant().dayCount) return false;
      b = sampleX(clampToTheory(a.t + step_));
      if ((a.value < 0) != (b.value < 0)) return true;
      a = b;
    }
  }

  void advance() {
    Sample a, b;
    if (!bracketNext(a, b)) {
      exhausted_ = true;
      return;
    }
    const std::size_t i = static_cast<std::size_t>(moon_);
    const View view = view_;
    const int moon = moon_;
    const Sample c = illinois(
        theory_,
        [moon, view](const Configuration& k) {
          return coordinate(k.moon[static_cast<std::size_t>(moon)], view);
        },
        a, b, kConjunctionToleranceDays);
    lastConjunction_ = c.t;
    predicted_ = c.t + 4 * step_;  // half a period on
    cursor_ = c.t + step_;
    if (c.t - 2 * step_ >= to_) {
      exhausted_ = true;
      return;
    }
    const MoonConfiguration& mc = c.configuration.moon[i];
    const bool near = view == View::Earth ? mc.inFront : mc.shadowInFront;
    const Kind kind = view == View::Earth ? (near ? Kind::Transit : Kind::Occultation)
                                          : (near ? Kind::Shadow : Kind::Eclipse);
    if (!selection_.wants(moon_, kind)) return;
    // Every contact lies within an eighth of a period of the conjunction.
    if (c.t + step_ < from_) return;

    auto margin = [i, kind](const Configuration& k) { return marginOf(k.moon[i], kind); };
    Sample middle = c;
    middle.value = margin(c.configuration);
    if (!(middle.value < kGrazing)) {
      if (!(middle.value < kNearMiss)) return;
      middle =
          minimum(theory_, margin, clampToTheory(c.t - step_ / 4), clampToTheory(c.t + step_ / 4));
      if (!(middle.value < 0)) return;  // a miss, or a touch lasting no time
    }
    auto outer = [&](Sample s, double far) {
      s.value = margin(s.configuration);
      if (!(s.value > 0) || std::fabs(s.t - middle.t) < step_ / 2) {
        s = Sample{far, 0, theory_.at(Instant{far})};
        s.value = margin(s.configuration);
      }
      return s;
    };
    const Sample left = outer(a, clampToTheory(middle.t - step_));
    const Sample right = outer(b, clampToTheory(middle.t + step_));
    auto contact = [&](const Sample& lo, const Sample& hi, Edge edge) {
      // A phenomenon on at the theory's first or last instant has no contact there.
      if (!(lo.value < 0) == !(hi.value < 0)) return;
      if (hi.t < from_ || lo.t >= to_) return;
      const Sample root = illinois(theory_, margin, lo, hi, kContactToleranceDays);
      if (root.t < from_ || root.t >= to_) return;
      pending_.push_back(Event{moon_, kind, edge, Instant{root.t},
                               observableAt(root.configuration.moon[i], kind)});
    };
    contact(left, middle, Edge::Start);
    contact(middle, right, Edge::End);
  }

  const theory::Theory& theory_;
  int moon_;
  View view_;
  double from_, to_;
  const Selection& selection_;
  double step_;
  double cursor_ = 0;
  double lastConjunction_ = -1e300;
  std::optional<double> predicted_;
  bool exhausted_ = false;
  std::vector<Event> pending_;  // at most the two contacts of one phenomenon
};

bool before(const Event& x, const Event& y) {
  if (x.instant.dayCount != y.instant.dayCount) return x.instant.dayCount < y.instant.dayCount;
  if (x.moon != y.moon) return x.moon < y.moon;
  return x.kind < y.kind;
}

}  // namespace

double marginOf(const MoonConfiguration& moon, Kind kind) {
  switch (kind) {
    case Kind::Transit:
      return moon.margins.transit;
    case Kind::Shadow:
      return moon.margins.shadowTransit;
    case Kind::Occultation:
      return moon.margins.occultation;
    case Kind::Eclipse:
      return moon.margins.eclipse;
  }
  return 1;
}

void findEvents(const theory::Theory& theory, Instant from, Instant to, const Selection& selection,
                const EventSink& sink) {
  from.dayCount = std::max(from.dayCount, theory.firstInstant().dayCount);
  to.dayCount = std::min(to.dayCount, theory.lastInstant().dayCount);
  if (!(from.dayCount < to.dayCount)) return;
  struct Head {
    Stream stream;
    std::optional<Event> event;
  };
  std::vector<Head> heads;
  heads.reserve(2 * theory::kMoonCount);
  for (int moon = 1; moon <= static_cast<int>(theory::kMoonCount); ++moon) {
    if (selection.wants(moon, Kind::Transit) || selection.wants(moon, Kind::Occultation))
      heads.push_back(Head{Stream(theory, moon, View::Earth, from, to, selection), std::nullopt});
    if (selection.wants(moon, Kind::Shadow) || selection.wants(moon, Kind::Eclipse))
      heads.push_back(Head{Stream(theory, moon, View::Sun, from, to, selection), std::nullopt});
  }
  for (Head& h : heads) h.event = h.stream.next();
  for (;;) {
    Head* first = nullptr;
    for (Head& h : heads) {
      if (h.event && (!first || before(*h.event, *first->event))) first = &h;
    }
    if (!first) return;
    sink(*first->event);
    first->event = first->stream.next();
  }
}

}  // namespace galilean::events
