// How the finder sees a pair of moons:
// - occultation AoB at an instant t of the Earth: A as it was one A-to-Earth
//   light time earlier, B one B-to-Earth light time earlier (the modern
//   theory's retarded positions).  On the plane through B perpendicular to
//   the line of sight to A, B's centre stands `separation` from that line,
//   and A's disc, scaled to B's distance, has radius R_A |EB| / |EA|;
// - eclipse AeB: the event happens at B at its own retarded instant t_B and
//   is seen on the Earth at t; the sunlight reaching B then passed A one
//   A-to-B light time before t_B, so A is taken at that instant (up to 8 s
//   earlier, 140 km of Io's path) and the shadow's axis runs from the Sun's
//   centre through it.  Heliocentric positions: the Sun's own motion over
//   these seconds is a few centimetres.
// The prediction: every two hours the offset of B from the line (sight or
// shadow axis) and its rate, with the line's turning from the difference of
// consecutive samples; a cubic Hermite between samples is good to 10 km for
// Io, the fastest (its orbit's curvature over two hours: (0.3 rad)^4 / 384 of
// 421,700 km), so a pair whose predicted closest approach misses by more than
// the margin below cannot touch.
#include "mutual/finder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <tuple>

#include "search/search.h"
#include "theory/threads.h"

