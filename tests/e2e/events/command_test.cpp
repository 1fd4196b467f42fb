// `galilean events` through the real binary: bad input, help, output files.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/events/events_e2e.h"

namespace galilean::testing {
namespace {

// Names of what a run left in its directory, apart from stdout.txt and stderr.txt. A subfolder
// counts as one name, since the listing doesn't descend. The iterator gives no fixed order, so
// callers compare only with an empty list or a single name.
std::vector<std::string> filesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
  }
  return names;
}

TEST(EventsCommand, BadInputIsOneLineStatusTwoAndNoFile) {
  // Arguments good in themselves; each case's are put after them, and the later of two equal
  // options counts. So {"--days", "0"} adds a bad length to this span, while {"--output", "."}
  // replaces table.txt. The order matters: args[1] must stay the theory's value, because the loop
  // changes it by index for the span of 4000000 days.
  const std::vector<std::string> span = {"--theory",   "classic",  "--from",
                                         "2016-01-01", "--output", "table.txt"};
  // `mentions` must stand somewhere in the first line of the error. It's the option's name in some
  // cases, the refused value or a longer piece of the message in others.
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {{"--tz", "Mars/Olympus_Mons"}, "Mars/Olympus_Mons"},
      {{"--tz", "../../../etc/passwd"}, "passwd"},
      {{"--from", "2027-02-30"}, "2027-02-30"},
      {{"--to", "1582-10-10"}, "1582-10-10"},
      {{"--from", "next tuesday"}, "next tuesday"},
      {{"--site", "95,0"}, "latitude"},
      {{"--site", "45"}, "--site"},
      {{"--site", "45,7,high"}, "--site"},
      {{"--days", "0"}, "--days"},
      {{"--days", "-3"}, "--days"},
      {{"--days", "many"}, "--days"},
      {{"--to", "2015-12-01"}, "--to"},
      {{"--to", "2016-02-01", "--days", "3"}, "--days"},
      {{"--moons", "5"}, "'5'"},
      {{"--moons", "io,titan"}, "titan"},
      {{"--kinds", "transit,flare"}, "flare"},
      {{"--min-altitude", "100"}, "--min-altitude"},
      {{"--format", "xml"}, "xml"},
      {{"--theory", "ptolemy"}, "ptolemy"},
      {{"--days", "4000000"}, "--theory classic"},
      {{"--output", "no/such/folder/table.txt"}, "no/such/folder/table.txt"},
      {{"--output", "."}, "folder"},
      {{"--bogus"}, "--bogus"},
      {{"--days", "1e9"}, "longer than the longest span, 10000000 days"},
      {{"--days", "0x10"}, "'0x10'"},
      {{"--site", "0x10,0"}, "'0x10,0'"},
      {{"--min-altitude", "0x10"}, "'0x10'"},
      {{"--days", "inf"}, "'inf'"},
      {{"--output", ""}, "--output needs a path"},
      {{"--from", ""}, "--from: ''"},
      {{"--tz", "right/Europe/Paris"}, "counts leap seconds in its clock; use 'Europe/Paris'"},
      // The range's text names its first and last minutes, which the check keeps to.
      {{"--theory", "modern", "--from", "1130-03-29T11:31Z", "--days", "1"},
       "range, 1130-03-29T11:32Z to 2762-09-26T15:21Z"},
      {{"--theory", "modern", "--from", "2762-09-25T18:00Z", "--days", "1"},
       "to 2762-09-26T15:21Z"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = span;
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The span beyond the range asks the modern theory, as by default.
    if (std::string(c.mentions) == "--theory classic") args[1] = "modern";
    // --bogus comes without a value, so the second argument is looked at only where there is one.
    SCOPED_TRACE(c.args.front() + " " + (c.args.size() > 1 ? c.args[1] : ""));
    const RunResult r = runEvents(args);
    EXPECT_EQ(r.status, 2);
    const auto lines = splitLines(r.err);
    // An assertion, since both lines are indexed below; fewer than two would read past the vector.
    // It ends the whole test, so the cases after a failing one don't run.
    ASSERT_EQ(lines.size(), 2u) << r.err;
    // rfind from position 0 can match only at 0, so this asks whether the line starts with the
    // text.
    EXPECT_EQ(lines[0].rfind("galilean: ", 0), 0u) << r.err;
    EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(lines[1], "Try 'galilean events --help' for more information.");
    EXPECT_EQ(r.out, "");
    // The base arguments ask for table.txt, so a run that opened its output before checking the
    // rest would leave a name here.
    EXPECT_TRUE(filesIn(r.dir).empty());
  }
}

