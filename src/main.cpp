// The command line: options, the choice of front end, the run of the program,
// the dumps and the exit status.
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/events_command.h"
#include "console/console.h"
#include "console/printer.h"
#include "flow/program.h"
#include "platform/dumps.h"
#include "platform/frontends.h"
#include "platform/headless.h"
#include "platform/keyscript.h"

namespace {

using namespace galilean;

constexpr int kStatusBadCommandLine = 2;
constexpr int kStatusPrinterFailure = 4;
// A requested dump could not be written, or the program failed inside.
constexpr int kStatusOtherFailure = 1;

constexpr std::string_view kUsage =
    "usage: galilean [--window | --terminal | --headless] [--printer PATH] [--pace N]\n"
    "                [--keys SCRIPT | --keys-file FILE] [--trace FILE]\n"
    "                [--screen-text FILE] [--screenshot FILE.png] [--help] [--version]\n"
    "\n"
    "  --window            show the PC's screen in a window (the default with a display)\n"
    "  --terminal          show it in this terminal (the default on a terminal without a display)\n"
    "  --headless          show nothing; keys come from a key script (the default otherwise)\n"
    "  --printer PATH      where the printer's output goes (default printer.txt, appended);\n"
    "                      - is standard output (headless only)\n"
    "  --pace N            at most N steps a second in a continuous run with no delay\n"
    "                      (default 8, 0 = unlimited; headless is always unlimited)\n"
    "  --keys SCRIPT       the keys to type, e.g. 'C\\rS\\r' (implies --headless)\n"
    "  --keys-file FILE    the keys to type, read from FILE (- is standard input)\n"
    "  --trace FILE        write a snapshot of the text screen at every input point\n"
    "  --screen-text FILE  write the last screen as text\n"
    "  --screenshot FILE   write the last screen as a PNG\n"
    "  --help              show this help\n"
    "  --version           show the version\n"
    "\n"
    "Key scripts: every character is its key, except \\r, \\n and a line end (Enter),\n"
    "\\b (Backspace), \\\\ (backslash), \\{ (brace), \\xHH (the key of code HH),\n"
    "\\F1..\\F10 (function keys) and {N} (the next N polls find no key).\n"
    "\n"
    "Exit status: 0 after the program's exit screen, 2 bad command line, 3 key script\n"
    "ran out, 4 printer failure, 1 a dump could not be written.\n";

enum class FrontendKind { Automatic, Window, Terminal, Headless };

struct Options {
  FrontendKind frontend = FrontendKind::Automatic;
  std::string printer = "printer.txt";
  double pace = 8;
  std::optional<std::string> keys;
  std::optional<std::string> keysFile;
  std::optional<std::string> trace;
  std::optional<std::string> screenText;
  std::optional<std::string> screenshot;
  bool help = false;
  bool version = false;
  bool printerGiven = false;
};

// A bad command line: the reason, then the usage, on standard error.
int badCommandLine(const std::string& reason) {
  std::cerr << "galilean: " << reason << "\n\n" << kUsage;
  return kStatusBadCommandLine;
}

std::optional<double> parsePace(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  return value;
}

// Parses the options, accepting "--name value" and "--name=value"; of an option
// given twice the last value counts.  Returns an error text, empty when the
// command line is good.
std::string parseOptions(int argc, char** argv, Options& options) {
  std::optional<std::string> pace;
  std::optional<std::string> printer;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inlineValue;
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    auto flag = [&](FrontendKind kind) -> std::string {
      if (inlineValue) return arg + " takes no value";
      if (options.frontend != FrontendKind::Automatic && options.frontend != kind) {
        return "choose one of --window, --terminal and --headless";
      }
      options.frontend = kind;
      return {};
    };
    auto value = [&](std::optional<std::string>& target) -> std::string {
      if (inlineValue) {
        target = *inlineValue;
      } else if (i + 1 < argc) {
        target = argv[++i];
      } else {
        return arg + " needs a value";
      }
      return {};
    };
    std::string error;
    if (arg == "--window") {
      error = flag(FrontendKind::Window);
    } else if (arg == "--terminal") {
      error = flag(FrontendKind::Terminal);
    } else if (arg == "--headless") {
      error = flag(FrontendKind::Headless);
    } else if (arg == "--help" || arg == "--version") {
      if (inlineValue) return arg + " takes no value";
      (arg == "--help" ? options.help : options.version) = true;
    } else if (arg == "--printer") {
      error = value(printer);
    } else if (arg == "--pace") {
      error = value(pace);
    } else if (arg == "--keys") {
      error = value(options.keys);
    } else if (arg == "--keys-file") {
      error = value(options.keysFile);
    } else if (arg == "--trace") {
      error = value(options.trace);
    } else if (arg == "--screen-text") {
      error = value(options.screenText);
    } else if (arg == "--screenshot") {
      error = value(options.screenshot);
    } else if (arg.rfind("-", 0) == 0) {
      error = "unknown option " + arg;
    } else {
      error = "unexpected argument " + arg;
    }
    if (!error.empty()) return error;
  }
  if (pace) {
    const auto parsed = parsePace(*pace);
    if (!parsed) return "--pace needs a number of steps a second, 0 or more (not " + *pace + ")";
    options.pace = *parsed;
  }
  if (printer) {
    if (printer->empty()) return "--printer needs a path";
    options.printer = *printer;
    options.printerGiven = true;
  }
  if (options.keys && options.keysFile) return "give either --keys or --keys-file, not both";
  const bool scripted = options.keys || options.keysFile;
  if (scripted && options.frontend == FrontendKind::Automatic) {
    options.frontend = FrontendKind::Headless;
  }
  if (scripted && options.frontend != FrontendKind::Headless) {
    return "a key script needs the headless front end";
  }
  return {};
}

