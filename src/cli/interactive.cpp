#include "cli/interactive.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "almanac/theories.h"
#include "civil/civil_time.h"
#include "cli/interactive_settings.h"
#include "cli/kit.h"
#include "cli/modules.h"
#include "console/console.h"
#include "flow/program.h"
#include "platform/dumps/dumps.h"
#include "platform/frontends.h"
#include "platform/headless/headless.h"
#include "platform/image/scaling.h"
#include "platform/keys/keyscript.h"
#include "platform/output/output_file.h"
#include "platform/output/path_printer.h"
#include "platform/output/signals.h"

namespace galilean::cli {

namespace {

constexpr const char* kCommand = "galilean";

constexpr const char* kSynopsis =
    "usage: galilean [--window | --terminal | --headless] [--printer PATH] [--pace N]\n"
    "                [--keys SCRIPT | --keys-file FILE] [--trace FILE] [--trace-limit SIZE]\n"
    "                [--screen-text FILE] [--screenshot FILE.png] [--theory {program-theories}]\n"
    "                [-h | --help] [-V | --version]\n"
    "\n"
    "Predicts and animates the phenomena of Jupiter's four Galilean satellites.";

constexpr const char* kFooter =
    "Key scripts: every character is its key, except \\r, \\n and a line end (Enter),\n"
    "\\b (Backspace), \\\\ (backslash), \\{ (brace), \\xHH (the key of code HH),\n"
    "\\F1..\\F10 (function keys) and {N} (the next N polls find no key).\n"
    "\n"
    "Exit status: 0 after the program's exit screen (or the window closed or lost);\n"
    "1 a dump could not be written at the end, or an internal error;\n"
    "2 a bad command line (a dump path that cannot be written included), or the\n"
    "front end asked for cannot start; 3 the key script ran out; 4 printer failure;\n"
    "128+N ended by signal N (130 Ctrl-C, 143 SIGTERM), the dumps written.";

constexpr const char* kVersion =
    "galilean " GALILEAN_VERSION
    "\n"
    "Copyright (C) 2026 the galilean developers.\n"
    "License GPLv2: GNU GPL version 2 <https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";

// Two of the files the run reads or writes that are one file would lose data
// (the printer's lines under the trace, the key script under a dump).
void checkSameFiles(const Settings& settings) {
  struct Named {
    std::string option;
    std::string path;
  };
  std::vector<Named> files;
  if (settings.printer != "-") files.push_back({"--printer", settings.printer});
  if (settings.keysFile && *settings.keysFile != "-") {
    files.push_back({"--keys-file", *settings.keysFile});
  }
  if (settings.trace) files.push_back({"--trace", *settings.trace});
  if (settings.screenText) files.push_back({"--screen-text", *settings.screenText});
  if (settings.screenshot) files.push_back({"--screenshot", *settings.screenshot});
  std::vector<platform::FileIdentity> identities;
  for (const Named& file : files) identities.push_back(platform::identifyFile(file.path));
  for (std::size_t i = 0; i < files.size(); ++i) {
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      if (platform::sameDataFile(identities[i], identities[j])) {
        throw BadInput{files[i].option + " and " + files[j].option + " name the same file (" +
                       files[j].path + ")"};
      }
    }
  }
}

// The key script of a file, or of standard input for "-"; throws BadInput.
std::string readKeysFile(const std::string& path) {
  std::string script;
  const bool fromStandardInput = path == "-";
  std::FILE* file = fromStandardInput ? stdin : std::fopen(path.c_str(), "rb");
  const std::string name = fromStandardInput ? "from standard input" : path;
  if (!file) {
    throw BadInput{"cannot read the key script " + name + ": " + std::strerror(errno)};
  }
  char buffer[4096];
  std::size_t got = 0;
  errno = 0;
  bool tooLong = false;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    script.append(buffer, got);
    if (script.size() > platform::kLongestKeyScriptBytes) {
      tooLong = true;
      break;
    }
  }
  // A directory opens but cannot be read; a closed standard input cannot either.
  const bool failed = std::ferror(file) != 0;
  const int readError = errno != 0 ? errno : EIO;
  if (!fromStandardInput) std::fclose(file);
  if (failed) {
    throw BadInput{"cannot read the key script " + name + ": " + std::strerror(readError)};
  }
  if (tooLong) {
    throw BadInput{"the key script " + name + " is longer than " +
                   std::to_string(platform::kLongestKeyScriptBytes) +
                   " bytes, the most a script holds"};
  }
  return script;
}

