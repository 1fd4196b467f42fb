// The finder with the classic theory against the published table of 2016
// January.  The classic theory is a few minutes off the published times, so
// this only asks every published event to be found within half an hour; a
// precise theory is held to seconds by the same comparison.
#include "events/published_table.h"

#include <gtest/gtest.h>

#include "ephemeris/classic_theory.h"

namespace galilean::events::testing {
namespace {

constexpr double kDayCountOf2016January1 = 42368.5;

TEST(PublishedTable, ClassicTheoryFindsEveryPublishedEventOf2016January) {
  const auto table =
      readPublishedTable(GALILEAN_TEST_DATA "/events/imcce-2016-01.txt", kDayCountOf2016January1);
  ASSERT_EQ(table.size(), 60u);
  const ephemeris::ClassicTheory classic;
  const Comparison c = compareWithTable(classic, table, 30 * 60);
  EXPECT_TRUE(c.missing.empty()) << c.missing.size() << " missing, first " << c.missing.front();
  std::cout << "classic theory: " << c.differencesSeconds.size() << " matched, " << c.extra.size()
            << " extra, median " << c.medianSeconds() << " s, worst " << c.worstSeconds() << " s\n";
  EXPECT_LT(c.worstSeconds(), 30 * 60);
}

}  // namespace
}  // namespace galilean::events::testing
