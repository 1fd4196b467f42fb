// The command line of the real binary: options, usage errors, exit statuses
// and the dumps.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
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
  for (const char* flag : {"--help", "-h"}) {
    const RunResult help = runGalileanWith({flag});
    EXPECT_EQ(help.status, 0) << flag;
    EXPECT_TRUE(contains(help.out, "usage: galilean [--window | --terminal | --headless]"));
    EXPECT_TRUE(contains(help.out, "--keys-file FILE"));
    EXPECT_TRUE(contains(help.out, "128+N")) << help.out;
    EXPECT_EQ(help.err, "");
  }
  for (const char* flag : {"--version", "-V"}) {
    const RunResult version = runGalileanWith({flag});
    EXPECT_EQ(version.status, 0) << flag;
    EXPECT_TRUE(std::regex_search(version.out, std::regex("^galilean [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << version.out;
    EXPECT_TRUE(contains(version.out, "\nCopyright (C) ")) << version.out;
    EXPECT_TRUE(contains(version.out, "\nLicense GPLv2")) << version.out;
    EXPECT_EQ(version.err, "");
  }
}

struct BadCase {
  std::vector<std::string> args;
  std::string reason;  // part of the message on standard error
};

// A test name from the arguments: letters and digits kept, the rest "_".
std::string nameOf(const std::vector<std::string>& args) {
  std::string name;
  for (const std::string& arg : args) {
    for (char c : arg) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    name += '_';
  }
  return name;
}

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

// A bad command line runs nothing and leaves no file behind; standard error
// says what is wrong in one line and where to look, as GNU programs do.
TEST_P(BadCommandLine, IsStatus2WithUsage) {
  const RunResult result = runGalileanWith(GetParam().args);
  EXPECT_EQ(result.status, 2);
  const auto newline = result.err.find('\n');
  ASSERT_NE(newline, std::string::npos) << result.err;
  const std::string first = result.err.substr(0, newline);
  EXPECT_TRUE(first.starts_with("galilean: ")) << result.err;
  EXPECT_TRUE(contains(first, GetParam().reason)) << result.err;
  EXPECT_EQ(result.err.substr(newline + 1), "Try 'galilean --help' for more information.\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(filesLeftIn(result.dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(
        BadCase{{"--frobnicate"}, "unknown option --frobnicate"},
        BadCase{{"extra"}, "unexpected argument extra"}, BadCase{{"--pace", "-1"}, "--pace"},
        BadCase{{"--pace", "fast"}, "--pace"}, BadCase{{"--pace=8x"}, "--pace"},
        BadCase{{"--pace"}, "--pace needs a value"}, BadCase{{"--pace", "0x10"}, "--pace"},
        BadCase{{"--pace", " 5"}, "--pace"}, BadCase{{"--pace", "1e-10"}, "--pace"},
        BadCase{{"--pace", "0.1"}, "--pace"}, BadCase{{"--pace", "inf"}, "--pace"},
        BadCase{{"--trace-limit", "1x"}, "--trace-limit"},
        BadCase{{"--trace-limit", "-1"}, "--trace-limit"},
        BadCase{{"--trace-limit", "1"}, "at least 1K (not '1')"},
        BadCase{{"--trace-limit", "1023"}, "at least 1K"},
        BadCase{{"--window=yes"}, "--window takes no value"},
        BadCase{{"--theory", "fancy"}, "--theory needs classic, l1.2 or modern (not 'fancy')"},
        BadCase{{"--theory"}, "--theory needs a value"},
        BadCase{{"--keys", "C\\q"}, "unknown escape \\q"}, BadCase{{"--keys", "{abc"}, "{N}"},
        BadCase{{"--keys", "\\x4"}, "\\x"},
        BadCase{{"--keys", "C", "--keys-file", "k.txt"}, "not both"},
        BadCase{{"--keys-file", "no-such-file"}, "no-such-file"},
        BadCase{{"--keys-file", "."}, "cannot read the key script ."},
        BadCase{{"--window", "--headless"}, "choose one"},
        BadCase{{"--keys", "C", "--terminal"}, "headless"},
        BadCase{{"--terminal", "--printer", "-"}, "--printer -"},
        BadCase{{"--headless", "--trace", "no-such-dir/t.txt"},
                "--trace: no-such-dir/t.txt: No such file"},
        BadCase{{"--screen-text", "s.txt", "--screenshot", "s.png", "--trace", "no-such-dir/t.txt"},
                "no-such-dir"},
        BadCase{{"--keys", "", "--screenshot", "."}, "--screenshot: .: Is a directory"},
        // Two outputs, or an output and the key script, on one file.
        BadCase{{"--keys", "", "--printer", "same.txt", "--trace", "same.txt"},
                "--printer and --trace name the same file"},
        BadCase{{"--keys", "", "--trace", "printer.txt"},
                "--printer and --trace name the same file"},
        BadCase{{"--keys", "", "--screen-text", "a/../s.txt", "--screenshot", "./s.txt"},
                "--screen-text and --screenshot name the same file"},
        BadCase{{"--keys-file", "k.txt", "--trace", "k.txt"},
                "--keys-file and --trace name the same file"},
        BadCase{{"--keys", "", "--printer", "p.txt", "--screen-text", "p.txt"},
                "--printer and --screen-text name the same file"}),
    [](const ::testing::TestParamInfo<BadCase>& param) {
      return std::to_string(param.index) + "_" + nameOf(param.param.args);
    });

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

// A key script has a longest length, so that a huge file cannot take the
// machine's memory; one byte less is read and run.
TEST(CommandLine, KeyScriptHasALongestLength) {
  const auto dir = scratchDirectory();
  const auto keys = dir / "keys.txt";
  constexpr std::size_t kLongest = std::size_t{4} << 20;
  for (const std::size_t size : {kLongest, kLongest + 1}) {
    std::ofstream(keys, std::ios::binary) << std::string(size, 'x');
    const RunResult result = runGalileanWith({"--keys-file", keys.string()});
    if (size == kLongest) {
      EXPECT_EQ(result.status, 3) << result.err;
    } else {
      EXPECT_EQ(result.status, 2);
      EXPECT_TRUE(contains(result.err, "is longer than 4194304 bytes, the most a script holds"))
          << result.err;
    }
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
                                           SignalledFailure{"-", 0, "Device fault"}),
                         [](const ::testing::TestParamInfo<SignalledFailure>& param) {
                           return param.param.printer.empty() ? "FileAtSizeLimit"
                                                              : "StandardOutputIntoClosedPipe";
                         });

// Through a symbolic link a dump writes the link's target, even when the
// target does not exist yet; the link stays a link.  A run that does not
// start makes nothing at the target.
TEST(CommandLine, DumpThroughASymbolicLinkWritesItsTarget) {
  const auto dir = scratchDirectory();
  std::filesystem::create_symlink("nowhere.txt", dir / "t.txt");
  std::filesystem::create_symlink("never.txt", dir / "u.txt");
  const std::string t = (dir / "t.txt").string(), u = (dir / "u.txt").string();
  const RunResult started = runGalileanWith({"--keys", "C\\r", "--trace", t});
  EXPECT_EQ(started.status, 3) << started.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "t.txt"));
  EXPECT_TRUE(readFile(dir / "nowhere.txt").starts_with("=== 1 gfx640 ")) << started.err;

  const RunResult refused = runGalileanWith({"--keys", "\\q", "--screen-text", u});
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "u.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "never.txt"));
  const std::vector<std::string> left = filesLeftIn(dir);
  EXPECT_EQ(std::set<std::string>(left.begin(), left.end()),
            (std::set<std::string>{"t.txt", "u.txt", "nowhere.txt"}));
}