// The best front end available: a front end that cannot start (or is not
// installed) gives way to the next one; a module is opened only where its
// front end could run.
std::unique_ptr<console::Frontend> automaticFrontend(
    const platform::FrontendOptions& frontendOptions, std::vector<platform::ScriptItem> script,
    FrontendKind& chosen) {
  [[maybe_unused]] std::string ignored;
#ifdef GALILEAN_HAVE_SDL
  auto isSet = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
  };
  if (isSet("DISPLAY") || isSet("WAYLAND_DISPLAY")) {
    const auto* module = loadFrontendModule(FrontendModuleKind::Window, ignored);
    if (module != nullptr && (module->available == nullptr || module->available())) {
      if (auto window = module->make(frontendOptions, ignored)) {
        chosen = FrontendKind::Window;
        return window;
      }
    }
  }
#endif
#ifdef GALILEAN_HAVE_CURSES
  if (::isatty(0) && ::isatty(1)) {
    if (const auto* module = loadFrontendModule(FrontendModuleKind::Terminal, ignored)) {
      if (auto terminal = module->make(frontendOptions, ignored)) {
        chosen = FrontendKind::Terminal;
        return terminal;
      }
    }
  }
#endif
  chosen = FrontendKind::Headless;
  return std::make_unique<platform::HeadlessFrontend>(std::move(script));
}

// Makes the front end the settings ask for, or the best one available.
// Returns null with `error` set when the named front end cannot be used.
std::unique_ptr<console::Frontend> makeFrontend(const Settings& settings,
                                                std::vector<platform::ScriptItem> script,
                                                FrontendKind& chosen, std::string& error) {
  platform::FrontendOptions frontendOptions;
  frontendOptions.paceStepsPerSecond = settings.paceStepsPerSecond;
  chosen = settings.frontend;
  switch (settings.frontend) {
    case FrontendKind::Window:
#ifdef GALILEAN_HAVE_SDL
      if (const auto* module = loadFrontendModule(FrontendModuleKind::Window, error)) {
        return module->make(frontendOptions, error);
      }
      return nullptr;
#else
      error = "this build of galilean has no window front end";
      return nullptr;
#endif
    case FrontendKind::Terminal:
#ifdef GALILEAN_HAVE_CURSES
      if (const auto* module = loadFrontendModule(FrontendModuleKind::Terminal, error)) {
        return module->make(frontendOptions, error);
      }
      return nullptr;
#else
      error = "this build of galilean has no terminal front end";
      return nullptr;
#endif
    case FrontendKind::Headless:
      return std::make_unique<platform::HeadlessFrontend>(std::move(script));
    case FrontendKind::Automatic:
      break;
  }
  return automaticFrontend(frontendOptions, std::move(script), chosen);
}

// The key script of --keys or --keys-file, parsed; throws BadInput.
std::vector<platform::ScriptItem> scriptOf(const Settings& settings) {
  if (!settings.keys && !settings.keysFile) return {};
  const std::string text = settings.keys ? *settings.keys : readKeysFile(*settings.keysFile);
  platform::KeyScript parsed = platform::parseKeyScript(text);
  if (!parsed.ok()) throw BadInput{parsed.error};
  return std::move(parsed.items);
}

// The dumps' paths with their options.
std::array<std::pair<const std::optional<std::string>*, const char*>, 3> dumpsOf(
    const Settings& settings) {
  return {std::pair{&settings.trace, "--trace"}, std::pair{&settings.screenText, "--screen-text"},
          std::pair{&settings.screenshot, "--screenshot"}};
}

// Checked before anything starts, and without making a file, so that a
// wrong path is a bad command line and a run that does not start leaves
// nothing behind.
void checkDumpPaths(const Settings& settings) {
  for (const auto& [path, option] : dumpsOf(settings)) {
    if (std::string error; *path && !platform::checkOutputPath(**path, error)) {
      throw BadInput{std::string(option) + ": " + error};
    }
  }
}

// What the chosen front end rules out: the printer on standard output but in
// the headless one, a dump there with the terminal, which draws there.
void checkFrontendOutputs(const Settings& settings, FrontendKind chosen) {
  if (settings.printer == "-" && chosen != FrontendKind::Headless) {
    throw BadInput{"--printer - (standard output) needs the headless front end"};
  }
  if (chosen != FrontendKind::Terminal) return;
  for (const auto& [path, option] : dumpsOf(settings)) {
    int ignored = 0;
    if (*path && platform::descriptorOf(platform::resolveLinks(**path, ignored)) == 1) {
      throw BadInput{std::string(option) + " " + **path +
                     " (standard output) cannot be used with the terminal front end, which "
                     "draws there"};
    }
  }
}

