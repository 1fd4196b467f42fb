// The night lines of a text table by night: worked out ahead on threads over
// a long span, the same lines as one by one, in a zone whose clocks change
// inside the span and for evenings outside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/observer_options.h"

namespace galilean::cli {
namespace {

TEST(NightLines, AheadTheSameAsOneByOne) {
  Observer ob;
  ob.site = observer::Site{48.853, 2.349, 35};
  ob.zone = *civil::Zone::named("Europe/Paris");
  const auto instantAt = [&](int year, int month, int day) {
    return civil::instantOf(ob.zone.utcOfLocal(*civil::secondsAtDate(year, month, day)));
  };
  // 2027 March 1 to May 1: the clocks go forward on March 28.
  const theory::Instant from = instantAt(2027, 3, 1), until = instantAt(2027, 5, 1);
  const auto ahead = nightLineFor(ob, from, until);
  const auto alone = nightLineFor(ob, from, from);
  std::vector<civil::DateTime> evenings;
  for (int day = 20; day <= 31; ++day) evenings.push_back({2027, 3, day});
  evenings.push_back({2027, 4, 30});
  evenings.push_back({2027, 2, 27});  // before the span
  evenings.push_back({2027, 5, 3});   // after it
  evenings.push_back({2027, 3, 2});
  for (const civil::DateTime& evening : evenings) {
    const std::string line = ahead(evening);
    EXPECT_EQ(line, alone(evening)) << civil::isoDate(evening);
    EXPECT_EQ(line.rfind("Sun ", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace galilean::cli
