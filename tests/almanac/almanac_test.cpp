// The almanac's stream: the planet's phenomena and the mutual events merged
// in time order, placed in the zone and at the site, and what it refuses.
#include "almanac/almanac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "calendar/time_scales.h"

namespace galilean::almanac {
namespace {

using calendar::instantFromCalendar;

// The lookup's result is dereferenced unchecked, so the name must be one the zone lookup knows.
civil::Zone zone(const char* name) { return *civil::Zone::named(name); }

// Moves the theory out of the temporary result, so the caller owns it. The name must be a
// registered one; TheRegistry tries an unknown name on makeTheory itself.
MadeTheory made(const char* name) { return std::move(*makeTheory(name)); }

// Plans the request, then collects what run hands to the callback, in the order it comes. A
// refused plan fails the test and gives an empty vector, since the plan may be dereferenced only
// when it is ok.
std::vector<Entry> entriesOf(const MadeTheory& theory, const Request& request) {
  const auto almanac = Almanac::plan(theory, request);
  EXPECT_TRUE(almanac.ok()) << almanac.reason();
  std::vector<Entry> entries;
  if (almanac) almanac->run([&](const Entry& e) { entries.push_back(e); });
  return entries;
}

// Three days of 2015 January, in the season of mutual events.
Request januaryRequest() {
  Request r;
  r.from = instantFromCalendar(2015, 1, 1);
  r.until = instantFromCalendar(2015, 1, 4);
  r.mutualKinds = {true, true};
  // Both kinds of mutual event are asked for, and the flag below keeps events whatever their
  // visibility, so that nothing is filtered before the counts are compared.
  r.all = true;
  return r;
}

TEST(Almanac, OneStreamInTimeOrderOfBothFinders) {
  const MadeTheory modern = made("modern");
  const Request request = januaryRequest();
  const std::vector<Entry> entries = entriesOf(modern, request);

  // What the two finders give alone, merged by instant.
  std::vector<double> expected;
  // Same theory, span and selection as the almanac was given, so the two lists can be compared one
  // to one.
  events::findEvents(*modern.theory, request.from, request.until, request.selection,
                     [&](const events::Event& e) { expected.push_back(e.instant.dayCount); });
  // Taken before the mutual events are appended: the growth of the list after this point is their
  // number.
  const std::size_t phenomena = expected.size();
  mutual::MutualFinder finder(*modern.geometry, request.from, request.until, request.mutualKinds);
  while (const auto m = finder.next()) expected.push_back(m->maximum.dayCount);
  ASSERT_GT(expected.size(), phenomena) << "the span has mutual events";
  // Only the expected instants are sorted. The almanac's entries stay as they came, so an entry
  // out of order shows up as a mismatch at its index.
  std::sort(expected.begin(), expected.end());

  ASSERT_EQ(entries.size(), expected.size());
  std::size_t mutuals = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Compared exactly, without a tolerance: merging must pass on each finder's instant unchanged.
    EXPECT_EQ(instantOf(entries[i].happening).dayCount, expected[i]) << i;
    EXPECT_EQ(entries[i].utcSeconds, civil::secondsOf(instantOf(entries[i].happening)));
    mutuals += std::holds_alternative<mutual::MutualEvent>(entries[i].happening);
  }
  // Equal instants do not tell which finder an entry came from; the count of mutual events checks
  // the split between the two.
  EXPECT_EQ(mutuals, expected.size() - phenomena);
}

TEST(Almanac, MutualEventsOfTheChosenMoonsOnly) {
  const MadeTheory modern = made("modern");
  Request request = januaryRequest();
  // The moons are indexed from 1 and slot 0 stands for none, so the fifth flag is moon 4.
  request.selection.moons = {false, false, false, false, true};  // Callisto alone
  for (const Entry& e : entriesOf(modern, request)) {
    if (const auto* m = std::get_if<mutual::MutualEvent>(&e.happening)) {
      // A mutual event has two moons, and one chosen moon among them is enough: moon 4 before moon
      // 1 stays, moon 1 before moon 2 must not appear.
      EXPECT_TRUE(m->occulter == 4 || m->target == 4) << m->code();
    } else {
      EXPECT_EQ(std::get<events::Event>(e.happening).moon, 4);
    }
  }
}

TEST(Almanac, VisibilityAtTheSite) {
  const MadeTheory modern = made("modern");
  Request request = januaryRequest();
  request.site = observer::Site{48.85, 2.35, 35};
  request.zone = zone("Europe/Paris");
  // The same request is run twice: first with every event, to work out here which ones should
  // remain, then with the filter on.
  const std::vector<Entry> every = entriesOf(modern, request);
  request.all = false;
  const std::vector<Entry> seen = entriesOf(modern, request);

  std::vector<double> expected;
  for (const Entry& e : every) {
    ASSERT_TRUE(e.altitudes);
    // Both limits are inclusive: Jupiter at 5 degrees with the Sun at -6 counts as visible, with
    // the Sun at -5.9 it does not.
    EXPECT_EQ(e.visible, e.altitudes->jupiterDegrees >= 5 && e.altitudes->sunDegrees <= -6);
    EXPECT_EQ(e.offset.abbreviation, "CET");
    // Visibility depends on the altitudes alone; the event itself must also be observable to pass
    // the filter.
    if (e.visible && observable(e.happening)) expected.push_back(instantOf(e.happening).dayCount);
  }
  ASSERT_FALSE(expected.empty());
  // The list must be strictly shorter, or a filter that drops nothing would pass.
  ASSERT_LT(expected.size(), every.size()) << "daylight and hidden events are left out";
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(instantOf(seen[i].happening).dayCount, expected[i]);
}

TEST(Almanac, TheZonesOffsetAtEachEvent) {
  const MadeTheory classic = made("classic");
  Request request;
  request.zone = zone("Europe/Paris");
  request.from = instantFromCalendar(2027, 3, 27);
  request.until = instantFromCalendar(2027, 3, 30);  // the clocks go forward on the 28th, 1h UT
  const double change = instantFromCalendar(2027, 3, 28, 1).dayCount;
  const std::vector<Entry> entries = entriesOf(classic, request);
  ASSERT_FALSE(entries.empty());
  for (const Entry& e : entries) {
    // The instant of the change already belongs to summer time, hence the inclusive comparison.
    // Paris is then 7200 s ahead of UT, and 3600 s before it.
    const bool summer = instantOf(e.happening).dayCount >= change;
    EXPECT_EQ(e.offset.seconds, summer ? 7200 : 3600);
    EXPECT_FALSE(e.altitudes) << "no site, no altitudes";
  }
}

TEST(Almanac, WhatCannotBeAsked) {
  struct Case {
    const char* theory;
    int fromYear;
    bool mutual;
    bool site;
    const char* reason;
  } cases[] = {
      {"modern", 1000, false, false, "beyond the modern theory's range"},
      {"classic", 2015, true, false, "mutual events need the modern theory"},
      {"classic", -5000, false, true, "altitudes need dates after 4713 BC"},
  };
  // Each case asks for a single day, the first of January of its year, and adds mutual events or a
  // site only where its flag says so.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const MadeTheory theory = made(c.theory);
    Request request;
    request.from = instantFromCalendar(c.fromYear, 1, 1);
    request.until = instantFromCalendar(c.fromYear, 1, 2);
    if (c.mutual) request.mutualKinds = {true, true};
    if (c.site) request.site = observer::Site{45, 7, 0};
    const auto almanac = Almanac::plan(theory, request);
    // The refusal must come from plan itself; nothing is run.
    ASSERT_FALSE(almanac.ok());
    // Only a part of the reason is looked for, so the message may say more around it.
    EXPECT_NE(almanac.reason().find(c.reason), std::string::npos) << almanac.reason();
  }
}

TEST(Theories, TheRegistry) {
  for (const TheoryEntry& entry : theories()) {
    const auto made = makeTheory(entry.name);
    // Must stop the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(made->theory->name(), entry.name);
    // The geometry of mutual events comes with the theories that predict them.
    EXPECT_EQ(made->geometry != nullptr, made->theory->predictsMutualEvents()) << entry.name;
    // Each registered theory has to turn up in the help texts and in the list of choices, so that
    // none can be chosen without being announced.
    EXPECT_NE(theoriesHelp().find(entry.help), std::string::npos) << entry.name;
    EXPECT_NE(programTheoriesHelp().find(entry.name), std::string::npos);
    EXPECT_NE(theoryChoices().find(entry.name), std::string::npos);
  }
  EXPECT_EQ(defaultTheoryName(), "modern");
  const auto unknown = makeTheory("ptolemy");
  ASSERT_FALSE(unknown.ok());
  // Compared whole, unlike the reasons in WhatCannotBeAsked, so any change in the names or the
  // wording must be made here too.
  EXPECT_EQ(unknown.reason(), "--theory needs classic, l1.2 or modern (not 'ptolemy')");
}

}  // namespace
}  // namespace galilean::almanac