namespace galilean::mutual {

namespace {

using modern::Vec3;

using modern::kLightKmPerDay;
constexpr double kAUKm = modern::kAstronomicalUnitKm;

constexpr double kStepDays = 2.0 / 24;
constexpr double kMarginKm = 500;
// Contacts to 0.01 s; the maximum to 0.5 s (the separation is flat there:
// half a second moves the magnitude by 1e-6).
constexpr double kContactToleranceDays = 0.01 / 86400;
constexpr double kMaximumToleranceDays = 0.5 / 86400;
// Two maxima of one pair and kind closer than this are one event found from
// two neighbouring coarse intervals.
constexpr double kSameEventDays = 0.02;
// An event is handed out once the scan is this far past its maximum: no
// later interval's refinement can reach back further.
constexpr double kSettledDays = 4 * kStepDays;

Vec3 scaled(double s, Vec3 v) { return s * v; }

// The order events are handed out in: by maximum, then kind and pair.
std::tuple<double, int, int, int> orderOf(const MutualEvent& x) {
  return std::make_tuple(x.maximum.dayCount, static_cast<int>(x.kind), x.occulter, x.target);
}

bool before(const MutualEvent& x, const MutualEvent& y) { return orderOf(x) < orderOf(y); }

// The component of v perpendicular to the unit vector m.
Vec3 across(Vec3 v, Vec3 m) { return v - dot(v, m) * m; }

}  // namespace

namespace {

using Sample = MutualFinder::Sample;

Sample sampleAt(const modern::ModernTheory& theory, double day) {
  const modern::SkyGeometry g = theory.geometry(theory::Instant{day});
  Sample s;
  s.day = day;
  for (std::size_t moon = 1; moon <= theory::kMoonCount; ++moon) {
    const auto& m = g.moon[moon];
    s.earthToMoonKm[moon] = scaled(kAUKm, g.earthToJupiterAU + m.relativeAU);
    s.heliocentricKm[moon] = scaled(kAUKm, g.sunToJupiterAU + m.relativeAU);
    s.velocityKmPerDay[moon] =
        scaled(kAUKm, g.jupiterVelocityAUPerDay + m.jovicentricVelocityAUPerDay);
    s.lightTimeDays[moon] = m.lightTimeDays;
  }
  return s;
}

// One ordered pair and kind at one instant.
struct PairView {
  bool valid = false;  // A in front of B (occultation); B beyond A (eclipse)
  Vec3 line;           // unit vector of the line of sight to A, or of the shadow's axis
  Vec3 relativeKm;     // B - A
  Vec3 relativeRateKmPerDay;
  double separationKm = 0;   // of B's centre from the line
  double frontRadiusKm = 0;  // occultation: A's disc at B's distance
  double behindKm = 0;       // eclipse: B beyond A along the axis
  double sunDistanceKm = 0;  // eclipse: from the Sun to A
};

PairView viewOf(const Sample& s, Kind kind, int a, int b) {
  const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
  PairView v;
  v.relativeRateKmPerDay = s.velocityKmPerDay[ib] - s.velocityKmPerDay[ia];
  if (kind == Kind::Occultation) {
    const Vec3 ea = s.earthToMoonKm[ia], eb = s.earthToMoonKm[ib];
    const double da = norm(ea), db = norm(eb);
    v.valid = da < db;
    v.line = scaled(1 / da, ea);
    v.relativeKm = eb - ea;
    v.separationKm = norm(across(eb, v.line));
    v.frontRadiusKm = kMoonRadiusKm[ia] * db / da;
  } else {
    const Vec3 hb = s.heliocentricKm[ib];
    const double aToBDays = norm(hb - s.heliocentricKm[ia]) / kLightKmPerDay;
    const double shiftDays = s.lightTimeDays[ia] - s.lightTimeDays[ib] - aToBDays;
    const Vec3 ha = s.heliocentricKm[ia] + scaled(shiftDays, s.velocityKmPerDay[ia]);
    v.sunDistanceKm = norm(ha);
    v.line = scaled(1 / v.sunDistanceKm, ha);
    v.relativeKm = hb - ha;
    v.behindKm = dot(v.relativeKm, v.line);
    v.valid = v.behindKm > 0;
    v.separationKm = norm(across(v.relativeKm, v.line));
  }
  return v;
}

// The radius the target's centre must come within for any contact (the
// penumbra for eclipses), without the target's own radius.
double reachKm(const PairView& v, Kind kind, int a) {
  if (kind == Kind::Occultation) return v.frontRadiusKm;
  return shadowCones(kMoonRadiusKm[static_cast<std::size_t>(a)], v.sunDistanceKm, v.behindKm)
      .penumbraRadius;
}

// The smallest |p(tau)| of a cubic Hermite over tau in [0, 1]: the best of
// nine points, then golden section about it.
double hermiteMinimum(Vec3 p0, Vec3 d0, Vec3 p1, Vec3 d1, double* tauAtMinimum) {
  const auto at = [&](double t) {
    const double t2 = t * t, t3 = t2 * t;
    const double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t;
    const double h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
    return norm(h00 * p0 + h10 * d0 + h01 * p1 + h11 * d1);
  };
  constexpr int kPoints = 8;
  int best = 0;
  double bestValue = at(0);
  for (int k = 1; k <= kPoints; ++k) {
    const double value = at(static_cast<double>(k) / kPoints);
    if (value < bestValue) bestValue = value, best = k;
  }
  const double lo = std::max(0.0, (best - 1.0) / kPoints);
  const double hi = std::min(1.0, (best + 1.0) / kPoints);
  const search::Point least = search::goldenSectionMinimum<search::Point>(
      [&](double t) {
        return search::Point{t, at(t)};
      },
      lo, hi, 0, 24);
  const double tau = least.t;
  const double value = least.value;
  if (value < bestValue) {
    *tauAtMinimum = tau;
    return value;
  }
  *tauAtMinimum = static_cast<double>(best) / kPoints;
  return bestValue;
}

// Illinois on a bracket [a, b] of g whose ends have opposite signs.
template <typename G>
double illinoisRoot(G g, double a, double ga, double b, double gb, double tolerance) {
  return search::illinois(
             [&](double t) {
               return search::Point{t, g(t)};
             },
             search::Point{a, ga}, search::Point{b, gb}, tolerance)
      .t;
}

}  // namespace

std::string MutualEvent::code() const {
  std::string s;
  s += static_cast<char>('0' + occulter);
  s += kind == Kind::Occultation ? 'o' : 'e';
  s += static_cast<char>('0' + target);
  return s;
}

std::string_view typeName(Type type) {
  switch (type) {
    case Type::Partial:
      return "partial";
    case Type::Annular:
      return "annular";
    case Type::Total:
      return "total";
    case Type::Penumbral:
      return "penumbral";
    case Type::None:
      break;
  }
  return "none";
}

// The coarse scan from `startDay` (a day of the one scan's grid: the span's
// start less a step, then a step at a time) to `endDay` or the span's end,
// the events found in intervals before `keepFromDay` being only what later
// ones are compared with (a piece's run-up).
class MutualFinder::Scan {
 public:
  Scan(const modern::ModernTheory& theory, double fromDay, double toDay, MutualSelection selection,
       double startDay, double keepFromDay = -INFINITY, double endDay = INFINITY,
       const std::atomic<bool>* stop = nullptr)
      : theory_(theory),
        fromDay_(fromDay),
        toDay_(toDay),
        selection_(selection),
        scannedDay_(startDay),
        keepFromDay_(keepFromDay),
        endDay_(endDay),
        stop_(stop) {}

