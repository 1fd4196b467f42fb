// The printed predictions through the real binary: the bytes of a short run
// against a reference, the page lengths of a long one, and silence while time
// runs backwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/screens/screens_e2e.h"

namespace galilean::testing {
namespace {

std::vector<std::string> splitAt(const std::string& bytes, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = bytes.find(separator, start);
    parts.push_back(bytes.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

TEST(PrintoutE2E, FourHoursOfJanuaryFirst) {
  const RunResult r = runGalilean(R"(C\rS\r2000,1,1\r12,0\r60\r0,4,0\rPM\r\r\r\r)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.printer, dataFile("printout/2000-01-01-12h-16h.txt"));

  // Satellite 1 goes through its occultation and eclipse; every event line
  // has its "J" in column 40 and its events from column 56.
  const std::vector<std::string> expectedEvents = {" 1: Oc D ", " 1: Oc+Ec D ", " 1: Oc R ",
                                                   " 1: Ec R "};
  std::vector<std::string> events;
  for (const std::string& line : splitAt(r.printer, "\r\n")) {
    if (line.size() < 56 || line[39] != 'J') continue;
    EXPECT_EQ(line.substr(0, 12), " 2000/01/01 ") << line;
    EXPECT_EQ(line[54], ' ') << line;
    const std::string text = line.substr(55);
    events.push_back(text.substr(0, text.find(" 2: ")));  // satellite 1's part
  }
  EXPECT_EQ(events, expectedEvents);
}

// A page ends with a form-feed line after 58 counted lines: the heading
// counts 7 and the accuracy block 3, so the first page holds 48 event lines
// and every later one 51.
TEST(PrintoutE2E, PageLengthsOfAMonth) {
  const RunResult r = runGalilean(R"(C\rS\r2000,1,1\r0,0\r10\r30,0,0\rP{1000000}\r)");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto pages = splitAt(r.printer, "\f\r\n");
  ASSERT_GE(pages.size(), 4u);
  EXPECT_EQ(pages.back(), "") << "the printout ends with the exit's form feed";
  for (std::size_t n = 0; n + 1 < pages.size(); ++n) {
    int eventLines = 0;
    for (const std::string& line : splitAt(pages[n], "\r\n")) {
      eventLines += line.size() >= 40 && line[39] == 'J';
    }
    EXPECT_EQ(pages[n].rfind("Predictions for the Phenomena of the Satellites of Jupiter.\r\n", 0),
              0u)
        << "page " << n + 1;
    EXPECT_EQ(pages[n].find("::: Current accuracy") != std::string::npos, n == 0)
        << "page " << n + 1;
    if (n + 2 < pages.size()) {
      EXPECT_EQ(eventLines, n == 0 ? 48 : 51) << "page " << n + 1;
    }
  }
}

TEST(PrintoutE2E, NothingWhileTimeRunsBackwards) {
  const RunResult r = runGalilean(R"(C\rS\r2000,1,1\r16,0\r-60\r0,4,0\rPM\r\r\r\r)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.printer, "");
}

}  // namespace
}  // namespace galilean::testing
