// The event finder against a synthetic theory whose contacts are known in
// closed form: circular orbits seen edge-on with a fixed offset north of the
// centre, the Sun's view a fixed phase behind the Earth's.  Then the same
// finder over the classic theory: order, span ends, and a year's cost; and
// over the modern theory against plain sampling and over a year.
#include "events/finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "classic/classic_theory.h"
#include "modern/modern_theory.h"

namespace galilean::events {
namespace {

using theory::Instant;

struct Orbit {
  double radius;      // planetary radii
  double periodDays;  // synodic
  double epochDays;   // an inferior conjunction seen from the Earth
  double y;           // offset north of the centre, seen from the Earth
  double shadowY;     // the same seen from the Sun
};

// Io plain, with eclipse and occultation overlapping; Europa grazing the limb
// (a transit of about two minutes) and its shadow just missing; Ganymede
// plain; Callisto passing north of the disk, its shadow grazing.
constexpr std::array<Orbit, 5> kOrbits = {{{0, 1, 0, 0, 0},
                                           {5.9, 1.769861, 0.3, 0.3, 0.35},
                                           {9.4, 3.554094, 1.1, 0.9999, 1.0001},
                                           {15.0, 7.166387, 2.7, 0.5, 0.6},
                                           {26.4, 16.753552, 5.3, 1.2, 0.98}}};
// The Sun's view lags the Earth's by this phase (radians): shadows follow
// the satellites before opposition.
constexpr double kSunPhase = 0.15;

class CircularTheory final : public theory::Theory {
 public:
  mutable long evaluations = 0;
  std::string_view name() const override { return "circular"; }
  Instant firstInstant() const override { return Instant{-1e5}; }
  Instant lastInstant() const override { return Instant{1e5}; }
  theory::Configuration at(Instant t) const override {
    ++evaluations;
    theory::Configuration c;
    c.instant = t;
    for (std::size_t i = 1; i <= 4; ++i) {
      const Orbit& o = kOrbits[i];
      const double u = 2 * std::numbers::pi * (t.dayCount - o.epochDays) / o.periodDays;
      const double us = u - kSunPhase;
      auto& m = c.moon[i];
      m.X = o.radius * std::sin(u);
      m.Y = o.y;
      m.shadowX = o.radius * std::sin(us);
      m.shadowY = o.shadowY;
      m.inFront = std::cos(u) > 0;
      m.shadowInFront = std::cos(us) > 0;
      const double disk = std::hypot(m.X, m.Y) - 1, shadow = std::hypot(m.shadowX, m.shadowY) - 1;
      const double away = 1 + o.radius;
      m.margins.transit = m.inFront ? disk : away;
      m.margins.occultation = m.inFront ? away : disk;
      m.margins.shadowTransit = m.shadowInFront ? shadow : away;
      m.margins.eclipse = m.shadowInFront ? away : shadow;
    }
    return c;
  }
};

// The phenomenon intervals of the fixture in closed form.
struct Interval {
  int moon;
  Kind kind;
  double start, end;
};

std::vector<Interval> intervals(double from, double to) {
  std::vector<Interval> out;
  for (int i = 1; i <= 4; ++i) {
    const Orbit& o = kOrbits[static_cast<std::size_t>(i)];
    for (Kind kind : {Kind::Transit, Kind::Occultation, Kind::Shadow, Kind::Eclipse}) {
      const bool sun = kind == Kind::Shadow || kind == Kind::Eclipse;
      const double y = sun ? o.shadowY : o.y;
      if (y >= 1) continue;
      const double half = std::asin(std::sqrt(1 - y * y) / o.radius);
      const double centre =
          (kind == Kind::Occultation || kind == Kind::Eclipse ? std::numbers::pi : 0) +
          (sun ? kSunPhase : 0);
      const double perRadian = o.periodDays / (2 * std::numbers::pi);
      for (double k = std::floor((from - o.epochDays) / o.periodDays) - 1;
           o.epochDays + k * o.periodDays < to + o.periodDays; ++k) {
        const double mid = o.epochDays + k * o.periodDays + centre * perRadian;
        out.push_back({i, kind, mid - half * perRadian, mid + half * perRadian});
      }
    }
  }
  return out;
}

std::vector<Event> expectedEvents(double from, double to) {
  const auto all = intervals(from - 20, to + 20);
  auto inside = [&](int moon, Kind kind, double t) {
    return std::any_of(all.begin(), all.end(), [&](const Interval& v) {
      return v.moon == moon && v.kind == kind && v.start < t && t < v.end;
    });
  };
  std::vector<Event> out;
  for (const Interval& v : all) {
    for (auto [edge, t] : {std::pair{Edge::Start, v.start}, std::pair{Edge::End, v.end}}) {
      if (t < from || t >= to) continue;
      bool observable = true;
      if (v.kind == Kind::Occultation) observable = !inside(v.moon, Kind::Eclipse, t);
      if (v.kind == Kind::Eclipse) observable = !inside(v.moon, Kind::Occultation, t);
      out.push_back(Event{v.moon, v.kind, edge, Instant{t}, observable});
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Event& a, const Event& b) { return a.instant.dayCount < b.instant.dayCount; });
  return out;
}

std::vector<Event> found(const theory::Theory& theory, double from, double to,
                         const Selection& selection = {}) {
  std::vector<Event> out;
  findEvents(theory, Instant{from}, Instant{to}, selection,
             [&](const Event& e) { out.push_back(e); });
  return out;
}

TEST(Finder, ContactsOfTheFixtureToATenthOfASecond) {
  const CircularTheory theory;
  struct Span {
    double from, to;
    const char* what;
  };
  // Io's first transit is on from 0.3 - 0.04 to 0.3 + 0.04 days: the second
  // span starts inside it and ends inside a later one.
  for (const Span& span : {Span{0, 60, "two months"}, Span{0.31, 3.84, "ends inside phenomena"},
                           Span{-40.0, -35.5, "before the epoch"}}) {
    SCOPED_TRACE(span.what);
    const auto expected = expectedEvents(span.from, span.to);
    const auto got = found(theory, span.from, span.to);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t n = 0; n < got.size(); ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(got[n].moon, expected[n].moon);
      EXPECT_EQ(got[n].kind, expected[n].kind);
      EXPECT_EQ(got[n].edge, expected[n].edge);
      EXPECT_EQ(got[n].observable, expected[n].observable);
      EXPECT_NEAR(got[n].instant.dayCount, expected[n].instant.dayCount, 0.1 / 86400);
    }
  }
}

TEST(Finder, GrazingAndHiddenContactsOfTheFixture) {
  const CircularTheory theory;
  const auto got = found(theory, 0, 60);
  auto count = [&](int moon, Kind kind, bool observable) {
    return std::count_if(got.begin(), got.end(), [&](const Event& e) {
      return e.moon == moon && e.kind == kind && e.observable == observable;
    });
  };
  EXPECT_GT(count(2, Kind::Transit, true), 0) << "Europa's two-minute transits";
  EXPECT_EQ(count(2, Kind::Shadow, true), 0) << "Europa's shadow misses by 0.0001 radii";
  EXPECT_EQ(count(4, Kind::Transit, true), 0);
  EXPECT_GT(count(4, Kind::Shadow, true), 0);
  EXPECT_GT(count(1, Kind::Eclipse, false), 0) << "Io disappears into the shadow while occulted";
  EXPECT_GT(count(1, Kind::Occultation, false), 0) << "Io reappears from behind while eclipsed";
}

TEST(Finder, SelectionAndEmptySpans) {
  const CircularTheory theory;
  Selection ioShadows;
  ioShadows.moons = {false, true, false, false, false};
  ioShadows.kinds = {false, true, false, false};
  const auto got = found(theory, 0, 10, ioShadows);
  auto expected = expectedEvents(0, 10);
  std::erase_if(expected, [](const Event& e) { return e.moon != 1 || e.kind != Kind::Shadow; });
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t n = 0; n < got.size(); ++n) {
    EXPECT_EQ(got[n].moon, 1);
    EXPECT_EQ(got[n].kind, Kind::Shadow);
    EXPECT_NEAR(got[n].instant.dayCount, expected[n].instant.dayCount, 0.1 / 86400);
  }
  EXPECT_TRUE(found(theory, 10, 10).empty());
  EXPECT_TRUE(found(theory, 10, 5).empty()) << "backwards in time: nothing";
}

