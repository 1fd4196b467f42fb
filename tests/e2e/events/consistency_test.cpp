// The classic theory's events against the interactive program: every event
// `galilean events --theory classic` finds lies between the two steps of a
// one-minute run at which the printer logs that satellite's change, and every
// logged change has its event.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "e2e/events/events_e2e.h"

namespace galilean::testing {
namespace {

TEST(EventsConsistency, ClassicEventsFallBetweenTheLoggedSteps) {
  // Three days from 2016 January 1, 0h UT, in steps of a minute; the printer
  // goes on at the first step, so changes are logged from the second on.
  const RunResult run = runGalilean(R"(C\rS\r2016,1,1\r0,0\r1\r3,0,0\rP{5000}T@\r\r)");
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::pair<long, int>> logged;  // (minute from the start, satellite)
  const std::regex stamp(R"(^ 2016/01/(\d\d)  (\d\d)h (\d\d)m UT)");
  const std::regex change(R"( ([1-4]): )");
  const auto lines = splitLines(run.printer, "\r\n");
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::smatch m;
    if (!std::regex_search(lines[n], m, stamp)) continue;
    const long minute = (std::stol(m[1]) - 1) * 1440 + std::stol(m[2]) * 60 + std::stol(m[3]);
    // Event texts too long for the rest of the line stand on the next one.
    const std::string text = lines[n].size() > 55 ? lines[n].substr(55) : lines.at(n + 1);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), change);
         it != std::sregex_iterator(); ++it) {
      logged.insert({minute, std::stoi((*it)[1])});
    }
  }
  ASSERT_GT(logged.size(), 20u);

  const RunResult events = runEvents({"--theory", "classic", "--from", "2016-01-01T00:01Z", "--to",
                                      "2016-01-04T00:00Z", "--all", "--format", "csv"});
  ASSERT_EQ(events.status, 0) << events.err;
  const Csv csv = parseCsv(events.out);
  std::map<std::pair<long, int>, int> found;  // (logging step, satellite) -> events
  for (std::size_t row = 0; row < csv.rows.size(); ++row) {
    const std::string& t = csv.at(row, "time_utc");  // 2016-01-02T05:36:02Z
    const double minutes = (std::stoi(t.substr(8, 2)) - 1) * 1440 +
                           std::stoi(t.substr(11, 2)) * 60 + std::stoi(t.substr(14, 2)) +
                           std::stoi(t.substr(17, 2)) / 60.0;
    const long step = static_cast<long>(std::ceil(minutes));
    found[{step, std::stoi(csv.at(row, "satellite"))}]++;
  }
  for (const auto& [key, count] : found) {
    // Two contacts of one satellite within one minute may leave its state
    // as it was.
    if (count == 1) {
      EXPECT_TRUE(logged.count(key)) << "minute " << key.first << " satellite " << key.second;
    }
  }
  for (const auto& key : logged) {
    EXPECT_TRUE(found.count(key)) << "logged at minute " << key.first << ", satellite "
                                  << key.second;
  }
}

}  // namespace
}  // namespace galilean::testing
