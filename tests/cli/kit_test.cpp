// The command line's kit: the numbers and lists its options take, the site,
// the output written whole, and the one way a command fails.
#include "cli/kit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace galilean::cli {
namespace {

TEST(Kit, Numbers) {
  struct Case {
    const char* text;
    std::optional<double> number;
  } cases[] = {
      {"5", 5},
      {"-6.5", -6.5},
      {"1e3", 1000},
      {"", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
      {"1e999", std::nullopt},
  };
  // Comparing optionals keeps a refusal apart from a zero. The number must fill the whole text, so
  // a blank on either side is refused, and so is 1e999, which overflows a double.
  for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.number) << '"' << c.text << '"';
  // Both bounds are inclusive: 62 passes, while 0 and 63 fail. "+5" lies in range but is refused
  // for its sign.
  EXPECT_EQ(parseCount("62", 1, 62), 62);
  for (const char* bad : {"0", "63", "+5", "-1", "1.0", "", "9999999999"})
    EXPECT_EQ(parseCount(bad, 1, 62), std::nullopt) << bad;
}

TEST(Kit, Lists) {
  using List = std::vector<std::string>;
  EXPECT_EQ(splitList("io,europa"), (List{"io", "europa"}));
  // Three commas make four items, the empty ones kept in place; only an empty text gives no items
  // at all.
  EXPECT_EQ(splitList("io,,3,"), (List{"io", "", "3", ""}));
  EXPECT_EQ(splitList(""), List{});
  EXPECT_EQ(lower("GaNyMeDe"), "ganymede");
}

TEST(Kit, Sites) {
  const observer::Site paris = siteOption("48.85,2.35,35");
  EXPECT_EQ(paris.latitudeDegrees, 48.85);
  EXPECT_EQ(paris.heightMetres, 35);
  // 200 - 360 = -160. The height may be left out.
  EXPECT_EQ(siteOption("-33.87,200").longitudeDegrees, -160);  // east of 180 is west
  // Longitude wraps from the east only: 200 is taken above, -190 is not.
  for (const char* bad : {"95,0", "45", "45,7,high", "45,7,30000", "45,-190", "1,2,3,4"}) {
    try {
      siteOption(bad);
      // Reached only when nothing was thrown; the failure is not fatal, so the remaining texts are
      // still tried.
      ADD_FAILURE() << bad;
    } catch (const BadInput& b) {
      EXPECT_EQ(b.message.rfind("--site: ", 0), 0u) << b.message;
    }
  }
}

// A command's failures: a bad command line is status 2 with the usage
// message, a failed Result becomes one.
TEST(Kit, OneWayToFail) {
  testing::internal::CaptureStderr();
  const int status = runCommand("galilean events", [] {
    // The throw skips the return of 0, so the status comes from runCommand's handling of the
    // failure.
    orThrow(almanac::makeTheory("ptolemy"));
    return 0;
  });
  EXPECT_EQ(status, kExitBadCommandLine);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "galilean: --theory needs classic, l1.2 or modern (not 'ptolemy')\n"
            "Try 'galilean events --help' for more information.\n");
  EXPECT_EQ(runCommand("galilean", [] { return 0; }), 0);
  EXPECT_THROW(zoneOption("Nowhere/City"), BadInput);
  EXPECT_THROW(whenOption("--from", "2027-02-30", civil::Zone{}), BadInput);
}

TEST(Kit, OutputWrittenWhole) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("galilean-kit-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string path = folder / "table.txt";
  {
    Output output(path);
    output.stream() << "a table\n";
    EXPECT_FALSE(std::filesystem::exists(path)) << "nothing in place before it is complete";
    EXPECT_EQ(output.finish(), kExitDone);
  }
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a table\n");
  // The folder "missing" was never created, so the constructor itself throws, before anything is
  // written.
  EXPECT_THROW(Output((folder / "missing" / "table.txt").string()), BadInput);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace galilean::cli