TEST(Finder, ClassicTheoryYearInOrderWithinBudget) {
  struct Counting final : theory::Theory {
    classic::ClassicTheory classic;
    mutable long evaluations = 0;
    std::string_view name() const override { return "counting"; }
    Instant firstInstant() const override { return classic.firstInstant(); }
    Instant lastInstant() const override { return classic.lastInstant(); }
    theory::Configuration at(Instant t) const override {
      ++evaluations;
      return classic.at(t);
    }
  } theory;
  const double from = 42368.5;  // 2016 January 1, 0h UT
  const auto got = found(theory, from, from + 365);
  ASSERT_GT(got.size(), 2000u);
  for (std::size_t n = 1; n < got.size(); ++n) {
    ASSERT_LE(got[n - 1].instant.dayCount, got[n].instant.dayCount) << n;
  }
  // Each contact is a change of the classic state one second either side.
  for (const Event& e : got) {
    const auto before = theory.classic.at(Instant{e.instant.dayCount - 1.0 / 86400});
    const auto after = theory.classic.at(Instant{e.instant.dayCount + 1.0 / 86400});
    const double m0 = marginOf(before.moon[static_cast<std::size_t>(e.moon)], e.kind);
    const double m1 = marginOf(after.moon[static_cast<std::size_t>(e.moon)], e.kind);
    EXPECT_EQ(m0 < 0, e.edge == Edge::End);
    EXPECT_EQ(m1 < 0, e.edge == Edge::Start);
  }
  // Conjunctions are predicted and contacts refined: a handful of evaluations
  // per event, where sampling every minute would take two hundred.
  EXPECT_LT(static_cast<double>(theory.evaluations) / static_cast<double>(got.size()), 20.0);
}

}  // namespace
}  // namespace galilean::events

