/*
 * Turns the option texts of the command line into checked settings and refuses bad ones with
 * BadInput. The front end flags are settled first, then the values with a syntax of their own,
 * then the paths and key scripts are copied; the rules that tie options together come last, since
 * they need the front end asked for and may change it. An option that was not given leaves its
 * setting's default alone.
 */
#include "cli/interactive_settings.h"

#include <array>
#include <cstdlib>
#include <utility>

#include "almanac/theories.h"
#include "cli/kit.h"
#include "platform/image/scaling.h"

namespace galilean::cli {

namespace {

// Goes by the option's count, not by its text, so an option given with an empty value stays
// distinct from one not given, and the callers can refuse it.
std::optional<std::string> valueOf(const CLI::Option* option, const std::string& value) {
  if (option->count() == 0) return std::nullopt;
  return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Steps a second in decimal digits ("8", "2.5", ".5"): no sign, blanks,
// exponent or hexadecimal, so that the value is the one the user reads.
std::optional<double> parsePace(const std::string& text) {
  std::size_t digits = 0, point = 0;
  for (char c : text) {
    if (isDigit(c)) {
      ++digits;
    } else if (c == '.') {
      ++point;
    } else {
      return std::nullopt;
    }
  }
  // "5." and ".5" pass; "." has no digit and "1.2.3" has two points, so both fail, as does an
  // empty text.
  if (digits == 0 || point > 1) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  // 0 is unlimited; below the slowest pace F11 reaches, a run would stand
  // still (and 1/pace would overflow the clock's nanoseconds).
  if (value != 0 && !(value >= platform::kSlowestPace)) return std::nullopt;
  return value;
}

// Bytes, with an optional binary multiple: "1048576", "64K", "512M", "1G"
// (also "64KiB" and so on).
std::optional<std::uint64_t> parseSize(const std::string& text) {
  std::size_t i = 0;
  std::uint64_t value = 0;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    // Keeps the next step from wrapping: a value that passes, times ten plus a digit of at most 9,
    // still fits in 64 bits.
    if (value > (UINT64_MAX - 9) / 10) return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  // At least one digit must lead, which refuses "", "K" and "-1".
  if (i == 0) return std::nullopt;
  std::string unit = text.substr(i);
  // "64KiB" is cut to the unit "K" and gives 64 << 10 = 65536. "64KB" keeps its "KB", which
  // matches no unit and is refused.
  if (unit.ends_with("iB")) unit.resize(unit.size() - 2);
  int shift = 0;
  if (unit == "K" || unit == "k") {
    shift = 10;
  } else if (unit == "M") {
    shift = 20;
  } else if (unit == "G") {
    shift = 30;
  } else if (!unit.empty()) {
    return std::nullopt;
  }
  // Refuses a size whose high bits the shift would drop: with G the largest number accepted is
  // 17179869183, which is 2^34 - 1.
  if (shift > 0 && value > (UINT64_MAX >> shift)) return std::nullopt;
  return value << shift;
}

// The front end asked for: at most one of --window, --terminal and
// --headless.
void frontendFrom(const Given& given, Settings& settings) {
  const std::array<std::pair<const CLI::Option*, FrontendKind>, 3> frontends = {
      std::pair{given.window, FrontendKind::Window},
      std::pair{given.terminal, FrontendKind::Terminal},
      std::pair{given.headless, FrontendKind::Headless}};
  for (const auto& [flag, kind] : frontends) {
    if (flag->count() == 0) continue;
    // Automatic means that no flag has been seen yet, so a second, different flag is caught here.
    // One flag repeated is met once in this loop and passes.
    if (settings.frontend != FrontendKind::Automatic) {
      throw BadInput{"choose one of --window, --terminal and --headless"};
    }
    settings.frontend = kind;
  }
}

// --pace, --printer, --trace-limit and --theory.
void valuesFrom(const Given& given, Settings& settings) {
  if (const auto pace = valueOf(given.paceOption, given.pace)) {
    const auto parsed = parsePace(*pace);
    if (!parsed) {
      throw BadInput{
          "--pace needs a number of steps a second in decimal digits, 0 (unlimited) or "
          "at least 0.25 (not '" +
          *pace + "')"};
    }
    settings.paceStepsPerSecond = *parsed;
  }
  if (const auto printer = valueOf(given.printerOption, given.printer)) {
    if (printer->empty()) throw BadInput{"--printer needs a path"};
    settings.printer = *printer;
  }
  if (const auto limit = valueOf(given.traceLimitOption, given.traceLimit)) {
    const auto parsed = parseSize(*limit);
    // Zero is let through on its own because it means no limit; the smallest limit would otherwise
    // refuse it.
    if (!parsed || (*parsed != 0 && *parsed < platform::TraceWriter::kSmallestLimitBytes)) {
      throw BadInput{
          "--trace-limit needs a size in bytes, with K, M or G for a binary multiple: 0 "
          "(no limit) or at least 1K (not '" +
          *limit + "')"};
    }
    settings.traceLimitBytes = *parsed;
  }
  if (const auto theory = valueOf(given.theoryOption, given.theory)) {
    // The theory made here is dropped: it only checks the name, and settings keep the name alone.
    // The run makes its own theory later and uses that result without a check, so this one must
    // come first.
    orThrow(almanac::makeTheory(*theory));
    settings.theory = *theory;
  }
}

}  // namespace

Settings settingsFrom(const Given& given) {
  Settings settings;
  frontendFrom(given, settings);
  valuesFrom(given, settings);
  settings.keys = valueOf(given.keysOption, given.keys);
  settings.keysFile = valueOf(given.keysFileOption, given.keysFile);
  settings.trace = valueOf(given.traceOption, given.trace);
  settings.screenText = valueOf(given.screenTextOption, given.screenText);
  settings.screenshot = valueOf(given.screenshotOption, given.screenshot);
  // --keys is not in this list: an empty script is accepted, while an empty path is not.
  for (const auto& [path, name] :
       {std::pair{&settings.trace, "--trace"}, std::pair{&settings.screenText, "--screen-text"},
        std::pair{&settings.screenshot, "--screenshot"},
        std::pair{&settings.keysFile, "--keys-file"}}) {
    if (*path && (*path)->empty()) throw BadInput{std::string(name) + " needs a path"};
  }
  if (settings.keys && settings.keysFile)
    throw BadInput{"give either --keys or --keys-file, not both"};
  const bool scripted = settings.keys || settings.keysFile;
  // A key script picks the headless front end only when no flag named one; --keys with --window
  // keeps Window and is refused by the next test.
  if (scripted && settings.frontend == FrontendKind::Automatic) {
    settings.frontend = FrontendKind::Headless;
  }
  if (scripted && settings.frontend != FrontendKind::Headless) {
    throw BadInput{"a key script needs the headless front end"};
  }
  // Automatic passes here because the front end is not yet known; checkFrontendOutputs repeats the
  // test once the run has chosen one.
  if (settings.printer == "-" && settings.frontend != FrontendKind::Headless &&
      settings.frontend != FrontendKind::Automatic) {
    throw BadInput{"--printer - (standard output) needs the headless front end"};
  }
  return settings;
}

}  // namespace galilean::cli