bool readKeysFile(const std::string& path, std::string& script, std::string& error) {
  const bool fromStandardInput = path == "-";
  std::FILE* file = fromStandardInput ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = fromStandardInput ? "from standard input" : path;
  if (!file) {
    error = "cannot read the key script " + name + ": " + std::strerror(errno);
    return false;
  }
  char buffer[4096];
  std::size_t got = 0;
  errno = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) script.append(buffer, got);
  // A directory opens but cannot be read; a closed standard input cannot either.
  const bool failed = std::ferror(file) != 0;
  const int readError = errno != 0 ? errno : EIO;
  if (!fromStandardInput) std::fclose(file);
  if (failed) {
    error = "cannot read the key script " + name + ": " + std::strerror(readError);
    return false;
  }
  return true;
}

// Makes the front end the options ask for, or the best one available.
// Returns null with `error` set when the named front end cannot be used.
std::unique_ptr<console::Frontend> makeFrontend(const Options& options,
                                                std::vector<platform::ScriptItem> script,
                                                FrontendKind& chosen, std::string& error) {
  platform::FrontendOptions frontendOptions;
  frontendOptions.paceStepsPerSecond = options.pace;
  chosen = options.frontend;
  switch (options.frontend) {
    case FrontendKind::Window:
#ifdef GALILEAN_HAVE_SDL
      return platform::makeWindowFrontend(frontendOptions, error);
#else
      error = "this build of galilean has no window front end";
      return nullptr;
#endif
    case FrontendKind::Terminal:
#ifdef GALILEAN_HAVE_CURSES
      return platform::makeTerminalFrontend(frontendOptions, error);
#else
      error = "this build of galilean has no terminal front end";
      return nullptr;
#endif
    case FrontendKind::Headless:
      return std::make_unique<platform::HeadlessFrontend>(std::move(script));
    case FrontendKind::Automatic:
      break;
  }
  // Automatic: a front end that cannot start gives way to the next one.
  [[maybe_unused]] std::string ignored;
#ifdef GALILEAN_HAVE_SDL
  if (platform::windowAvailable()) {
    if (auto window = platform::makeWindowFrontend(frontendOptions, ignored)) {
      chosen = FrontendKind::Window;
      return window;
    }
  }
#endif
#ifdef GALILEAN_HAVE_CURSES
  if (::isatty(0) && ::isatty(1)) {
    if (auto terminal = platform::makeTerminalFrontend(frontendOptions, ignored)) {
      chosen = FrontendKind::Terminal;
      return terminal;
    }
  }
#endif
  chosen = FrontendKind::Headless;
  return std::make_unique<platform::HeadlessFrontend>(std::move(script));
}