  std::optional<MutualEvent> next();

 private:
  struct Found {
    MutualEvent event;
    bool kept = true;  // false: found in the run-up
  };
  void scanOneStep();
  void refine(Kind kind, int occulter, int target, double predictedDayCount, bool keep);

  const modern::ModernTheory& theory_;
  double fromDay_, toDay_;
  MutualSelection selection_;
  double scannedDay_;  // the coarse scan has looked at everything before this
  double keepFromDay_, endDay_;
  const std::atomic<bool>* stop_;
  std::vector<Found> pending_;
  std::optional<Sample> previous_;  // the last coarse sample
};

void MutualFinder::Scan::scanOneStep() {
  if (!previous_) previous_ = sampleAt(theory_, scannedDay_);
  const Sample s0 = *previous_;
  const Sample s1 = sampleAt(theory_, s0.day + kStepDays);
  const bool keep = s0.day >= keepFromDay_;
  for (const Kind kind : {Kind::Occultation, Kind::Eclipse}) {
    if (kind == Kind::Occultation ? !selection_.occultations : !selection_.eclipses) continue;
    for (int a = 1; a <= 4; ++a) {
      for (int b = 1; b <= 4; ++b) {
        if (a == b) continue;
        const PairView v0 = viewOf(s0, kind, a, b), v1 = viewOf(s1, kind, a, b);
        if (!v0.valid && !v1.valid) continue;
        // The line's turning over the interval, the same at both ends.
        const Vec3 lineRate = scaled(1 / kStepDays, v1.line - v0.line);
        const auto offsetRate = [&](const PairView& v) {
          return across(v.relativeRateKmPerDay, v.line) - dot(v.relativeKm, lineRate) * v.line -
                 dot(v.relativeKm, v.line) * lineRate;
        };
        const Vec3 p0 = across(v0.relativeKm, v0.line), p1 = across(v1.relativeKm, v1.line);
        const double reach = std::max(reachKm(v0, kind, a), reachKm(v1, kind, a)) +
                             kMoonRadiusKm[static_cast<std::size_t>(b)] + kMarginKm;
        // A cheap test first: the offset cannot shrink faster than the
        // relative speed carries it.
        const double speed = std::max(norm(offsetRate(v0)), norm(offsetRate(v1)));
        if (std::min(norm(p0), norm(p1)) - 0.5 * speed * kStepDays > reach) continue;
        double tau = 0;
        const double closest = hermiteMinimum(p0, scaled(kStepDays, offsetRate(v0)), p1,
                                              scaled(kStepDays, offsetRate(v1)), &tau);
        if (closest < reach) refine(kind, a, b, s0.day + tau * kStepDays, keep);
      }
    }
  }
  previous_ = s1;
  scannedDay_ = s1.day;
}

namespace {

// The maximum of an event: the least separation near the prediction, the
// bracket widened while the minimum sits on its edge.
double leastSeparation(const modern::ModernTheory& theory, Kind kind, int a, int b,
                       double predictedDay) {
  const auto separation = [&](double day) {
    return viewOf(sampleAt(theory, day), kind, a, b).separationKm;
  };
  double lo = predictedDay - kStepDays, hi = predictedDay + kStepDays;
  double maximum = search::brentMinimum(separation, lo, hi, kMaximumToleranceDays);
  for (int widen = 0; widen < 2; ++widen) {
    if (maximum - lo < 2 * kMaximumToleranceDays) {
      hi = lo + kStepDays, lo -= kStepDays;
    } else if (hi - maximum < 2 * kMaximumToleranceDays) {
      lo = hi - kStepDays, hi += kStepDays;
    } else {
      break;
    }
    maximum = search::brentMinimum(separation, lo, hi, kMaximumToleranceDays);
  }
  return maximum;
}

// The event's contacts, and its inner contacts when it is annular or total.
void findContacts(const modern::ModernTheory& theory, MutualEvent& event,
                  const PairView& atMaximum) {
  const Kind kind = event.kind;
  const int a = event.occulter, b = event.target;
  const double targetRadius = kMoonRadiusKm[static_cast<std::size_t>(b)];
  const double casterRadius = kMoonRadiusKm[static_cast<std::size_t>(a)];
  const double maximum = event.maximum.dayCount;
  const auto view = [&](double day) { return viewOf(sampleAt(theory, day), kind, a, b); };
  // Contacts: the separation equal to the sum of the radii (the umbra's or
  // antumbra's, or the penumbra's for a penumbral eclipse), which vary
  // slowly with the distances.
  const bool penumbral = event.type == Type::Penumbral;
  const auto contact = [&](double day) {
    const PairView v = view(day);
    double radius = v.frontRadiusKm;
    if (kind == Kind::Eclipse) {
      const ShadowCones c = shadowCones(casterRadius, v.sunDistanceKm, v.behindKm);
      radius = penumbral ? c.penumbraRadius : std::fabs(c.umbraRadius);
    }
    return v.separationKm - radius - targetRadius;
  };
  const double inside = contact(maximum);
  // The contacts' distance from the maximum, roughly, from the relative
  // speed there; the brackets widen until they hold the contact.
  constexpr double kProbeDays = 60.0 / 86400;
  const Vec3 before = across(view(maximum - kProbeDays).relativeKm, atMaximum.line);
  const Vec3 after = across(view(maximum + kProbeDays).relativeKm, atMaximum.line);
  const double speedKmPerDay = std::max(norm(after - before) / (2 * kProbeDays), 1.0);
  const double reach = std::max(0.0, -inside + atMaximum.separationKm);
  const double halfChord =
      std::sqrt(std::max(0.0, reach * reach - atMaximum.separationKm * atMaximum.separationKm));
  double span = 1.2 * std::max(halfChord, -inside) / speedKmPerDay + 120.0 / 86400;
  const auto contactOnSide = [&](double direction) {
    double edge = maximum + direction * span, value = contact(edge);
    for (int widen = 0; value <= 0 && widen < 12; ++widen) {
      edge = maximum + direction * (std::fabs(edge - maximum) * 2);
      value = contact(edge);
    }
    return illinoisRoot(contact, maximum, inside, edge, value, kContactToleranceDays);
  };
  event.firstContact = theory::Instant{contactOnSide(-1)};
  event.lastContact = theory::Instant{contactOnSide(+1)};
  event.centralStart = event.centralEnd = event.maximum;
  if (event.type == Type::Annular || event.type == Type::Total) {
    // Inner contacts: the smaller disc (or core) internally tangent.
    const auto inner = [&](double day) {
      const PairView v = view(day);
      double radius = v.frontRadiusKm;
      if (kind == Kind::Eclipse)
        radius = std::fabs(shadowCones(casterRadius, v.sunDistanceKm, v.behindKm).umbraRadius);
      return v.separationKm - std::fabs(radius - targetRadius);
    };
    const double atMax = inner(maximum);
    const double first = event.firstContact.dayCount, last = event.lastContact.dayCount;
    event.centralStart = theory::Instant{
        illinoisRoot(inner, maximum, atMax, first, inner(first), kContactToleranceDays)};
    event.centralEnd = theory::Instant{
        illinoisRoot(inner, maximum, atMax, last, inner(last), kContactToleranceDays)};
  }
}

// What hides the target at the maximum, and its distance from Jupiter.
void markHidden(const modern::ModernTheory& theory, MutualEvent& event) {
  const int b = event.target;
  const theory::MoonConfiguration seen = theory.moonAt(event.maximum, b);
  event.targetDistanceRadii = std::hypot(seen.X, seen.Y);
  if (seen.margins.occultation < 0) event.hiddenBy |= hidden::kBehindPlanet;
  if (seen.margins.eclipse < 0) event.hiddenBy |= hidden::kInPlanetShadow;
  if (seen.margins.transit < 0) event.hiddenBy |= hidden::kOnPlanetDisk;
}

}  // namespace

void MutualFinder::Scan::refine(Kind kind, int a, int b, double predictedDay, bool keep) {
  const auto ib = static_cast<std::size_t>(b);
  const double targetRadius = kMoonRadiusKm[ib];
  const double casterRadius = kMoonRadiusKm[static_cast<std::size_t>(a)];
  const auto view = [&](double day) { return viewOf(sampleAt(theory_, day), kind, a, b); };

  const double maximum = leastSeparation(theory_, kind, a, b, predictedDay);
  if (maximum < fromDay_ || maximum >= toDay_) return;

  // Already found from the neighbouring interval?
  for (const Found& f : pending_) {
    const MutualEvent& e = f.event;
    if (e.kind == kind && e.occulter == a && e.target == b &&
        std::fabs(e.maximum.dayCount - maximum) < kSameEventDays)
      return;
  }

  const PairView atMaximum = view(maximum);
  if (!atMaximum.valid) return;
  MutualEvent event;
  event.kind = kind;
  event.occulter = a;
  event.target = b;
  event.maximum = theory::Instant{maximum};
  DiscOverlap overlap;
  if (kind == Kind::Occultation) {
    overlap = discOverlap(targetRadius, atMaximum.frontRadiusKm, atMaximum.separationKm);
  } else {
    overlap = shadowOverlap(targetRadius,
                            shadowCones(casterRadius, atMaximum.sunDistanceKm, atMaximum.behindKm),
                            atMaximum.separationKm);
  }
  if (overlap.type == Type::None) return;
  event.type = overlap.type;
  event.magnitude = overlap.magnitude;
  event.lightDrop =
      kind == Kind::Occultation
          ? occultedLight(targetRadius, atMaximum.frontRadiusKm, atMaximum.separationKm)
          : eclipsedLight(targetRadius, casterRadius, atMaximum.sunDistanceKm, atMaximum.behindKm,
                          atMaximum.separationKm);
  event.combinedDrop = combinedDrop(a, b, event.lightDrop);
  if (event.combinedDrop < selection_.minCombinedDrop) return;

  findContacts(theory_, event, atMaximum);
  markHidden(theory_, event);

  const auto place =
      std::upper_bound(pending_.begin(), pending_.end(), event,
                       [&](const MutualEvent& x, const Found& y) { return before(x, y.event); });
  pending_.insert(place, Found{event, keep});
}

std::optional<MutualEvent> MutualFinder::Scan::next() {
  while (true) {
    const bool done = scannedDay_ >= toDay_ + kStepDays || scannedDay_ >= endDay_;
    if (!pending_.empty() &&
        (done || pending_.front().event.maximum.dayCount < scannedDay_ - kSettledDays)) {
      const Found f = pending_.front();
      pending_.erase(pending_.begin());
      if (!f.kept) continue;
      return f.event;
    }
    if (done || (stop_ && stop_->load(std::memory_order_relaxed))) return std::nullopt;
    scanOneStep();
  }
}

namespace {

// The run-up before a piece: a pair's events are found at most three steps
// from their interval, and one found from two intervals is known by maxima
// 0.02 days apart, so twelve steps before the piece the scan holds what the
// one scan would.
constexpr std::size_t kRunUpSteps = 12;

}  // namespace

// The span's pieces scanned by a few threads, each taking the next piece,
// at most a few pieces ahead of the reader; the reader merges each piece's
// events with what it holds and hands out those no later piece can come
// before.
class MutualFinder::Pieces {
 public:
  Pieces(const modern::ModernTheory& theory, double fromDay, double toDay,
         MutualSelection selection, std::size_t pieceSteps)
      : theory_(theory), fromDay_(fromDay), toDay_(toDay), selection_(selection) {
    // The one scan's grid, each day a step after the one before, and the
    // last kRunUpSteps of it.
    std::array<double, kRunUpSteps> last{};
    std::size_t k = 0;
    for (double day = fromDay - kStepDays; day < toDay + kStepDays; day += kStepDays, ++k) {
      if (k % pieceSteps == 0) {
        starts_.push_back(day);
        runUps_.push_back(k >= kRunUpSteps ? last[k % kRunUpSteps] : fromDay - kStepDays);
      }
      last[k % kRunUpSteps] = day;
    }
    results_.resize(starts_.size());
  }

