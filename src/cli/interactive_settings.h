// The interactive program's options as the command line gives them, and
// the settings of its run they make, checked together.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/dumps/dumps.h"

namespace galilean::cli {

enum class FrontendKind { Automatic, Window, Terminal, Headless };

// The options as given on the command line; checked by settingsFrom().
struct Given {
  CLI::Option* window = nullptr;
  CLI::Option* terminal = nullptr;
  CLI::Option* headless = nullptr;
  CLI::Option* printerOption = nullptr;
  CLI::Option* paceOption = nullptr;
  CLI::Option* keysOption = nullptr;
  CLI::Option* keysFileOption = nullptr;
  CLI::Option* traceOption = nullptr;
  CLI::Option* traceLimitOption = nullptr;
  CLI::Option* screenTextOption = nullptr;
  CLI::Option* screenshotOption = nullptr;
  CLI::Option* theoryOption = nullptr;
  std::string printer, pace, keys, keysFile, trace, traceLimit, screenText, screenshot, theory;
};

struct Settings {
  FrontendKind frontend = FrontendKind::Automatic;
  std::string printer = "printer.txt";
  double paceStepsPerSecond = 8;
  std::optional<std::string> keys;
  std::optional<std::string> keysFile;
  std::optional<std::string> trace;
  std::uint64_t traceLimitBytes = platform::TraceWriter::kDefaultLimitBytes;
  std::optional<std::string> screenText;
  std::optional<std::string> screenshot;
  std::string theory = "classic";
};

// The settings of the options given, checked together; throws BadInput.
Settings settingsFrom(const Given& given);

}  // namespace galilean::cli