// The key script is never a dump's target, also not through a link.
TEST(CommandLine, KeyScriptIsNotOverwrittenByADump) {
  const auto dir = scratchDirectory();
  std::ofstream(dir / "keys.txt", std::ios::binary) << "C\r\n";
  std::filesystem::create_symlink("keys.txt", dir / "link.txt");
  const RunResult result = runGalileanWith(
      {"--keys-file", (dir / "keys.txt").string(), "--trace", (dir / "link.txt").string()});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(contains(result.err, "--keys-file and --trace name the same file")) << result.err;
  EXPECT_EQ(readFile(dir / "keys.txt"), "C\r\n");
}

// Runs the binary with `args` in `dir` under a file-size limit of `limitBytes`
// (standard output and error are not files, so only the run's own files meet
// the limit); returns the exit status and fills `err`.
int runUnderFileSizeLimit(const std::filesystem::path& dir, std::vector<std::string> args,
                          rlim_t limitBytes, std::string& err) {
  args.insert(args.begin(), GALILEAN_BINARY);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int errPipe[2];
  if (::pipe(errPipe) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = limitBytes;
  ::setrlimit(RLIMIT_FSIZE, &limited);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, GALILEAN_BINARY, &actions, nullptr, argv.data(), environ);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  posix_spawn_file_actions_destroy(&actions);
  ::close(errPipe[1]);
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(errPipe[0], buffer, sizeof buffer)) > 0) err.append(buffer, n);
  ::close(errPipe[0]);
  if (spawned != 0) return -1;
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// A dump that cannot be written whole leaves the file it would replace as it
// was, and no part of itself: the message names the dump, the status is 1.
TEST(CommandLine, FailedDumpLeavesTheOldFileWhole) {
  const auto dir = scratchDirectory();
  for (const char* option : {"--screenshot", "--screen-text", "--trace"}) {
    std::ofstream(dir / "old", std::ios::binary) << "the old file";
    std::string err;
    const int status = runUnderFileSizeLimit(dir, {"--keys", "C\\r", option, "old"}, 40, err);
    EXPECT_EQ(status, 1) << option << ": " << err;
    EXPECT_TRUE(contains(err, std::string("galilean: ") + option + ": old: File too large")) << err;
    EXPECT_EQ(readFile(dir / "old"), "the old file") << option;
    EXPECT_EQ(filesLeftIn(dir), std::vector<std::string>{"old"}) << option;
  }
}