  Pieces(const Pieces&) = delete;
  Pieces& operator=(const Pieces&) = delete;

  ~Pieces() {
    stop_.store(true, std::memory_order_relaxed);
    { const std::lock_guard<std::mutex> lock(mutex_); }
    room_.notify_all();
    for (theory::QuietThread& t : threads_) t.join();
  }

  // False when no thread is to be had: the caller then scans alone.
  bool start() {
    const auto count = std::min(
        static_cast<std::size_t>(std::clamp(theory::processorsToRunOn(), 1, 8)), starts_.size());
    ahead_ = 2 * count + 2;
    try {
      for (std::size_t i = 0; i < count; ++i)
        threads_.push_back(theory::quietThread([this] { work(); }));
    } catch (const std::system_error&) {
    }
    return !threads_.empty();
  }

  std::optional<MutualEvent> next() {
    for (;;) {
      // What no piece not yet merged can come before (the one scan's rule
      // for handing out an event).
      const double settled = merged_ < starts_.size() ? starts_[merged_] - kSettledDays : INFINITY;
      if (taken_ < held_.size() && held_[taken_].maximum.dayCount < settled) return held_[taken_++];
      if (merged_ == starts_.size()) return std::nullopt;
      std::vector<MutualEvent> piece;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return results_[merged_].done; });
        if (results_[merged_].error) std::rethrow_exception(results_[merged_].error);
        piece = std::move(results_[merged_].events);
        ++merged_;
      }
      room_.notify_all();
      held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(taken_));
      taken_ = 0;
      const auto middle = static_cast<std::ptrdiff_t>(held_.size());
      held_.insert(held_.end(), piece.begin(), piece.end());
      std::inplace_merge(held_.begin(), held_.begin() + middle, held_.end(), before);
    }
  }

 private:
  struct Result {
    bool done = false;
    std::vector<MutualEvent> events;
    std::exception_ptr error;
  };

  void work() {
    for (;;) {
      std::size_t piece = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // Some pieces ahead of the reader at most: memory stays bounded.
        room_.wait(lock, [&] {
          return stop_.load() || next_ == starts_.size() || next_ < merged_ + ahead_;
        });
        if (stop_.load() || next_ == starts_.size()) return;
        piece = next_++;
      }
      Result r;
      try {
        const double end = piece + 1 < starts_.size() ? starts_[piece + 1] : INFINITY;
        Scan scan(theory_, fromDay_, toDay_, selection_, runUps_[piece], starts_[piece], end,
                  &stop_);
        while (const auto e = scan.next()) r.events.push_back(*e);
      } catch (...) {
        r.error = std::current_exception();
      }
      r.done = true;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        results_[piece] = std::move(r);
      }
      ready_.notify_one();
    }
  }

  const modern::ModernTheory& theory_;
  double fromDay_, toDay_;
  MutualSelection selection_;
  std::vector<double> starts_;  // the first grid day of each piece
  std::vector<double> runUps_;  // and of its run-up
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_, room_;
  std::vector<Result> results_;  // by piece (under mutex_)
  std::size_t next_ = 0;         // the next piece to scan (under mutex_)
  std::size_t merged_ = 0;       // pieces merged by the reader (under mutex_)
  std::size_t ahead_ = 0;        // how far ahead of it the threads may go
  std::vector<MutualEvent> held_;
  std::size_t taken_ = 0;
  std::vector<theory::QuietThread> threads_;
};

MutualFinder::MutualFinder(const modern::ModernTheory& theory, theory::Instant from,
                           theory::Instant to, MutualSelection selection, std::size_t pieceSteps) {
  if (pieceSteps > 0 &&
      to.dayCount - from.dayCount >= 3 * static_cast<double>(pieceSteps) * kStepDays &&
      theory::processorsToRunOn() > 1) {
    pieces_ = std::make_unique<Pieces>(theory, from.dayCount, to.dayCount, selection, pieceSteps);
    if (!pieces_->start()) pieces_.reset();
  }
  if (!pieces_) {
    scan_ = std::make_unique<Scan>(theory, from.dayCount, to.dayCount, selection,
                                   from.dayCount - kStepDays);
  }
}

MutualFinder::~MutualFinder() = default;

std::optional<MutualEvent> MutualFinder::next() {
  return pieces_ ? pieces_->next() : scan_->next();
}

}  // namespace galilean::mutual
