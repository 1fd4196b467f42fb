#include "events/finder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "search/search.h"
#include "theory/threads.h"

namespace galilean::events {

namespace {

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
// A conjunction found by the predicted path is taken once the next step
// would move it by less than this: the contacts' guesses only need the
// middle of the phenomenon and the speed there.
constexpr double kConjunctionGuessDays = 60.0 / 86400;
// Two slopes of a margin that differ by less than this share a straight
// stretch of it.
constexpr double kStraightSlopes = 0.25;
// A prediction this close to the conjunction (radii) is taken with one
// Newton step, unevaluated: the coordinate's curvature there leaves seconds.
constexpr double kShortcutRadii = 0.3;
// Contacts whose guess lies this far outside the span are not refined: a
// guess is minutes off at worst.
constexpr double kSpanSlackDays = 0.1;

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
  MoonConfiguration configuration;
};

// Illinois on a bracket whose ends have opposite signs: the evaluation
// within `tolerance` of the root, or the end nearer it when the bracket
// already is that narrow.
template <typename F>
Sample illinois(const theory::Theory& theory, int moon, F f, Sample a, Sample b, double tolerance) {
  if (!(std::fabs(b.t - a.t) > tolerance)) return std::fabs(a.value) < std::fabs(b.value) ? a : b;
  return search::illinois(
      [&](double t) {
        Sample c{t, 0, theory.moonAt(Instant{t}, moon)};
        c.value = f(c.configuration);
        return c;
      },
      a, b, tolerance);
}

// Golden-section search for the smallest margin of a near miss.
template <typename F>
Sample minimum(const theory::Theory& theory, int moon, F f, double lo, double hi) {
  return search::goldenSectionMinimum<Sample>(
      [&](double t) {
        Sample s{t, 0, theory.moonAt(Instant{t}, moon)};
        s.value = f(s.configuration);
        return s;
      },
      lo, hi, kConjunctionToleranceDays);
}

bool observableAt(const MoonConfiguration& m, Kind kind) {
  if (kind == Kind::Occultation) return !(m.margins.eclipse < 0);
  if (kind == Kind::Eclipse) return !(m.margins.occultation < 0);
  return true;
}

// The contact nearest a first guess by the secant method, its first step
// taken with the slope given: from a guess within seconds it lands within the
// tolerance in two evaluations.  The last step is taken without evaluating
// where it lands: the secant's error there is far below the step, itself
// below the tolerance, as long as the margin runs straight, which the slope
// of that step agreeing with the one before it (at first the chord's slope)
// shows.  Once two evaluations straddle the contact and a step would leave
// them (a margin that bends sharply, as a transit's does near the
// terminator, where the contact is not at the limb the guess assumes),
// bisection finishes inside them, down to the tolerance.  Nothing when
// the steps stray from [lo, hi] before that: the caller then brackets the
// contact.  The margin at the guess goes to valueAtGuess.
template <typename F>
std::optional<Sample> secant(const theory::Theory& theory, int moon, F f, double guess,
                             double slopePerDay, double chordSlopePerDay, double lo, double hi,
                             double tolerance, double& valueAtGuess) {
  constexpr int kMaxEvaluations = 6;
  std::optional<Sample> below, above;  // the latest evaluations on each side
  auto evaluate = [&](double t) {
    Sample s{t, 0, theory.moonAt(Instant{t}, moon)};
    s.value = f(s.configuration);
    (s.value < 0 ? below : above) = s;
    return s;
  };
  auto inside = [](double t, double a, double b) {
    return t > std::min(a, b) && t < std::max(a, b);
  };
  Sample previous = evaluate(guess);
  valueAtGuess = previous.value;
  double t = guess - previous.value / slopePerDay;
  double lastSlope = chordSlopePerDay;
  std::optional<double> unconfirmed;  // a root the sign at t is to confirm
  for (int evaluation = 1; evaluation < kMaxEvaluations; ++evaluation) {
    if (!inside(t, lo, hi)) break;
    const Sample now = evaluate(t);
    if (unconfirmed) {
      // The contact lies between the last two evaluations, and so does the
      // root taken, the step before within the tolerance of one of them.
      if ((now.value < 0) != (previous.value < 0)) {
        Sample root = previous;
        root.t = *unconfirmed;
        return root;
      }
      unconfirmed.reset();
    }
    if (now.value == previous.value) break;
    const double slope = (now.value - previous.value) / (now.t - previous.t);
    const double next = t - now.value / slope;
    const bool bracketed = below && above;
    if (bracketed && !inside(next, below->t, above->t)) break;
    if (std::fabs(next - t) < tolerance && inside(next, lo, hi)) {
      // A step below the tolerance is the root where the margin runs
      // straight: two slopes in a row that agree, and agree with the
      // chord's.  Elsewhere it may bend sharply within the step (a transit
      // at opposition begins where the terminator, a hair inside the limb,
      // drops away steeply): an evaluation half the tolerance beyond the
      // step must show the change of sign.
      const double chordRatio = slope / chordSlopePerDay;
      if (std::fabs(slope / lastSlope - 1) < kStraightSlopes && chordRatio > 0.5 &&
          chordRatio < 2) {
        Sample root = now;
        root.t = next;
        return root;
      }
      unconfirmed = next;
      t = next + (next > now.t ? 0.5 : -0.5) * tolerance;
    } else {
      t = next;
    }
    lastSlope = slope;
    previous = now;
  }
  if (!(below && above)) return std::nullopt;
  // Bisection inside the straddling pair: there the margin bends too sharply
  // for steps along its slope to gain on it.  Its middle, once the pair is
  // twice the tolerance wide, is within the tolerance of the contact.
  Sample a = *below, b = *above;
  double belowT = a.t, aboveT = b.t;
  search::bisect(
      belowT, aboveT,
      [&](double middle) {
        Sample c{middle, 0, theory.moonAt(Instant{middle}, moon)};
        c.value = f(c.configuration);
        const bool low = (c.value < 0) == (a.value < 0);
        (low ? a : b) = c;
        return low;
      },
      2 * tolerance, 100);
  Sample root = std::fabs(a.value) < std::fabs(b.value) ? a : b;
  root.t = 0.5 * (a.t + b.t);
  return root;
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

  // The next event of this stream, or nothing once it has passed the span
  // (or once `stop` is set: the stream is then left where it stands).
  std::optional<Event> next(const std::atomic<bool>* stop = nullptr) {
    while (pending_.empty() && !exhausted_) {
      if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
      advance();
    }
    if (pending_.empty()) return std::nullopt;
    Event e = pending_.front();
    pending_.erase(pending_.begin());
    return e;
  }

 private:
  Sample sampleX(double t) const {
    Sample s{t, 0, theory_.moonAt(Instant{t}, moon_)};
    s.value = coordinate(s.configuration, view_);
    return s;
  }

  // The phenomenon a passage on this side of the planet can give.
  Kind kindAt(const MoonConfiguration& m) const {
    return view_ == View::Earth ? (m.inFront ? Kind::Transit : Kind::Occultation)
                                : (m.shadowInFront ? Kind::Shadow : Kind::Eclipse);
  }

  double clampToTheory(double t) const {
    return std::clamp(t, theory_.firstInstant().dayCount, theory_.lastInstant().dayCount);
  }

  // The next conjunction from the prediction half a period after the last:
  // a Newton step on the coordinate with the speed it had at the last one
  // (the other side of the orbit, the other direction), then secant steps.
  std::optional<Sample> predictedConjunction() {
    if (!predicted_ || !(speedPerDay_ != 0)) return std::nullopt;
    const double lo = lastConjunction_ + 2 * step_, hi = *predicted_ + step_;
    if (!(hi < theory_.lastInstant().dayCount)) return std::nullopt;
    Sample a = sampleX(*predicted_);
    double t = a.t - a.value / speedPerDay_;
    // Close to the conjunction and plainly inside a phenomenon: the Newton
    // step is the conjunction to seconds (the coordinate is nearly linear
    // there) and the evaluation serves as the middle of the phenomenon.
    if (std::fabs(a.value) < kShortcutRadii && t > lo && t < hi &&
        marginOf(a.configuration, kindAt(a.configuration)) < kGrazing) {
      shortcutMiddle_ = a;
      a.t = t;
      return a;
    }
    for (int evaluation = 0; evaluation < 4; ++evaluation) {
      if (!(t > lo && t < hi)) return std::nullopt;
      Sample b = sampleX(t);
      if (b.value == a.value) return std::nullopt;
      const double speed = (b.value - a.value) / (b.t - a.t);
      const double next = b.t - b.value / speed;
      a = b;
      if (std::fabs(next - b.t) < kConjunctionGuessDays) {
        speedPerDay_ = speed;
        return b;
      }
      t = next;
    }
    return std::nullopt;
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

  std::optional<Sample> bracketedConjunction() {
    Sample a, b;
    if (!bracketNext(a, b)) return std::nullopt;
    const View view = view_;
    Sample c = illinois(
        theory_, moon_, [view](const MoonConfiguration& k) { return coordinate(k, view); }, a, b,
        kConjunctionToleranceDays);
    // The coordinate's speed there, for the next prediction.
    const Sample d = sampleX(c.t + kConjunctionGuessDays);
    speedPerDay_ = (d.value - c.value) / kConjunctionGuessDays;
    return c;
  }

  void advance() {
    std::optional<Sample> found = predictedConjunction();
    if (!found) found = bracketedConjunction();
    if (!found) {
      exhausted_ = true;
      return;
    }
    const Sample c = *found;
    // The evaluation nearest the conjunction: the conjunction itself, or the
    // prediction the Newton step started from.
    const Sample evaluated = shortcutMiddle_ ? *shortcutMiddle_ : c;
    shortcutMiddle_.reset();
    lastConjunction_ = c.t;
    predicted_ = c.t + 4 * step_;  // half a period on
    cursor_ = c.t + step_;
    speedPerDay_ = -speedPerDay_;
    if (c.t - 2 * step_ >= to_) {
      exhausted_ = true;
      return;
    }
    const Kind kind = kindAt(evaluated.configuration);
    if (!selection_.wants(moon_, kind)) return;
    // Every contact lies within an eighth of a period of the conjunction.
    if (c.t + step_ < from_) return;

    phenomenonAt(c, evaluated, kind);
  }

  // A passage's phenomenon as its contacts will be sought: the conjunction,
  // the middle (the margin's least value), and the straight chord across the
  // disk at that depth.
  struct Phenomenon {
    Sample conjunction;
    Sample middle;
    Kind kind = Kind::Transit;
    bool grazing = false;
    double halfChord = 0;  // radii
    double speed = 0;      // radii a day
    double slope = 0;      // of the margin at the contacts along the chord, radii a day
  };

  void phenomenonAt(const Sample& c, const Sample& evaluated, Kind kind) {
    auto margin = [kind](const MoonConfiguration& k) { return marginOf(k, kind); };
    Phenomenon p{c, evaluated, kind};
    p.middle.value = margin(evaluated.configuration);
    p.grazing = !(p.middle.value < kGrazing);
    if (p.grazing) {
      if (!(p.middle.value < kNearMiss)) return;
      p.middle = minimum(theory_, moon_, margin, clampToTheory(c.t - step_ / 4),
                         clampToTheory(c.t + step_ / 4));
      if (!(p.middle.value < 0)) return;  // a miss, or a touch lasting no time
    }
    // Where the contacts are expected: the satellite crossing a disk of
    // unit radius on a straight chord at the depth the margin has at the
    // middle, at the coordinate's speed there, corrected by what the last
    // passages taught (see Passage); the secant method does the rest.
    // The chord's depth at the conjunction, from a middle sampled beside it.
    const double offset = coordinate(p.middle.configuration, view_);
    const double depth = std::min(
        1.0,
        std::sqrt(std::max(0.0, (1 + p.middle.value) * (1 + p.middle.value) - offset * offset)));
    p.halfChord = std::sqrt(std::max(0.0, 1 - depth * depth));
    p.speed = std::fabs(speedPerDay_);
    p.slope = p.speed * p.halfChord;
    contact(p, Edge::Start);
    contact(p, Edge::End);
  }

  // One contact of a phenomenon, refined from the chord's guess (by the
  // secant method, or by Illinois inside the half bracket), and the passage
  // recorded for the next guesses.
  void contact(const Phenomenon& p, Edge edge) {
    auto margin = [kind = p.kind](const MoonConfiguration& k) { return marginOf(k, kind); };
    const Sample& c = p.conjunction;
    const Sample& middle = p.middle;
    const double sign = edge == Edge::Start ? -1 : 1;
    const double farEnd = clampToTheory(middle.t + sign * step_);
    const double lo = std::min(middle.t, farEnd), hi = std::max(middle.t, farEnd);
    // A contact far outside the span is not refined.
    const double chordGuess = c.t + sign * p.halfChord / p.speed;
    const Learnt learnt = learntFor(p.kind, edge, c.t);
    const double guess = std::clamp(chordGuess + learnt.missDays, lo, hi);
    if (guess < from_ - kSpanSlackDays || guess >= to_ + kSpanSlackDays) return;
    std::optional<Sample> root;
    double valueAtGuess = std::numeric_limits<double>::quiet_NaN();
    if (!p.grazing && p.slope > 0 && std::isfinite(guess)) {
      root = secant(theory_, moon_, margin, guess, sign * p.slope * learnt.slopeRatio,
                    sign * p.slope, lo, hi, kContactToleranceDays, valueAtGuess);
    }
    if (!root) {
      Sample outer{farEnd, 0, theory_.moonAt(Instant{farEnd}, moon_)};
      outer.value = margin(outer.configuration);
      // A phenomenon on at the theory's first or last instant has no
      // contact there.
      if (!(outer.value < 0) == !(middle.value < 0)) return;
      root = edge == Edge::Start
                 ? illinois(theory_, moon_, margin, outer, middle, kContactToleranceDays)
                 : illinois(theory_, moon_, margin, middle, outer, kContactToleranceDays);
    }
    if (!p.grazing && std::isfinite(chordGuess)) {
      // The slope that would have stepped from the guess onto the contact.
      const double stepDays = root->t - guess;
      const double slopeRatio = std::fabs(stepDays) > kContactToleranceDays / 8
                                    ? -valueAtGuess / stepDays / (sign * p.slope)
                                    : learnt.slopeRatio;
      recordPassage(p.kind, edge, c.t, root->t - chordGuess, slopeRatio);
    }
    if (root->t < from_ || root->t >= to_) return;
    pending_.push_back(
        Event{moon_, p.kind, edge, Instant{root->t}, observableAt(root->configuration, p.kind)});
  }

  // What the last passages of each kind and edge taught.  The chord leaves
  // out what bends the path (Io's orbit curves by 10 degrees across the
  // disk) and, for a shadow, that its coordinate is where the Earth sees it
  // on the globe: near the middle of the shadow's transit that place stands
  // off the centre by the sine of the phase angle, which puts the chord's
  // middle up to 15 minutes off.  Its slope is the limb's, not the
  // terminator's where a transit begins or ends on the dark side.  All of
  // this changes little from one passage to the next: the contacts' misses
  // carried on along a straight line from the last two passages put the
  // next guess within seconds, the slope that would have led from the last
  // guess onto its contact puts the first step within a fraction of a
  // second, and the secant method then needs two evaluations, seldom three.
  struct Passage {
    double conjunction = std::numeric_limits<double>::quiet_NaN();
    double missDays = 0;    // the contact less the chord's guess
    double slopeRatio = 1;  // the margin's slope from the guess to the contact over the chord's
  };
  struct Learnt {
    double missDays = 0;
    double slopeRatio = 1;
  };
  Learnt learntFor(Kind kind, Edge edge, double conjunction) const {
    const auto& p = passages_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(edge)];
    // Only passages one or two periods back (another kind of phenomenon, a
    // miss or a graze may stand between).
    const double recent = 2.5 * step_ / kBracketFraction;
    if (!(conjunction - p[1].conjunction < recent)) return {};
    Learnt l{p[1].missDays, p[1].slopeRatio};
    if (p[1].conjunction - p[0].conjunction < recent) {
      l.missDays += (p[1].missDays - p[0].missDays) * (conjunction - p[1].conjunction) /
                    (p[1].conjunction - p[0].conjunction);
    }
    return l;
  }
  void recordPassage(Kind kind, Edge edge, double conjunction, double missDays, double slopeRatio) {
    auto& p = passages_[static_cast<std::size_t>(kind)][static_cast<std::size_t>(edge)];
    p[0] = p[1];
    // A contact near where the terminator meets the limb has a margin far
    // steeper than the chord's (the surface under the satellite drops away
    // at the limb), up to some 30 times; anything beyond is no guide.
    p[1] = {conjunction, missDays, slopeRatio > 1.0 / 64 && slopeRatio < 64 ? slopeRatio : 1};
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
  // The coordinate's speed at the next conjunction, as guessed from the
  // last (radii a day).
  double speedPerDay_ = 0;
  std::optional<Sample> shortcutMiddle_;
  bool exhausted_ = false;
  std::vector<Event> pending_;  // at most the two contacts of one phenomenon
  std::array<std::array<std::array<Passage, 2>, 2>, kKindCount> passages_{};  // [kind][edge]
};

// Spans shorter than this are over before threads would be of use.
constexpr double kThreadedSpanDays = 30;

// One stream followed on a thread of its own: its events handed to the
// finder's thread in batches, through a queue of bounded length (a reader
// that stops taking them, output piped to a pager, stops the stream).
class Feed {
 public:
  explicit Feed(Stream& stream) : stream_(stream) {}
  Feed(const Feed&) = delete;
  Feed& operator=(const Feed&) = delete;
  ~Feed() {
    stop_.store(true, std::memory_order_relaxed);
    { const std::lock_guard<std::mutex> lock(mutex_); }
    room_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  // False when no thread is to be had.
  bool start() {
    try {
      thread_ = theory::quietThread([this] { run(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

  // The stream's next event, waiting (asleep) for its thread to find it.
  std::optional<Event> next() {
    if (taken_ == batch_.size()) {
      batch_.clear();
      taken_ = 0;
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [&] { return !queue_.empty() || done_; });
      if (queue_.empty()) {
        if (error_) std::rethrow_exception(error_);
        return std::nullopt;
      }
      batch_.swap(queue_);
      lock.unlock();
      room_.notify_one();
    }
    return batch_[taken_++];
  }

 private:
  static constexpr std::size_t kBatch = 32, kQueued = 1024;

  void run() {
    std::vector<Event> made;
    try {
      for (;;) {
        const std::optional<Event> e = stream_.next(&stop_);
        if (e) made.push_back(*e);
        if (e && made.size() < kBatch) continue;
        std::unique_lock<std::mutex> lock(mutex_);
        room_.wait(lock, [&] { return queue_.size() < kQueued || stop_.load(); });
        if (stop_.load()) return;
        queue_.insert(queue_.end(), made.begin(), made.end());
        made.clear();
        done_ = !e;
        lock.unlock();
        ready_.notify_one();
        if (!e) return;
      }
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        error_ = std::current_exception();
        done_ = true;
      }
      ready_.notify_one();
    }
  }

  Stream& stream_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::vector<Event> queue_;  // published, not yet taken (under mutex_)
  bool done_ = false;         // the stream has ended (under mutex_)
  std::exception_ptr error_;  // what ended it, if it failed (under mutex_)
  std::vector<Event> batch_;  // taken by the finder's thread
  std::size_t taken_ = 0;
  theory::QuietThread thread_;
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
                const EventSink& sink, Threads threads) {
  from.dayCount = std::max(from.dayCount, theory.firstInstant().dayCount);
  to.dayCount = std::min(to.dayCount, theory.lastInstant().dayCount);
  if (!(from.dayCount < to.dayCount)) return;
  std::vector<Stream> streams;
  streams.reserve(2 * theory::kMoonCount);
  for (int moon = 1; moon <= static_cast<int>(theory::kMoonCount); ++moon) {
    if (selection.wants(moon, Kind::Transit) || selection.wants(moon, Kind::Occultation))
      streams.emplace_back(theory, moon, View::Earth, from, to, selection);
    if (selection.wants(moon, Kind::Shadow) || selection.wants(moon, Kind::Eclipse))
      streams.emplace_back(theory, moon, View::Sun, from, to, selection);
  }
  // Declared after the streams they run: stopped and joined first.
  std::vector<std::unique_ptr<Feed>> feeds(streams.size());
  if (threads == Threads::PerStream && streams.size() > 1 &&
      to.dayCount - from.dayCount >= kThreadedSpanDays && theory::processorsToRunOn() > 1) {
    for (std::size_t i = 0; i < streams.size(); ++i) {
      feeds[i] = std::make_unique<Feed>(streams[i]);
      if (!feeds[i]->start()) feeds[i].reset();  // that stream then runs here
    }
  }
  const auto next = [&](std::size_t i) { return feeds[i] ? feeds[i]->next() : streams[i].next(); };
  std::vector<std::optional<Event>> heads(streams.size());
  for (std::size_t i = 0; i < streams.size(); ++i) heads[i] = next(i);
  for (;;) {
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < heads.size(); ++i) {
      if (heads[i] && (!first || before(*heads[i], *heads[*first]))) first = i;
    }
    if (!first) return;
    sink(*heads[*first]);
    heads[*first] = next(*first);
  }
}

}  // namespace galilean::events