// Checks at start that a dump file can be written, so that a wrong path is a
// bad command line and not a surprise after the run.  A file made for the
// check is taken away again: a run that does not start leaves nothing behind.
bool creatable(const std::string& path, const std::string& what, std::string& error) {
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  std::FILE* file = std::fopen(path.c_str(), "a");
  if (!file) {
    error = "cannot write " + what + path + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(file);
  if (!existed) std::remove(path.c_str());
  return true;
}

int run(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "events") {
    return cli::runEventsCommand(argc - 1, argv + 1, std::cout, std::cerr);
  }
  // A printer or dump that cannot take more (a pipe nobody reads, a file at the
  // size limit) is a failed write to report, not a signal that ends the
  // program before it can say so and write its dumps.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  const std::string optionError = parseOptions(argc, argv, options);
  if (options.help) {  // also when a later option is bad
    std::cout << kUsage;
    return 0;
  }
  if (!optionError.empty()) return badCommandLine(optionError);
  if (options.version) {
    std::cout << "galilean " << GALILEAN_VERSION << '\n';
    return 0;
  }

  std::vector<platform::ScriptItem> script;
  if (options.keys || options.keysFile) {
    std::string text;
    if (options.keys) {
      text = *options.keys;
    } else if (std::string error; !readKeysFile(*options.keysFile, text, error)) {
      return badCommandLine(error);
    }
    platform::KeyScript parsed = platform::parseKeyScript(text);
    if (!parsed.ok()) return badCommandLine(parsed.error);
    script = std::move(parsed.items);
  }
  if (options.printer == "-" && options.frontend != FrontendKind::Headless &&
      options.frontend != FrontendKind::Automatic) {
    return badCommandLine("--printer - (standard output) needs the headless front end");
  }

  for (const auto& [path, what] :
       {std::pair{&options.screenText, ""}, std::pair{&options.screenshot, ""},
        std::pair{&options.trace, "the trace "}}) {
    if (std::string error; *path && !creatable(**path, what, error)) return badCommandLine(error);
  }

  FrontendKind chosen = FrontendKind::Headless;
  std::string frontendError;
  std::unique_ptr<console::Frontend> frontend =
      makeFrontend(options, std::move(script), chosen, frontendError);
  if (!frontend) {
    std::cerr << "galilean: " << frontendError << '\n';
    return kStatusBadCommandLine;
  }
  if (options.printer == "-" && chosen != FrontendKind::Headless) {
    frontend.reset();
    return badCommandLine("--printer - (standard output) needs the headless front end");
  }
  platform::TraceWriter trace;
  if (std::string error; options.trace && !trace.open(*options.trace, error)) {
    frontend.reset();
    return badCommandLine("cannot write the trace " + error);
  }

  console::FilePrinter printer(options.printer);
  std::vector<std::string> messages;  // for standard error, once the front end is gone
  int status = 0;
  bool dumpsFailed = false;
  {
    console::Console console(*frontend, printer);
    console.setInputObserver(
        [&trace, &console](console::InputPoint point) { trace.snapshot(console, point); });
    auto reportPrinterFailure = [&](const console::PrinterFailure& failure) {
      status = kStatusPrinterFailure;
      messages.push_back(std::string("printer: ") + failure.what());
      try {
        console.showFailure(failure.what());
      } catch (...) {
        // The screen report is a courtesy; standard error has the message.
      }
    };
    {
      program::Program programState(console);
      try {
        program::runProgram(programState);
      } catch (const console::ProgramExit& exit) {
        status = exit.status;
      } catch (const console::PrinterFailure& failure) {
        reportPrinterFailure(failure);
      } catch (const std::exception& failure) {
        status = kStatusOtherFailure;
        messages.push_back(std::string("internal error: ") + failure.what());
      }
    }
    // Whatever the printer still holds goes out before the end is recorded,
    // so that a late failure shows on the last screen too.
    if (status != kStatusPrinterFailure) {
      try {
        console.flushPrinter();
      } catch (const console::PrinterFailure& failure) {
        reportPrinterFailure(failure);
      } catch (...) {
      }
    }
    try {
      console.notifyEnd();
    } catch (...) {
    }
    console.setInputObserver(nullptr);

    std::string error;
    auto dumpFailed = [&] {
      messages.push_back(error);
      dumpsFailed = true;
    };
    if (!trace.close(error)) dumpFailed();
    if (options.screenText &&
        !platform::writeScreenText(*options.screenText, console.video(), error)) {
      dumpFailed();
    }
    if (options.screenshot &&
        !platform::writeScreenshot(*options.screenshot, console.video(), error)) {
      dumpFailed();
    }
  }
  const bool printerClosed = printer.close();
  frontend.reset();  // a window closes, a terminal is restored, before any message

  if (!printerClosed && status != kStatusPrinterFailure) {
    status = kStatusPrinterFailure;
    messages.push_back("printer: Device fault");
  }
  for (const std::string& message : messages) std::cerr << "galilean: " << message << '\n';
  if (dumpsFailed && status != kStatusPrinterFailure) status = kStatusOtherFailure;
  return status;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }
