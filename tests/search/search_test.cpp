// The shared searches on functions whose answers are known.
#include "search/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace galilean::search {
namespace {

TEST(Search, RootsInsideTheirBracket) {
  struct Case {
    double (*f)(double);
    double a, b, root;
  } cases[] = {
      {[](double t) { return t * t - 2; }, 0, 3, std::sqrt(2.0)},
      {[](double t) { return std::exp(t) - 10; }, 5, 0, std::log(10.0)},  // reversed bracket
      {[](double t) { return std::cbrt(t - 0.3); }, -1, 1, 0.3},          // steep at the root
  };
  for (const Case& c : cases) {
    int evaluations = 0;
    const auto at = [&](double t) {
      ++evaluations;
      return Point{t, c.f(t)};
    };
    const Point root = illinois(at, Point{c.a, c.f(c.a)}, Point{c.b, c.f(c.b)}, 1e-9);
    EXPECT_NEAR(root.t, c.root, 1e-9) << c.root;
    EXPECT_LT(evaluations, 100) << c.root;
    double lo = c.a, hi = c.b;
    bisect(
        lo, hi, [&](double t) { return (c.f(t) < 0) == (c.f(c.a) < 0); }, 1e-9, 100);
    EXPECT_NEAR((lo + hi) / 2, c.root, 1e-9) << c.root;
  }
}

TEST(Search, Minima) {
  const auto f = [](double t) { return (t - 1.25) * (t - 1.25) + 3; };
  const Point golden = goldenSectionMinimum<Point>(
      [&](double t) {
        return Point{t, f(t)};
      },
      0, 4, 1e-8);
  EXPECT_NEAR(golden.t, 1.25, 1e-7);
  EXPECT_NEAR(golden.value, 3, 1e-12);
  // A set number of steps shrinks the interval by the golden ratio each.
  const Point stepped = goldenSectionMinimum<Point>(
      [&](double t) {
        return Point{t, f(t)};
      },
      0, 4, 0, 10);
  EXPECT_NEAR(stepped.t, 1.25, 4 * std::pow(0.618034, 10));
  EXPECT_NEAR(brentMinimum([](double t) { return std::cos(t); }, 2, 4, 1e-8), M_PI, 1e-7);
}

TEST(Search, DiscreteChanges) {
  // floor(t) over [0.5, 3.7] by steps of 0.3: a change at each whole number.
  std::vector<double> steps, changes;
  std::vector<int> afters;
  search::findDiscrete([](double t) { return t; }, [](double t) { return std::floor(t); }, 0.5, 3.7,
                       [](double) { return 0.3; }, 20,
                       [&](double t, double) { steps.push_back(t); },
                       [&](double t, double before, double after) {
                         EXPECT_EQ(after, before + 1);
                         changes.push_back(t);
                         afters.push_back(static_cast<int>(after));
                       });
  EXPECT_EQ(steps.front(), 0.5);
  EXPECT_EQ(steps.back(), 3.7);
  EXPECT_EQ(steps.size(), 12u);  // the start, ten steps of 0.3, the end
  ASSERT_EQ(changes.size(), 3u);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_NEAR(changes[i], afters[i], 0.3 / (1 << 20)) << i;
  }
}

}  // namespace
}  // namespace galilean::search
