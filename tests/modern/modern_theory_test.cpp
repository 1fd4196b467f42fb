// The modern theory end to end: the phenomena of a published month, the API
// for other readers, and its range.
#include "modern/modern_theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calendar/time_scales.h"

namespace {

using galilean::calendar::instantFromCalendar;
using galilean::modern::ModernTheory;
using galilean::theory::ContactMargins;
using galilean::theory::Instant;

struct PublishedEvent {
  int day = 0, hour = 0, minute = 0;
  int moon = 0;
  std::string phenomenon;  // Tr, Sh, Oc, Ec
  bool starts = false;     // I or D
};

std::vector<PublishedEvent> readPublished() {
  std::ifstream in(GALILEAN_TEST_DATA "/sky/imcce-2016-01.txt");
  std::vector<PublishedEvent> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    PublishedEvent e;
    char colon = 0;
    std::string label;
    fields >> e.day >> e.hour >> colon >> e.minute >> label;
    const std::string roman = label.substr(0, label.find('.'));
    e.moon = roman == "I" ? 1 : roman == "II" ? 2 : roman == "III" ? 3 : 4;
    e.phenomenon = label.substr(label.find('.') + 1, 2);
    const char edge = label.back();
    e.starts = edge == 'I' || edge == 'D';
    out.push_back(e);
  }
  return out;
}

double marginOf(const ContactMargins& m, const std::string& phenomenon) {
  if (phenomenon == "Tr") return m.transit;
  if (phenomenon == "Oc") return m.occultation;
  if (phenomenon == "Sh") return m.shadowTransit;
  return m.eclipse;
}

TEST(ModernTheory, MarginsCrossZeroAtThePublishedTimes) {
  const ModernTheory theory;
  const std::vector<PublishedEvent> events = readPublished();
  ASSERT_EQ(events.size(), 60u);
  constexpr double kMinute = 1.0 / 1440;
  double worstMinutes = 0;
  for (const PublishedEvent& e : events) {
    const Instant published = instantFromCalendar(2016, 1, e.day, e.hour, e.minute);
    auto margin = [&](double dayCount) {
      return marginOf(theory.moonAt(Instant{dayCount}, e.moon).margins, e.phenomenon);
    };
    // The margin goes negative at an ingress or disappearance, positive at an
    // egress or reappearance, within two minutes of the published minute.
    double before = published.dayCount - 2 * kMinute, after = published.dayCount + 2 * kMinute;
    ASSERT_EQ(margin(before) > 0, e.starts) << e.day << " " << e.hour << ":" << e.minute;
    ASSERT_EQ(margin(after) < 0, e.starts) << e.day << " " << e.hour << ":" << e.minute;
    for (int i = 0; i < 40; ++i) {
      const double middle = (before + after) / 2;
      ((margin(middle) > 0) == e.starts ? before : after) = middle;
    }
    const double offsetMinutes = (before - published.dayCount) / kMinute;
    worstMinutes = std::max(worstMinutes, std::fabs(offsetMinutes));
    // Smooth near the contact: ten seconds either side of the root the margin
    // is nearly the same size, opposite signs, as for a straight line.
    const double early = margin(before - kMinute / 6), late = margin(before + kMinute / 6);
    EXPECT_NEAR(early + late, 0, 0.1 * std::fabs(early - late))
        << e.day << " " << e.hour << ":" << e.minute << " " << e.moon << e.phenomenon;
  }
  // The published minutes are rounded (30 s at most); the contacts of 2016
  // January come within 52 s of them.
  EXPECT_LT(worstMinutes, 1.0);
}

}  // namespace

// The Earth and Jupiter as the geometry interpolates them, against ERFA's
// eraEpv00 and VSOP87 evaluated directly, over the theory's range: windows
// of two months at 0.37-day steps (which fall everywhere between nodes).
TEST(ModernTheory, EarthAndJupiterStayOnTheirTheories) {
  using galilean::modern::earthHeliocentricAU;
  using galilean::modern::earthHeliocentricDirectAU;
  using galilean::modern::jupiterHeliocentricAU;
  using galilean::modern::jupiterHeliocentricDirectAU;
  constexpr double kKm = galilean::modern::kAstronomicalUnitKm;
  double earthKm = 0, jupiterKm = 0;
  for (const double year : {1000.0, 1400.0, 1800.0, 2000.0, 2026.0, 2300.0, 2700.0, 3000.0}) {
    const double first = (year - 2000) * 365.25;
    for (double day = first; day < first + 60; day += 0.37) {
      earthKm =
          std::max(earthKm, norm(earthHeliocentricAU(day) - earthHeliocentricDirectAU(day)) * kKm);
      jupiterKm = std::max(
          jupiterKm, norm(jupiterHeliocentricAU(day) - jupiterHeliocentricDirectAU(day)) * kKm);
    }
  }
  EXPECT_LT(earthKm, 1.0);
  EXPECT_LT(jupiterKm, 0.1);
  std::printf("largest differences: the Earth %.3f km, Jupiter %.3f km\n", earthKm, jupiterKm);
}

// The Earth's and Jupiter's nodes computed ahead over a span (prepare) give
// a reader the same answers, to the bit, as the nodes it computes itself:
// each half in a thread of its own, so that each starts with empty tables.
TEST(ModernTheory, NodesComputedAheadGiveTheSameAnswers) {
  const galilean::modern::ModernTheory theory;
  const double first = 11300.25, last = first + 400;  // days from 2000 January 1.5
  const auto answers = [&] {
    std::vector<double> out;
    for (double day = first - 1; day < last + 20; day += 2.37) {
      const galilean::theory::Configuration c = theory.at(galilean::theory::Instant{day});
      for (int moon = 1; moon <= 4; ++moon) {
        out.push_back(c.moon[static_cast<std::size_t>(moon)].X);
        out.push_back(c.moon[static_cast<std::size_t>(moon)].Y);
      }
      out.push_back(galilean::modern::earthHeliocentricAU(day).x);
      out.push_back(galilean::modern::jupiterHeliocentricAU(day).z);
    }
    return out;
  };
  std::vector<double> alone, ahead;
  std::thread([&] { alone = answers(); }).join();
  theory.prepare(galilean::theory::Instant{first}, galilean::theory::Instant{last});
  galilean::modern::waitForNodesAhead();
  std::thread([&] { ahead = answers(); }).join();
  ASSERT_EQ(alone.size(), ahead.size());
  for (std::size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(alone[i], ahead[i]) << i;
}

// A reader that jumps far away and back (the observer, the mutual-event
// finder) gets the same values as before: the tables keep no stale node.
TEST(ModernTheory, EarthAndJupiterAreTheSameAfterAJumpAway) {
  using galilean::modern::earthHeliocentricAU;
  using galilean::modern::jupiterHeliocentricAU;
  for (const double day : {9500.3, -120.7, 0.0}) {
    const galilean::modern::Vec3 earth = earthHeliocentricAU(day),
                                 jupiter = jupiterHeliocentricAU(day);
    for (const double away : {day + 400, day - 2000, day + 3.1}) {
      earthHeliocentricAU(away);
      jupiterHeliocentricAU(away);
    }
    const galilean::modern::Vec3 earthAgain = earthHeliocentricAU(day);
    const galilean::modern::Vec3 jupiterAgain = jupiterHeliocentricAU(day);
    EXPECT_EQ(earth.x, earthAgain.x);
    EXPECT_EQ(earth.z, earthAgain.z);
    EXPECT_EQ(jupiter.y, jupiterAgain.y);
    EXPECT_EQ(jupiter.z, jupiterAgain.z);
  }
}
