// The modern theory end to end: the phenomena of a published month, the API
// for other readers, and its range.
#include "sky/modern_theory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/time_scales.h"

namespace {

using galilean::calendar::instantFromCalendar;
using galilean::sky::ModernTheory;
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