namespace galilean::events {
namespace {

// Over a year the finder's guesses lean on what earlier passages taught
// (Io's transits go through months of contacts where the terminator meets
// the limb): each contact must still be the margin's change of sign to
// 0.05 s, whatever its guess was.
TEST(Finder, ModernTheoryYearOfContactsToTheTolerance) {
  const modern::ModernTheory theory;
  const double from = 42368.5;  // 2016 January 1, 0h UT
  const auto got = found(theory, from, from + 365);
  ASSERT_GT(got.size(), 2900u);
  constexpr double kHalfWindowDays = 0.05 / 86400;
  for (const Event& e : got) {
    const auto before = theory.moonAt(Instant{e.instant.dayCount - kHalfWindowDays}, e.moon);
    const auto after = theory.moonAt(Instant{e.instant.dayCount + kHalfWindowDays}, e.moon);
    EXPECT_EQ(marginOf(before, e.kind) < 0, e.edge == Edge::End)
        << e.moon << " " << static_cast<int>(e.kind) << " " << e.instant.dayCount;
    EXPECT_EQ(marginOf(after, e.kind) < 0, e.edge == Edge::Start)
        << e.moon << " " << static_cast<int>(e.kind) << " " << e.instant.dayCount;
  }
}

// Every change of sign of a margin between samples a minute apart, bisected:
// slow, but it assumes nothing of the phenomena.
std::vector<Event> sampledEvents(const theory::Theory& theory, double from, double to) {
  std::vector<Event> out;
  constexpr double step = 1.0 / 1440;
  for (int moon = 1; moon <= 4; ++moon) {
    theory::MoonConfiguration previous = theory.moonAt(Instant{from}, moon);
    for (double t = from + step; t < to; t += step) {
      const theory::MoonConfiguration now = theory.moonAt(Instant{t}, moon);
      for (Kind kind : {Kind::Transit, Kind::Shadow, Kind::Occultation, Kind::Eclipse}) {
        const bool was = marginOf(previous, kind) < 0;
        if (was == (marginOf(now, kind) < 0)) continue;
        double lo = t - step, hi = t;
        while (hi - lo > 0.01 / 86400) {
          const double mid = 0.5 * (lo + hi);
          ((marginOf(theory.moonAt(Instant{mid}, moon), kind) < 0) == was ? lo : hi) = mid;
        }
        out.push_back(Event{moon, kind, was ? Edge::End : Edge::Start, Instant{hi}, true});
      }
      previous = now;
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Event& a, const Event& b) { return a.instant.dayCount < b.instant.dayCount; });
  return out;
}

TEST(Finder, ModernTheoryEventsAreTheSignChangesOfMinuteSampling) {
  const modern::ModernTheory theory;
  // 2016 January 1 to 21: Callisto's passages and every kind of contact.
  const double from = 42368.5, to = from + 20;
  const auto expected = sampledEvents(theory, from, to);
  const auto got = found(theory, from, to);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t n = 0; n < got.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(got[n].moon, expected[n].moon);
    EXPECT_EQ(got[n].kind, expected[n].kind);
    EXPECT_EQ(got[n].edge, expected[n].edge);
    EXPECT_NEAR(got[n].instant.dayCount, expected[n].instant.dayCount, 0.1 / 86400);
  }
}

}  // namespace
}  // namespace galilean::events