TEST(CommandLine, FailedDumpIsNamed) {
  const RunResult result = runGalileanWith({"--keys", "", "--screen-text", "/dev/full"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "galilean: --screen-text: /dev/full: No space left on device\n");
}

// The trace stops before it would grow past its limit, says so in a last
// line and on standard error; the run goes on to its end.
TEST(CommandLine, TraceStopsAtItsLimit) {
  const std::string wholeRun = "C\\rS\\r2000,1,1\\r12,0\\r10\\r1,0,0\\r{30}T@\\r\\r";
  const RunResult cut = runGalilean(wholeRun, {"--trace-limit", "8K"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  const std::string cutLine =
      "=== cut: the trace reached its limit of 8192 bytes (--trace-limit)\n";
  EXPECT_TRUE(cut.trace.ends_with(cutLine)) << cut.trace.substr(cut.trace.size() - 200);
  EXPECT_LE(cut.trace.size(), 8192U);  // the cut line within the limit
  EXPECT_GT(cut.trace.size(), 4096U);
  EXPECT_TRUE(contains(cut.err, "trace.txt: cut at its limit of 8192 bytes")) << cut.err;
  const auto snapshots = parseTrace(cut.trace.substr(0, cut.trace.size() - cutLine.size()));
  ASSERT_FALSE(snapshots.empty());
  for (const auto& snapshot : snapshots) EXPECT_EQ(snapshot.rows.size(), 25U);

  const RunResult whole = runGalilean(wholeRun, {"--trace-limit", "0"});
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.err, "");
  EXPECT_TRUE(whole.trace.starts_with(cut.trace.substr(0, cut.trace.size() - cutLine.size())));
  EXPECT_TRUE(parseTrace(whole.trace).back().header.ends_with(" end"));
}

// A FIFO that nobody reads never holds the program up: as the printer it is
// "Device timeout", as a dump a bad command line.
TEST(CommandLine, FifoWithoutReader) {
  const auto dir = scratchDirectory();
  const std::string fifo = (dir / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const RunResult printer =
      runGalileanWith({"--keys", "C\\rS\\r2000,1,1\\r12,0\\r10\\r0,1,0\\rP", "--printer", fifo});
  EXPECT_EQ(printer.status, 4);
  EXPECT_EQ(printer.err, "galilean: printer: Device timeout\n");

  const RunResult trace = runGalileanWith({"--keys", "", "--trace", fifo});
  EXPECT_EQ(trace.status, 2);
  EXPECT_TRUE(contains(trace.err, "--trace: " + fifo + ": nobody reads it")) << trace.err;
}

// Without a display, a terminal or a script nothing can answer the first
// question: the program says so and what to do.
TEST(CommandLine, NothingToShowOrTypeIsExplained) {
  const RunResult result = runGalileanWith({}, {"DISPLAY", "WAYLAND_DISPLAY"});
  EXPECT_EQ(result.status, 3);
  EXPECT_TRUE(result.err.starts_with("galilean: no display, no terminal and no key script"))
      << result.err;
  EXPECT_TRUE(contains(result.err, "--terminal") && contains(result.err, "--keys")) << result.err;
}

// The options that --help lists and those of the option table of docs/interactive.md.
std::set<std::string> optionNames(const std::string& text, const std::regex& line) {
  std::set<std::string> names;
  const std::regex name("(^|[ `,|])(-[A-Za-z]|--[a-z][a-z-]*)");
  std::istringstream lines(text);
  for (std::string l; std::getline(lines, l);) {
    std::smatch found;
    if (!std::regex_search(l, found, line)) continue;
    const std::string names_part = found[1];
    for (auto it = std::sregex_iterator(names_part.begin(), names_part.end(), name);
         it != std::sregex_iterator(); ++it) {
      names.insert((*it)[2]);
    }
  }
  return names;
}

TEST(CommandLine, HelpAndReadmeNameTheSameOptions) {
  const RunResult help = runGalileanWith({"--help"});
  const std::string readme = readFile(std::string(GALILEAN_TEST_DATA) + "/../../docs/interactive.md");
  ASSERT_FALSE(readme.empty());
  // Help: "  -h, --help   ..." and "  --pace N   ..."; README: "| `--pace N` | ..."
  const auto inHelp = optionNames(help.out, std::regex("^  (-[^ ,]*(, --[^ ]*)?)"));
  const auto inReadme = optionNames(readme, std::regex("^\\| (`-[^|]*)\\|"));
  EXPECT_GE(inHelp.size(), 10U);
  EXPECT_EQ(inHelp, inReadme);
}

}  // namespace
}  // namespace galilean::testing