TEST(EventsCommand, HelpAndTheModernTheoryNotYetBuilt) {
  const RunResult help = runEvents({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: galilean events [--from WHEN]", 0), 0u) << help.out;
  for (const char* option :
       {"--to", "--days", "--moons", "--kinds", "--site", "--min-altitude", "--max-sun-altitude",
        "--min-drop", "--all", "--tz", "--format", "--output", "--theory"}) {
    // The two blanks ask for the option at an indent, as in a list, rather than in the middle of a
    // sentence.
    EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
  }
  // Where the default theory is not built in, the command says which one is.
  const RunResult r = runEvents({"--from", "2016-01-01", "--days", "1"});
  // The test passes with or without the modern theory: a build that has it answers with status 0,
  // and only a refusal has its text checked.
  if (r.status != 0) {
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--theory classic"), std::string::npos) << r.err;
  }
}

TEST(EventsCommand, OutputFileWholeOrStandardOutput) {
  const std::vector<std::string> args = {"--theory", "classic", "--from",   "2016-01-01",
                                         "--days",   "2",       "--format", "csv"};
  // This output is the reference for the two other runs, which differ from it only in where they
  // write.
  const RunResult toStdout = runEvents(args);
  ASSERT_EQ(toStdout.status, 0) << toStdout.err;
  EXPECT_EQ(toStdout.out.rfind("time_utc,", 0), 0u);

  auto withOutput = args;
  withOutput.insert(withOutput.end(), {"--output", "table.csv"});
  const RunResult toFile = runEvents(withOutput);
  ASSERT_EQ(toFile.status, 0) << toFile.err;
  EXPECT_EQ(toFile.out, "");
  // table.csv is a relative path, so it lands in the run's own directory. The file must equal the
  // standard output byte for byte, its line ends included.
  EXPECT_EQ(readFile(toFile.dir / "table.csv"), toStdout.out);
  EXPECT_EQ(filesIn(toFile.dir), std::vector<std::string>{"table.csv"}) << "no temporary left";

  auto dash = args;
  dash.insert(dash.end(), {"--output", "-"});
  EXPECT_EQ(runEvents(dash).out, toStdout.out);
}

// /dev/full takes no byte: the failure is reported, not passed over.
TEST(EventsCommand, AFullDiskIsAFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  const auto dir = scratchDirectory();
  // A shell is needed to send the standard output to /dev/full. XDG_CONFIG_HOME points to the
  // scratch directory, so that no site from the user's own settings can suppress the note expected
  // below.
  const std::string command =
      "XDG_CONFIG_HOME='" + dir.string() + "' '" + GALILEAN_BINARY +
      "' events --theory classic --from 2016-01-01 --days 300 --tz UTC >/dev/full 2>'" +
      (dir / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  // system() returns a wait status, from which WEXITSTATUS takes the exit code. A failed write
  // gives 1, where bad arguments give 2.
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(readFile(dir / "err.txt"),
            "galilean: no site (--site or the setting site): the times are geocentric and "
            "include daytime events\ngalilean: cannot write the standard output\n");
}

// The first and last minutes the range's message names are within it.
TEST(EventsCommand, RangeNamedIsCovered) {
  // One span starts on the first minute and the other ends on the last, so each tests one end. The
  // refusing side is in the table of bad input: 11:31Z, a minute before the first span's start, is
  // out of range.
  for (const std::vector<std::string>& span :
       {std::vector<std::string>{"--from", "1130-03-29T11:32Z", "--days", "1"},
        std::vector<std::string>{"--from", "2762-09-25T15:21Z", "--to", "2762-09-26T15:21Z"}}) {
    std::vector<std::string> args = {"--theory", "modern", "--format", "csv"};
    args.insert(args.end(), span.begin(), span.end());
    const RunResult r = runEvents(args);
    // span[1] is the value of --from and only labels the failure.
    EXPECT_EQ(r.status, 0) << span[1] << ": " << r.err;
  }
}

}  // namespace
}  // namespace galilean::testing