namespace galilean::events {
namespace {

std::vector<Event> foundOn(const theory::Theory& theory, double from, double to, Threads threads,
                           const Selection& selection = {}) {
  std::vector<Event> out;
  findEvents(
      theory, Instant{from}, Instant{to}, selection, [&](const Event& e) { out.push_back(e); },
      threads);
  return out;
}

// Each moon's streams followed on threads of their own give the events one
// thread finds, in the same order and the same to the bit: the classic and
// the modern theory, every kind and a selection, a year and a span just
// long enough for threads.
TEST(Finder, OnThreadsTheSameEventsInTheSameOrder) {
  const classic::ClassicTheory classic;
  const modern::ModernTheory modern;
  Selection some;
  some.moons = {false, true, false, true, true};
  some.kinds = {false, true, true, false};
  const double from = 42368.5;  // 2016 January 1, 0h UT
  struct Case {
    const theory::Theory* theory;
    double days;
    Selection selection;
  };
  for (const Case& c : {Case{&classic, 365, {}}, Case{&classic, 31, some}, Case{&modern, 365, {}},
                        Case{&modern, 90, some}}) {
    c.theory->prepare(Instant{from}, Instant{from + c.days});
    const auto alone = foundOn(*c.theory, from, from + c.days, Threads::One, c.selection);
    const auto together = foundOn(*c.theory, from, from + c.days, Threads::PerStream, c.selection);
    ASSERT_EQ(alone.size(), together.size()) << c.theory->name() << " " << c.days;
    ASSERT_GT(alone.size(), 0u);
    for (std::size_t i = 0; i < alone.size(); ++i) {
      const Event &a = alone[i], &b = together[i];
      ASSERT_TRUE(a.moon == b.moon && a.kind == b.kind && a.edge == b.edge &&
                  a.instant.dayCount == b.instant.dayCount && a.observable == b.observable)
          << c.theory->name() << " " << c.days << " event " << i;
    }
  }
}

// A reader that stops (its sink throws) stops the threads too, at once,
// however long the span; a theory that fails on a thread fails the finder
// on the caller's.
TEST(Finder, OnThreadsAStopOrAFailureEndsTheSearch) {
  const classic::ClassicTheory classic;
  const double from = 42368.5;
  int taken = 0;
  EXPECT_THROW(findEvents(
                   classic, Instant{from}, Instant{from + 3e6}, {},
                   [&](const Event&) {
                     if (++taken == 50) throw std::runtime_error("enough");
                   },
                   Threads::PerStream),
               std::runtime_error);
  EXPECT_EQ(taken, 50);

  struct Failing final : theory::Theory {
    classic::ClassicTheory classic;
    double failFrom = 0;
    std::string_view name() const override { return "failing"; }
    Instant firstInstant() const override { return classic.firstInstant(); }
    Instant lastInstant() const override { return classic.lastInstant(); }
    theory::Configuration at(Instant t) const override {
      if (t.dayCount > failFrom) throw std::range_error("beyond");
      return classic.at(t);
    }
  } failing;
  failing.failFrom = from + 100;
  int before = 0;
  EXPECT_THROW(static_cast<void>(foundOn(failing, from, from + 365, Threads::PerStream)),
               std::range_error);
  findEvents(
      failing, Instant{from}, Instant{from + 60}, {}, [&](const Event&) { ++before; },
      Threads::PerStream);
  EXPECT_GT(before, 0);
}

}  // namespace
}  // namespace galilean::events
