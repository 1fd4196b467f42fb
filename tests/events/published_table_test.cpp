// The finder against the published table of 2016 January, with each theory.
// The classic theory is a few minutes off the published times, so it is only
// asked to find every published event within half an hour; the modern theory
// is held to the seconds the table's rounding to the minute allows.
#include "events/published_table.h"

#include <gtest/gtest.h>

#include "classic/classic_theory.h"
#include "modern/modern_theory.h"

namespace galilean::events::testing {
namespace {

constexpr double kDayCountOf2016January1 = 42368.5;

std::vector<PublishedEvent> january2016() {
  return readPublishedTable(GALILEAN_TEST_DATA "/events/imcce-2016-01.txt",
                            kDayCountOf2016January1);
}

void report(const char* theory, const Comparison& c) {
  std::cout << theory << " theory: " << c.differencesSeconds.size() << " matched, "
            << c.missing.size() << " missing, " << c.extra.size() << " extra, median "
            << c.medianSeconds() << " s, worst " << c.worstSeconds() << " s (" << c.worstCode()
            << ")\n";
}

TEST(PublishedTable, ClassicTheoryFindsEveryPublishedEventOf2016January) {
  const auto table = january2016();
  ASSERT_EQ(table.size(), 60u);
  const classic::ClassicTheory classic;
  const Comparison c = compareWithTable(classic, table, 30 * 60);
  report("classic", c);
  EXPECT_TRUE(c.missing.empty()) << c.missing.size() << " missing, first " << c.missing.front();
  EXPECT_LT(c.worstSeconds(), 30 * 60);
}

TEST(PublishedTable, ModernTheoryMatchesThePublishedMinutesOf2016January) {
  const auto table = january2016();
  ASSERT_EQ(table.size(), 60u);
  const modern::ModernTheory modern;
  // A match is looked for within five minutes, far beyond the differences
  // allowed, so that a late or early event counts as off rather than missing.
  const Comparison c = compareWithTable(modern, table, 5 * 60);
  report("modern", c);
  EXPECT_TRUE(c.missing.empty()) << c.missing.size() << " missing, first " << c.missing.front();
  EXPECT_TRUE(c.extra.empty()) << c.extra.size() << " extra, first " << c.extra.front();
  EXPECT_LE(c.medianSeconds(), 20);
  // The tables come from an older satellite theory: brought to JPL's
  // jup365, Ganymede's phenomena move some 15 s from L1.2's, its eclipse's
  // end of January 2016 to 45 s from the published minute.
  EXPECT_LE(c.worstSeconds(), 50);
  // Plain L1.2, for the README's comparison: all found too.
  const modern::ModernTheory plain(modern::ModernTheory::Moons::L12);
  const Comparison p = compareWithTable(plain, table, 5 * 60);
  report("l1.2", p);
  EXPECT_TRUE(p.missing.empty());
  EXPECT_TRUE(p.extra.empty());
}

}  // namespace
}  // namespace galilean::events::testing
