// The finder scanning its span in pieces on threads of its own gives what
// the one scan gives, and stops when its reader does.
#include <gtest/gtest.h>

#include <vector>

#include "calendar/time_scales.h"
#include "modern/modern_theory.h"
#include "mutual/finder.h"

namespace {

using galilean::calendar::instantFromCalendar;
using galilean::modern::ModernTheory;
using galilean::mutual::MutualEvent;
using galilean::mutual::MutualFinder;
using galilean::mutual::MutualSelection;
using galilean::theory::Instant;

std::vector<MutualEvent> all(MutualFinder& finder) {
  std::vector<MutualEvent> out;
  while (const auto e = finder.next()) out.push_back(*e);
  return out;
}

bool same(const MutualEvent& a, const MutualEvent& b) {
  return a.kind == b.kind && a.occulter == b.occulter && a.target == b.target &&
         a.firstContact.dayCount == b.firstContact.dayCount &&
         a.maximum.dayCount == b.maximum.dayCount &&
         a.lastContact.dayCount == b.lastContact.dayCount &&
         a.centralStart.dayCount == b.centralStart.dayCount &&
         a.centralEnd.dayCount == b.centralEnd.dayCount && a.type == b.type &&
         a.magnitude == b.magnitude && a.lightDrop == b.lightDrop &&
         a.combinedDrop == b.combinedDrop && a.targetDistanceRadii == b.targetDistanceRadii &&
         a.hiddenBy == b.hiddenBy;
}

// A season's year in the pieces the event tables use (some 300 events), and
// pieces of a few steps, whose ends fall in the middle of events and
// between the intervals an event is found from: a span starting in the
// middle of an event, eclipses only above a drop, events found twice.
TEST(MutualThreads, TheSameEventsInTheSameOrderAsOneScan) {
  const ModernTheory theory;
  struct Case {
    Instant from;
    double days;
    MutualSelection selection;
    std::size_t pieceSteps;
  };
  const Instant season = instantFromCalendar(2026, 7, 1);
  const Case cases[] = {
      {season, 365, {}, MutualFinder::kPieceSteps},
      {Instant{season.dayCount + 200.37}, 25, {}, 5},
      {Instant{season.dayCount + 200.37}, 25, {}, 1},
      {Instant{season.dayCount + 90}, 40, {false, true, 0.05}, 7},
      // 3o1 of 2026 December 10 and 4e1 of December 11 are each found from
      // two intervals, here two pieces.
      {Instant{season.dayCount + 157.5}, 10, {}, 1},
  };
  for (const Case& c : cases) {
    theory.prepare(c.from, Instant{c.from.dayCount + c.days});
    MutualFinder one(theory, c.from, Instant{c.from.dayCount + c.days}, c.selection);
    MutualFinder pieces(theory, c.from, Instant{c.from.dayCount + c.days}, c.selection,
                        c.pieceSteps);
    const auto a = all(one), b = all(pieces);
    ASSERT_EQ(a.size(), b.size()) << c.days << " " << c.pieceSteps;
    ASSERT_GT(a.size(), 5u);
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_TRUE(same(a[i], b[i])) << c.days << " " << c.pieceSteps << " event " << i << " "
                                    << a[i].code() << " " << b[i].code();
    }
  }
}

// A reader that stops after a few events of twenty years ends the threads
// at once.
TEST(MutualThreads, AReaderThatStopsEndsTheThreads) {
  const ModernTheory theory;
  const Instant from = instantFromCalendar(2026, 7, 1);
  MutualFinder finder(theory, from, Instant{from.dayCount + 7300}, {}, MutualFinder::kPieceSteps);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(finder.next().has_value());
}

}  // namespace