// How a run ended: its status so far and the messages for standard error,
// written once the front end is gone.
struct RunEnd {
  int status = kExitDone;
  std::vector<std::string> messages;
  bool dumpsFailed = false;

  void printerFailed(console::Console& console, const console::PrinterFailure& failure) {
    status = kExitPrinterFailure;
    messages.push_back(std::string("printer: ") + failure.what());
    try {
      console.showFailure(failure.what());
    } catch (...) {
      // The screen report is a courtesy; standard error has the message.
    }
  }
};

// The program itself, on the theory of the settings.
void runProgramOn(console::Console& console, const Settings& settings, RunEnd& end) {
  const std::unique_ptr<theory::Theory> theory =
      std::move(almanac::makeTheory(settings.theory)->theory);
  program::Program programState(console, *theory);
  programState.keepsToTheoryRange = !theory->runsPastRange();
  try {
    program::runProgram(programState);
  } catch (const console::ProgramExit& exit) {
    end.status = exit.status;
  } catch (const program::StepBeyondTheoryRange& beyond) {
    end.status = kExitBadCommandLine;
    const std::string message =
        almanac::outsideRange(
            *theory, beyond.instant, beyond.instant,
            "the run's step at " + civil::isoUtc(civil::secondsOf(beyond.instant)))
            .value_or("");
    end.messages.push_back(message);
    // On the screen too, as the program shows its other messages, until a key.
    try {
      console.clearScreen();
      console.showFailure(message);
      console.showFailure("Press any key.");
      console.waitKey();
    } catch (...) {
      // The key script ended, or the window closed: the message stands on standard error.
    }
  } catch (const console::PrinterFailure& failure) {
    end.printerFailed(console, failure);
  } catch (const std::exception& failure) {
    end.status = kExitFailure;
    end.messages.push_back(std::string("internal error: ") + failure.what());
  }
}

// After the run: the printer flushed, the end recorded, the dumps written
// (the screenshot by the picture writer, open when there is one to write).
void finishRun(console::Console& console, platform::TraceWriter& trace, const Settings& settings,
               const pictures::PicturesModule* pictures, RunEnd& end) {
  // Whatever the printer still holds goes out before the end is recorded,
  // so that a late failure shows on the last screen too.
  if (end.status != kExitPrinterFailure) {
    try {
      console.flushPrinter();
    } catch (const console::PrinterFailure& failure) {
      end.printerFailed(console, failure);
    } catch (...) {
    }
  }
  try {
    console.notifyEnd();
  } catch (...) {
  }
  console.setInputObserver(nullptr);

  std::string error;
  auto dumpFailed = [&](const char* option) {
    end.messages.push_back(std::string(option) + ": " + error);
    end.dumpsFailed = true;
  };
  if (trace.cut()) {
    end.messages.push_back("--trace: " + *settings.trace + ": cut at its limit of " +
                           std::to_string(settings.traceLimitBytes) +
                           " bytes (--trace-limit changes it)");
  }
  if (!trace.close(error)) dumpFailed("--trace");
  if (settings.screenText &&
      !platform::writeScreenText(*settings.screenText, console.video(), error)) {
    dumpFailed("--screen-text");
  }
  if (settings.screenshot && pictures != nullptr &&
      !pictures->writeScreenshot(*settings.screenshot, console.video(), error)) {
    dumpFailed("--screenshot");
  }
}

// The run's exit status, once the printer is closed and the front end gone,
// with the messages on standard error.
int endStatus(RunEnd& end, platform::PathPrinter& printer,
              std::unique_ptr<console::Frontend>& frontend) {
  // A signal that came while the dumps were written still ends the run as a
  // signal does.
  if (const int signal = platform::pendingEndingSignal();
      signal != 0 && !isSignalStatus(end.status)) {
    end.status = exitStatusOfSignal(signal);
  }
  const bool printerClosed = printer.close();
  frontend.reset();  // a window closes, a terminal is restored, before any message
  if (!printerClosed && end.status != kExitPrinterFailure) {
    end.status = kExitPrinterFailure;
    end.messages.push_back("printer: Device fault");
  }
  for (const std::string& message : end.messages) std::cerr << kCommand << ": " << message << '\n';
  // A printer failure and a signal say more about the run than a dump that
  // failed after it.
  if (end.dumpsFailed && end.status != kExitPrinterFailure && !isSignalStatus(end.status)) {
    end.status = kExitFailure;
  }
  return end.status;
}

