// Compares a theory's events with a published table of event times: which
// published events the finder matches (same code, nearest time), which it
// misses and which it has beyond the table, and the median and worst time
// differences of the matches.
#pragma once

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "events/finder.h"

namespace galilean::events::testing {

struct PublishedEvent {
  double dayCount;   // UT
  std::string code;  // III.Ec.D
};

// Lines "day hh:mm code" of one month; '#' starts a comment.
inline std::vector<PublishedEvent> readPublishedTable(const std::string& path,
                                                      double dayCountOfMonthStart) {
  std::vector<PublishedEvent> table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int day = 0, hour = 0, minute = 0;
    char colon = 0;
    std::string code;
    if (fields >> day >> hour >> colon >> minute >> code) {
      table.push_back({dayCountOfMonthStart + (day - 1) + (hour * 60 + minute) / 1440.0, code});
    }
  }
  return table;
}

inline std::string codeOf(const Event& e) {
  static const char* numerals[] = {"", "I", "II", "III", "IV"};
  static const char* kinds[] = {"Tr", "Sh", "Oc", "Ec"};
  const bool onDisk = e.kind == Kind::Transit || e.kind == Kind::Shadow;
  const char* edge =
      onDisk ? (e.edge == Edge::Start ? "I" : "E") : (e.edge == Edge::Start ? "D" : "R");
  return std::string(numerals[e.moon]) + "." + kinds[static_cast<int>(e.kind)] + "." + edge;
}

struct Comparison {
  std::vector<std::string> missing;        // published, not found within the window
  std::vector<std::string> extra;          // found, not published
  std::vector<double> differencesSeconds;  // found minus published, per match
  std::vector<std::string> matchedCodes;   // the published code of each match
  double medianSeconds() const {
    std::vector<double> a;
    for (double d : differencesSeconds) a.push_back(std::fabs(d));
    if (a.empty()) return 0;
    std::sort(a.begin(), a.end());
    return a.size() % 2 ? a[a.size() / 2] : 0.5 * (a[a.size() / 2 - 1] + a[a.size() / 2]);
  }
  double worstSeconds() const {
    double w = 0;
    for (double d : differencesSeconds) w = std::max(w, std::fabs(d));
    return w;
  }
  // The code of the match that is furthest off.
  std::string worstCode() const {
    std::size_t worst = 0;
    for (std::size_t i = 0; i < differencesSeconds.size(); ++i) {
      if (std::fabs(differencesSeconds[i]) > std::fabs(differencesSeconds[worst])) worst = i;
    }
    return worst < matchedCodes.size() ? matchedCodes[worst] : std::string();
  }
};

// The observable events of `theory` over the table's span (an hour either
// side, so that events near its ends find their match), each published event
// matched with the nearest unmatched event of its code within `windowSeconds`.
inline Comparison compareWithTable(const theory::Theory& theory,
                                   const std::vector<PublishedEvent>& table, double windowSeconds) {
  Comparison result;
  if (table.empty()) return result;
  const double from = table.front().dayCount - 1.0 / 24, to = table.back().dayCount + 1.0 / 24;
  std::vector<Event> found;
  findEvents(theory, theory::Instant{from}, theory::Instant{to}, Selection{}, [&](const Event& e) {
    if (e.observable) found.push_back(e);
  });
  std::vector<bool> used(found.size(), false);
  for (const PublishedEvent& p : table) {
    std::size_t best = found.size();
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (used[i] || codeOf(found[i]) != p.code) continue;
      const double d = std::fabs(found[i].instant.dayCount - p.dayCount) * 86400;
      if (d <= windowSeconds && (best == found.size() ||
                                 d < std::fabs(found[best].instant.dayCount - p.dayCount) * 86400))
        best = i;
    }
    if (best == found.size()) {
      result.missing.push_back(p.code);
    } else {
      used[best] = true;
      result.differencesSeconds.push_back((found[best].instant.dayCount - p.dayCount) * 86400);
      result.matchedCodes.push_back(p.code);
    }
  }
  const double first = table.front().dayCount - 0.5 / 1440,
               last = table.back().dayCount + 0.5 / 1440;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const double t = found[i].instant.dayCount;
    if (!used[i] && t >= first && t <= last) result.extra.push_back(codeOf(found[i]));
  }
  return result;
}

}  // namespace galilean::events::testing
