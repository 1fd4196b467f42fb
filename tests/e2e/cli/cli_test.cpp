// The command line of the real binary: options, usage errors, exit statuses
// and the dumps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run_galilean.h"

namespace galilean::testing {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(CommandLine, HelpAndVersion) {
  const RunResult help = runGalileanWith({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, "usage: galilean [--window | --terminal | --headless]"));
  EXPECT_TRUE(contains(help.out, "--keys-file FILE"));
  EXPECT_EQ(help.err, "");

  const RunResult version = runGalileanWith({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(std::regex_match(version.out, std::regex("galilean [0-9]+\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
}

struct BadCase {
  std::vector<std::string> args;
  std::string reason;  // part of the message on standard error
};

// The files in the working directory of a run, other than its standard output and error.
std::vector<std::string> filesLeftIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != "stdout.txt" && name != "stderr.txt") names.push_back(name);
  }
  return names;
}

class BadCommandLine : public ::testing::TestWithParam<BadCase> {};

// A bad command line runs nothing and leaves no file behind.
TEST_P(BadCommandLine, IsStatus2WithUsage) {
  const RunResult result = runGalileanWith(GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(contains(result.err, GetParam().reason)) << result.err;
  EXPECT_TRUE(contains(result.err, "usage: galilean")) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(filesLeftIn(result.dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(BadCase{{"--frobnicate"}, "unknown option --frobnicate"},
                      BadCase{{"extra"}, "unexpected argument extra"},
                      BadCase{{"--pace", "-1"}, "--pace"}, BadCase{{"--pace", "fast"}, "--pace"},
                      BadCase{{"--pace=8x"}, "--pace"}, BadCase{{"--pace"}, "--pace needs a value"},
                      BadCase{{"--keys", "C\\q"}, "unknown escape \\q"},
                      BadCase{{"--keys", "{abc"}, "{N}"}, BadCase{{"--keys", "\\x4"}, "\\x"},
                      BadCase{{"--keys", "C", "--keys-file", "k.txt"}, "not both"},
                      BadCase{{"--keys-file", "no-such-file"}, "no-such-file"},
                      BadCase{{"--keys-file", "."}, "cannot read the key script ."},
                      BadCase{{"--window", "--headless"}, "choose one"},
                      BadCase{{"--keys", "C", "--terminal"}, "headless"},
                      BadCase{{"--terminal", "--printer", "-"}, "--printer -"},
                      BadCase{{"--headless", "--trace", "no-such-dir/t.txt"}, "no-such-dir"},
                      BadCase{{"--screen-text", "s.txt", "--screenshot", "s.png", "--trace",
                               "no-such-dir/t.txt"},
                              "no-such-dir"}));

TEST(CommandLine, WindowWithoutDisplayIsStatus2) {
  const RunResult result = runGalileanWith(
      {"--window", "--trace", "t.txt", "--screen-text", "s.txt"}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(contains(result.err, "galilean: ")) << result.err;
  EXPECT_TRUE(contains(result.err, "window") || contains(result.err, "display")) << result.err;
  EXPECT_EQ(filesLeftIn(result.dir), std::vector<std::string>{});
}

TEST(CommandLine, ScriptRunningOutIsStatus3AfterTheEndSnapshot) {
  const RunResult result = runGalilean("");
  EXPECT_EQ(result.status, 3) << result.err;
  const auto snapshots = parseTrace(result.trace);
  ASSERT_EQ(snapshots.size(), 2U);
  EXPECT_TRUE(snapshots.front().header.starts_with("=== 1 gfx640 cursor ")) << snapshots[0].header;
  EXPECT_TRUE(snapshots.front().header.ends_with(" beeps 0 prompt"));
  EXPECT_TRUE(snapshots.back().header.ends_with(" end")) << snapshots.back().header;
  EXPECT_EQ(snapshots.back().rows, snapshots.front().rows);
  EXPECT_TRUE(contains(snapshots.front().row(1), "For a graphic/colour screen"));
}

// The last screen, three ways: the trace's end snapshot, --screen-text and
// --screenshot agree on the mode and the text.
TEST(CommandLine, DumpsShowTheLastScreen) {
  const RunResult result = runGalilean("C\\r");
  ASSERT_EQ(result.status, 3) << result.err;
  const auto snapshots = parseTrace(result.trace);
  ASSERT_FALSE(snapshots.empty());
  EXPECT_TRUE(snapshots.back().header.starts_with("=== 3 gfx320 ")) << snapshots.back().header;
  std::string expected;
  for (const auto& row : snapshots.back().rows) expected += row + "\n";
  EXPECT_EQ(result.screenText, expected);
  EXPECT_TRUE(contains(result.screenText, "(E or S)?"));

  const PngImage png = readPng(result.screenshot().string());
  ASSERT_TRUE(png.ok()) << png.error;
  EXPECT_EQ(png.width, 320);
  EXPECT_EQ(png.height, 200);
}

// A keys file may end its lines with LF or CR LF; "-" reads standard input;
// options also take the --name=value form.
TEST(CommandLine, KeysFileAndStandardInput) {
  const auto dir = scratchDirectory();
  const auto keys = dir / "keys.txt";
  std::ofstream(keys, std::ios::binary) << "C\r\n";
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"--keys-file", keys.string()}, {"--keys-file=-"}}) {
    const auto trace = dir / "trace.txt";
    std::vector<std::string> all = args;
    all.push_back("--trace=" + trace.string());
    const RunResult result = runGalileanWith(all, {}, keys.string());
    EXPECT_EQ(result.status, 3) << result.err;
    const auto snapshots = parseTrace(readFile(trace));
    ASSERT_EQ(snapshots.size(), 3U) << args[0];
    EXPECT_TRUE(contains(snapshots[1].row(10), "(E or S)?")) << snapshots[1].row(10);
  }
}

// A whole program run to its exit screen is status 0; a printer never used is
// never opened, so no file appears.
TEST(CommandLine, ExitScreenIsStatus0) {
  const RunResult result = runGalilean("C\\rS\\r2000,1,1\\r12,0\\r10\\r1,0,0\\r{30}T@\\r\\r");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const auto snapshots = parseTrace(result.trace);
  ASSERT_FALSE(snapshots.empty());
  EXPECT_TRUE(snapshots.back().header.ends_with(" end"));
  EXPECT_FALSE(std::filesystem::exists(result.dir / "printer.txt"));
}

// Printing into a full disk ends the run with status 4, the message on the
// screen and on standard error; a good printer path receives CR LF lines.
TEST(CommandLine, PrinterFailureIsStatus4) {
  const std::string toRun = "C\\rS\\r2000,1,1\\r12,0\\r10\\r0,1,0\\rP";
  const RunResult full = runGalilean(toRun, {"--printer", "/dev/full"});
  EXPECT_EQ(full.status, 4);
  EXPECT_TRUE(contains(full.err, "Out of paper")) << full.err;
  const auto snapshots = parseTrace(full.trace);
  ASSERT_FALSE(snapshots.empty());
  EXPECT_TRUE(snapshots.back().header.ends_with(" end"));
  bool shown = false;
  for (const auto& row : snapshots.back().rows) shown = shown || row == "Out of paper";
  EXPECT_TRUE(shown);

  const RunResult good = runGalilean(toRun);
  EXPECT_EQ(good.status, 3) << good.err;
  EXPECT_TRUE(good.printer.starts_with("Predictions for the Phenomena")) << good.printer;
  EXPECT_TRUE(contains(good.printer, "\r\n"));
}

// A printer whose failure the system reports by a signal: a file that reaches
// the file-size limit, standard output into a pipe nobody reads.  The run
// still ends as for any printer failure, with the dumps written and the bytes
// up to the limit kept.
struct SignalledFailure {
  std::string printer;   // the --printer value, "" for a file in the scratch directory
  rlim_t fileSizeLimit;  // bytes, 0 for none
  std::string message;
};

class PrinterFailureBySignal : public ::testing::TestWithParam<SignalledFailure> {};

TEST_P(PrinterFailureBySignal, IsStatus4WithTheDumps) {
  const SignalledFailure& failure = GetParam();
  RunResult result;
  result.dir = scratchDirectory();
  const auto printerPath = result.dir / "printer.txt";
  // Three days in hours with the printer on print more than 1500 bytes.
  std::vector<std::string> argv = {
      GALILEAN_BINARY,
      "--keys",
      "C\\rS\\r2000,1,1\\r12,0\\r60\\r3,0,0\\rP",
      "--screen-text",
      (result.dir / "screen.txt").string(),
      "--printer",
      failure.printer.empty() ? printerPath.string() : failure.printer};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);  // nobody reads
  const auto errPath = result.dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // The child inherits the limit at its birth; this process gets its own back at once.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  if (failure.fileSizeLimit > 0) {
    rlimit limited = saved;
    limited.rlim_cur = failure.fileSizeLimit;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  }
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, GALILEAN_BINARY, &actions, nullptr, args.data(), environ);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  ASSERT_EQ(spawned, 0);
  int raw = 0;
  ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
  EXPECT_EQ(WEXITSTATUS(raw), 4);
  EXPECT_TRUE(contains(readFile(errPath), "printer: " + failure.message)) << readFile(errPath);
  EXPECT_TRUE(contains(readFile(result.dir / "screen.txt"), "\n" + failure.message + "\n"));
  if (failure.fileSizeLimit > 0) {
    const std::string printed = readFile(printerPath);
    EXPECT_EQ(printed.size(), failure.fileSizeLimit);
    EXPECT_TRUE(printed.starts_with("Predictions for the Phenomena"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrinterFailureBySignal,
                         ::testing::Values(SignalledFailure{"", 1024, "Out of paper"},
                                           SignalledFailure{"-", 0, "Device fault"}));

}  // namespace
}  // namespace galilean::testing
