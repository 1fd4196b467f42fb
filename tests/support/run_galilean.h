// Runs the real galilean binary headless for end-to-end tests and collects what
// it wrote: exit status, standard output and error, trace, screen text,
// printer bytes.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace galilean::testing {

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out, err;
  std::string trace;          // --trace file
  std::string screenText;     // --screen-text file
  std::string printer;        // --printer file
  std::filesystem::path dir;  // where the files are (kept for --screenshot)
  std::filesystem::path screenshot() const { return dir / "screen.png"; }
};

// A fresh scratch directory per call.
inline std::filesystem::path scratchDirectory() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("galilean-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs the binary with `args` (argv[0] included) and `env`, standard input
// from `input`, standard output and error into files of `result.dir`, and
// fills result.status, result.out and result.err.
inline void spawnAndWait(RunResult& result, std::vector<std::string> args,
                         std::vector<std::string> env, const std::string& input,
                         bool inScratchDirectory) {
  const auto outPath = result.dir / "stdout.txt";
  const auto errPath = result.dir / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  if (inScratchDirectory) posix_spawn_file_actions_addchdir_np(&actions, result.dir.c_str());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, GALILEAN_BINARY, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int raw = 0;
    waitpid(pid, &raw, 0);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
}

// The environment of this process without the variables named in `unset`,
// with the entries of `set` ("NAME=value") in place of their names'.  The
// program's settings file and zone are the user's: unless `set` says
// otherwise, a run gets an empty settings folder (XDG_CONFIG_HOME) and the
// zone UTC, so that no test reads the developer's own.
inline std::vector<std::string> environmentWithout(const std::vector<std::string>& unset,
                                                   const std::vector<std::string>& set = {},
                                                   const std::filesystem::path& dir = {}) {
  std::vector<std::string> given = set;
  const auto named = [](const std::string& entry, const std::string& name) {
    return entry.rfind(name + "=", 0) == 0;
  };
  for (const char* name : {"XDG_CONFIG_HOME", "TZ"}) {
    bool mentioned = false;
    for (const auto& e : set) mentioned = mentioned || named(e, name);
    for (const auto& u : unset) mentioned = mentioned || u == name;
    if (!mentioned) {
      const std::filesystem::path base = dir.empty() ? std::filesystem::temp_directory_path() : dir;
      given.push_back(
          std::string(name) + "=" +
          (std::string(name) == "TZ" ? std::string("UTC") : (base / "no-settings").string()));
    }
  }
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool keep = true;
    for (const auto& name : unset) keep = keep && !named(entry, name);
    for (const auto& g : given) keep = keep && !named(entry, g.substr(0, g.find('=')));
    if (keep) env.push_back(entry);
  }
  env.insert(env.end(), given.begin(), given.end());
  return env;
}

// Runs `galilean --headless --keys KEYS --trace ... --screen-text ... --printer ...
// --screenshot ... EXTRA...`.  Pass the keys exactly as the key-script syntax
// writes them (so "\\r" in C++ source for the escape \r, or "\r" for a real
// carriage return, which the script reads as Enter too).
inline RunResult runGalilean(const std::string& keys, std::vector<std::string> extra = {},
                             bool withDumps = true) {
  RunResult result;
  result.dir = scratchDirectory();
  std::vector<std::string> args = {GALILEAN_BINARY, "--headless", "--keys", keys};
  if (withDumps) {
    for (const auto& [flag, name] :
         {std::pair{"--trace", "trace.txt"}, std::pair{"--screen-text", "screen.txt"},
          std::pair{"--printer", "printer.txt"}, std::pair{"--screenshot", "screen.png"}}) {
      args.push_back(flag);
      args.push_back((result.dir / name).string());
    }
  }
  args.insert(args.end(), extra.begin(), extra.end());
  spawnAndWait(result, std::move(args), environmentWithout({}, {}, result.dir), "/dev/null", false);
  result.trace = readFile(result.dir / "trace.txt");
  result.screenText = readFile(result.dir / "screen.txt");
  result.printer = readFile(result.dir / "printer.txt");
  return result;
}

// Runs the binary with exactly `args` (no options added), standard input from
// `input` (a file path; /dev/null by default), with the environment variables
// named in `unset` removed; collects status, standard output and error.  The
// scratch directory is the working directory, so default files land there.
inline RunResult runGalileanWith(const std::vector<std::string>& args,
                                 const std::vector<std::string>& unset = {},
                                 const std::string& input = "/dev/null",
                                 const std::vector<std::string>& set = {}) {
  RunResult result;
  result.dir = scratchDirectory();
  std::vector<std::string> argv = {GALILEAN_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  spawnAndWait(result, std::move(argv), environmentWithout(unset, set, result.dir), input, true);
  return result;
}

// One snapshot of a --trace file: its header and its 25 lines.
struct Snapshot {
  std::string header;
  std::vector<std::string> rows;  // rows[0] is row 1
  // Row r (1-25), trailing blanks already removed by the trace.
  const std::string& row(int r) const { return rows.at(static_cast<std::size_t>(r - 1)); }
};

inline std::vector<Snapshot> parseTrace(const std::string& trace) {
  std::vector<Snapshot> snapshots;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("=== ", 0) == 0) {
      snapshots.push_back(Snapshot{line, {}});
    } else if (!snapshots.empty()) {
      snapshots.back().rows.push_back(line);
    }
  }
  return snapshots;
}

}  // namespace galilean::testing