int runInteractive(const Settings& settings) {
  // A printer or dump that cannot take more (a pipe nobody reads, a file at the
  // size limit) is a failed write to report, not a signal that ends the
  // program before it can say so and write its dumps.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  checkSameFiles(settings);
  std::vector<platform::ScriptItem> script = scriptOf(settings);
  const bool scripted = settings.keys || settings.keysFile;
  checkDumpPaths(settings);
  // The screenshot's writer is a module: a missing one is said before the run,
  // as a missing front end is, not after it.
  const pictures::PicturesModule* pictures = nullptr;
  if (settings.screenshot) {
    std::string error;
    pictures = loadPicturesModule(error);
    if (pictures == nullptr) {
      std::cerr << kCommand << ": --screenshot: " << error << '\n';
      return kExitBadCommandLine;
    }
  }
  // From here on Ctrl-C, SIGTERM and SIGHUP end a run as its end does, with
  // the dumps of the screen it reached (the terminal front end installs its
  // own handlers, which do the same).  Before, nothing is made that a signal
  // could leave behind.
  platform::catchEndingSignals(platform::OnEndingSignal::Note);
  FrontendKind chosen = FrontendKind::Headless;
  std::string frontendError;
  std::unique_ptr<console::Frontend> frontend =
      makeFrontend(settings, std::move(script), chosen, frontendError);
  if (!frontend) {
    std::cerr << kCommand << ": " << frontendError << '\n';
    return kExitBadCommandLine;
  }
  // A bad command line found now ends the front end (the terminal restored)
  // before its message.
  checkFrontendOutputs(settings, chosen);
  if (chosen == FrontendKind::Headless && !scripted) {
    std::cerr << kCommand
              << ": no display, no terminal and no key script, so nothing can answer the "
                 "program's questions; use --terminal in a terminal, --window with a display, "
                 "or --keys SCRIPT\n";
  }
  platform::TraceWriter trace;
  if (std::string error;
      settings.trace && !trace.open(*settings.trace, error, settings.traceLimitBytes)) {
    throw BadInput{"--trace: " + error};
  }
  platform::PathPrinter printer(settings.printer);
  RunEnd end;
  {
    console::Console console(*frontend, printer);
    console.setInputObserver(
        [&trace, &console](console::InputPoint point) { trace.snapshot(console, point); });
    runProgramOn(console, settings, end);
    finishRun(console, trace, settings, pictures, end);
  }
  return endStatus(end, printer, frontend);
}

}  // namespace

void addInteractiveProgram(CLI::App& app, Action& action) {
  setManners(app, kSynopsis, kFooter);
  app.set_version_flag("-V,--version", kVersion, "show the version and the licence, and exit");
  auto given = std::make_shared<Given>();
  auto flag = [&app](const char* name, const char* description) {
    return app.add_flag(name)->description(description)->disable_flag_override();
  };
  auto value = [&app](const char* name, std::string& target, const char* argument,
                      const char* description) {
    return app.add_option(name, target, description)
        ->type_name(argument)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };
  given->window = flag("--window", "show the PC's screen in a window (the default with a display)");
  given->terminal =
      flag("--terminal", "show it in this terminal (the default on a terminal without a display)");
  given->headless =
      flag("--headless", "show nothing; keys come from a key script (the default otherwise)");
  given->printerOption =
      value("--printer", given->printer, "PATH",
            "where the printer's output goes (default printer.txt, appended); - is standard "
            "output (headless only)");
  given->paceOption = value("--pace", given->pace, "N",
                            "at most N steps a second in a continuous run with no delay "
                            "(default 8; 0 unlimited, else 0.25 or more; headless is always "
                            "unlimited)");
  given->keysOption = value("--keys", given->keys, "SCRIPT",
                            "the keys to type, e.g. 'C\\rS\\r' (implies --headless)");
  given->keysFileOption =
      value("--keys-file", given->keysFile, "FILE",
            "the keys to type, read from FILE (at most 4M bytes); - is standard input "
            "(implies --headless)");
  given->traceOption = value("--trace", given->trace, "FILE",
                             "write a snapshot of the text screen at every input point");
  given->traceLimitOption =
      value("--trace-limit", given->traceLimit, "SIZE",
            "stop the trace before it grows past SIZE bytes (K, M, G: binary multiples; "
            "default 1G, at least 1K, 0 for no limit)");
  given->screenTextOption = value("--screen-text", given->screenText, "FILE",
                                  "write the last screen as text; - is standard output");
  given->screenshotOption =
      value("--screenshot", given->screenshot, "FILE.png", "write the last screen as a PNG");
  given->theoryOption =
      value("--theory", given->theory, "NAME", almanac::programTheoriesHelp().c_str());

  action = [given]() -> int {
    return runCommand(kCommand, [&] { return runInteractive(settingsFrom(*given)); });
  };
}

}  // namespace galilean::cli
