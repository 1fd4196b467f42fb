// The terminal front end: the emulated screen drawn with ncursesw in an 80x25
// area of the terminal, keys read as raw bytes from standard input and decoded
// by decodeTerminalInput, the real-time clock, idle waits on poll(2).
//
// Signals (signal_handlers.h) only set a flag and wake the poll; the next
// front-end call throws ProgramExit{bySignal(signal)}, so the
// program unwinds, the printer is flushed, the dumps are written and the
// terminal is restored by the destructor.  With the terminal in raw mode
// Ctrl-C arrives as a byte and ends the program the same way.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <exception>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/frontends.h"
#include "platform/image/scaling.h"
#include "platform/image/termview.h"
#include "platform/keys/termkeys.h"
#include "platform/output/signals.h"
#include "platform/terminal/probe.h"
#include "platform/terminal/signal_handlers.h"

namespace galilean::platform {

namespace {

using Clock = std::chrono::steady_clock;
using console::Key;
using console::KeyBuffer;
using console::KeyDemand;
using console::ProgramExit;
using console::VideoState;
using console::ending::bySignal;
using terminal::gActive;
using terminal::gResized;
using terminal::gSavedModes;
using terminal::SignalHandlers;
using terminal::WakePipe;

// How long a lone ESC waits for the rest of a sequence before it counts as the
// Escape key (terminals send a sequence in one write; a person is slower).
constexpr auto kEscapeDelay = std::chrono::milliseconds(40);
// The most updates of the terminal a second while the program draws.
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);

// The front end in curses mode, for the std::atexit and std::terminate
// backstops (they take no argument either); one terminal, so one at a time.
class TerminalFrontend;
TerminalFrontend* gInstance = nullptr;
void restoreAtExit();
std::terminate_handler gPreviousTerminate = nullptr;
[[noreturn]] void restoreAndTerminate();

// Curses on the terminal: left (endwin) and freed at destruction.
class CursesScreen {
 public:
  explicit CursesScreen(SCREEN* screen) : screen_(screen) { gActive = 1; }
  ~CursesScreen() {
    if (gActive) ::endwin();
    gActive = 0;
    ::delscreen(screen_);
  }
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

 private:
  SCREEN* screen_;
};

class TerminalFrontend final : public console::Frontend {
 public:
  explicit TerminalFrontend(const FrontendOptions& options) : pace_(options.paceStepsPerSecond) {}
  ~TerminalFrontend() override { restore(); }
  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  // Puts the terminal into curses mode; false with `error` set when it cannot.
  bool start(std::string& error) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
      error = "the terminal front end needs a terminal on standard input and output";
      return false;
    }
    if (!useUtf8Locale()) {
      error = "the terminal front end needs a UTF-8 locale (none is installed)";
      return false;
    }
    if (::tcgetattr(STDIN_FILENO, &gSavedModes) != 0) {
      error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
      return false;
    }
    handlers_.emplace();
    if (!probeTerminal(error)) return false;
    SCREEN* screen = ::newterm(nullptr, stdout, stdin);
    if (screen == nullptr) {
      error = "cannot initialise the terminal";
      return false;
    }
    screen_.emplace(screen);
    terminal::forgetUndo();
    terminal::appendUndo("sgr0");
    terminal::appendUndo("cnorm");
    terminal::appendUndo("rmcup");

    ::raw();
    ::noecho();
    ::nonl();
    ::keypad(stdscr, FALSE);
    ::meta(stdscr, TRUE);
    ::curs_set(0);
    if (::has_colors()) {
      ::start_color();
      if (COLORS >= 0x1000000) {
        depth_ = ColourDepth::Direct;
      } else if (COLORS >= 256) {
        depth_ = ColourDepth::Colours256;
      } else if (COLORS >= 16) {
        depth_ = ColourDepth::Colours16;
      } else if (COLORS >= 8) {
        depth_ = ColourDepth::Colours8;
      }
    }

    if (!WakePipe::open(wake_, error)) {
      restore();
      return false;
    }
    setPendingEndingSignal(0);
    gResized = 0;
    handlers_->install();
    static bool backstopsRegistered = false;
    if (!backstopsRegistered) {
      // Should the program leave by std::exit or std::terminate instead of
      // returning from main, the terminal is restored all the same.
      std::atexit(restoreAtExit);
      gPreviousTerminate = std::set_terminate(restoreAndTerminate);
      backstopsRegistered = true;
    }
    gInstance = this;
    updateGeometry();
    lastPoll_ = Clock::now();
    return true;
  }

  // Back to the terminal's own modes: leaves curses (cursor, colours, echo,
  // line mode), puts the signal handlers back, closes the self-pipe.  Safe to
  // call twice; the destructor and the backstops call it.
  void restore() noexcept {
    screen_.reset();
    handlers_.reset();
    wake_.reset();
    if (gInstance == this) gInstance = nullptr;
  }

  void collectKeys(KeyBuffer& keys, KeyDemand demand) override {
    checkEnding();
    if (demand == KeyDemand::Poll && pace_ > 0) {
      // The emulated PC's speed: a continuous run polls at most `pace_` times
      // a second.
      flushPicture();
      const auto due = lastPoll_ + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double>(1.0 / pace_));
      waitUntil(due);
      lastPoll_ = Clock::now();
    }
    if (demand == KeyDemand::Wait) flushPicture();
    readInput(0);
    while (demand == KeyDemand::Wait && typed_.empty()) {
      readInput(-1);
      flushPicture();  // after a resize
    }
    while (!typed_.empty()) {
      keys.push_back(typed_.front());
      typed_.pop_front();
    }
  }

  void present(const VideoState& video, bool beforeWait) override {
    if (exitThrown_) return;
    checkEnding();
    video_ = &video;
    if (video.generation != shownGeneration_) dirty_ = true;
    if (gResized) handleResize();
    if (!dirty_) return;
    if (!beforeWait && Clock::now() - lastFrame_ < kFrameInterval) return;
    draw();
  }

  double secondsOfDay() override {
    checkEnding();
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct tm local {};
    ::localtime_r(&now.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec * 1e-9;
  }

  void sleepFor(double seconds) override {
    checkEnding();
    flushPicture();
    if (seconds <= 0) return;
    waitUntil(Clock::now() +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
  }

  void bell() override {
    if (exitThrown_) return;
    checkEnding();
    ::beep();
  }

 private:
  struct Style {
    int pair = 0;
    attr_t attributes = A_NORMAL;
  };

  static bool useUtf8Locale() {
    auto isUtf8 = [] {
      const char* codeset = ::nl_langinfo(CODESET);
      return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0);
    };
    std::setlocale(LC_CTYPE, "");
    if (isUtf8()) return true;
    // Terminals speak UTF-8 today even where the locale was left unset.
    return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && isUtf8();
  }

  void checkEnding() {
    if (const int signal = pendingEndingSignal(); signal != 0) {
      exitThrown_ = true;
      throw ProgramExit{bySignal(signal)};
    }
  }

  void endOnKey(int status) {
    exitThrown_ = true;
    throw ProgramExit{status};
  }

  // Draws a picture that the throttle held back: a wait must show the screen.
  void flushPicture() {
    if (gResized) handleResize();
    if (video_ != nullptr && (dirty_ || video_->generation != shownGeneration_)) draw();
  }

  // Idles until `due`, collecting keys meanwhile.
  void waitUntil(Clock::time_point due) {
    for (;;) {
      const auto now = Clock::now();
      if (now >= due) break;
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
      readInput(static_cast<int>(std::min<long long>(ms, 60'000)));
      flushPicture();  // after a resize
    }
  }

  // Waits up to `timeoutMs` (-1: without limit) for input or a signal, then
  // takes every byte waiting on standard input.
  void readInput(int timeoutMs) {
    if (!pending_.empty()) {
      // An incomplete escape sequence: wait no longer than its delay.
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(pendingSince_ + kEscapeDelay - Clock::now())
              .count();
      const int cap = static_cast<int>(std::max<long long>(left, 0));
      timeoutMs = timeoutMs < 0 ? cap : std::min(timeoutMs, cap);
    }
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_->readEnd(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeoutMs);
    if (ready < 0 && errno != EINTR) endOnKey(bySignal(SIGHUP));
    if (ready > 0 && (fds[1].revents & POLLIN)) {
      char drain[64];
      while (::read(wake_->readEnd(), drain, sizeof drain) > 0) {
      }
    }
    checkEnding();
    if (gResized) handleResize();
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char bytes[256];
      const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
        endOnKey(bySignal(SIGHUP));  // the terminal has gone
      }
      if (n > 0) {
        if (pending_.empty()) pendingSince_ = Clock::now();
        pending_.append(bytes, static_cast<std::size_t>(n));
      }
    }
    decodePending();
  }

  void decodePending() {
    if (pending_.empty()) return;
    const bool complete = Clock::now() - pendingSince_ >= kEscapeDelay;
    const DecodedInput decoded = decodeTerminalInput(pending_, complete);
    pending_.erase(0, decoded.consumed);
    if (decoded.consumed > 0) pendingSince_ = Clock::now();
    for (const KeyAction& action : decoded.keys) {
      switch (action.kind) {
        case KeyAction::ToProgram:
          if (action.key == Key::ofCharacter(kCtrlC)) endOnKey(bySignal(SIGINT));
          typed_.push_back(action.key);
          break;
        case KeyAction::SlowerPace:
          if (pace_ > 0) pace_ = slowerPace(pace_);
          break;
        case KeyAction::FasterPace:
          if (pace_ > 0 && pace_ < kFastestPace) pace_ = fasterPace(pace_);
          break;
      }
    }
  }

  void updateGeometry() {
    tooSmall_ = LINES < kViewRows || COLS < kViewColumns;
    originRow_ = std::max(0, (LINES - kViewRows) / 2);
    originColumn_ = std::max(0, (COLS - kViewColumns) / 2);
    repaintAll_ = true;
    dirty_ = true;
  }

  void handleResize() {
    gResized = 0;
    struct winsize size {};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      ::resize_term(size.ws_row, size.ws_col);
    }
    // What the terminal kept of the old screen after a resize is unknown
    // (terminals cut, reflow or keep lines), so the next refresh clears the
    // terminal and sends every cell rather than the cells that changed.
    ::clearok(curscr, TRUE);
    updateGeometry();
  }

  // While the terminal is too small the program waits: a message asks for a
  // larger terminal until a resize makes room.
  void waitForRoom() {
    int shownLines = -1, shownColumns = -1;
    while (tooSmall_) {
      if (LINES != shownLines || COLS != shownColumns) {
        shownLines = LINES;
        shownColumns = COLS;
        cchar_t blank;
        const wchar_t space[2] = {L' ', 0};
        ::setcchar(&blank, space, A_NORMAL, 0, nullptr);
        ::wbkgrndset(stdscr, &blank);
        attrset(A_NORMAL);
        erase();
        ::curs_set(0);
        cursorShown_ = false;
        const std::vector<std::string> lines = enlargeMessage(COLS, LINES);
        const int top = std::max(0, (LINES - static_cast<int>(lines.size())) / 2);
        for (std::size_t i = 0; i < lines.size(); ++i) {
          const std::string& text = lines[i];
          const int row = top + static_cast<int>(i);
          const int column = std::max(0, (COLS - static_cast<int>(text.size())) / 2);
          mvaddnstr(row, column, text.c_str(), std::max(0, COLS - column));
        }
        refresh();
      }
      readInput(-1);
    }
    repaintAll_ = true;
  }

  Style styleOf(Rgb foreground, Rgb background) {
    const std::uint64_t k = (static_cast<std::uint64_t>(foreground.r) << 40) |
                            (static_cast<std::uint64_t>(foreground.g) << 32) |
                            (static_cast<std::uint64_t>(foreground.b) << 24) |
                            (static_cast<std::uint64_t>(background.r) << 16) |
                            (static_cast<std::uint64_t>(background.g) << 8) | background.b;
    if (const auto found = styles_.find(k); found != styles_.end()) return found->second;
    Style style;
    if (depth_ == ColourDepth::Mono) {
      auto luminance = [](Rgb c) { return 299 * c.r + 587 * c.g + 114 * c.b; };
      if (luminance(background) > luminance(foreground)) style.attributes = A_REVERSE;
    } else {
      const TermColour fg = terminalColour(foreground, depth_);
      const TermColour bg = terminalColour(background, depth_);
      const int pair = ::alloc_pair(fg.number, bg.number);
      style.pair = pair > 0 ? pair : 0;
      if (fg.bright) style.attributes = A_BOLD;
    }
    styles_.emplace(k, style);
    return style;
  }

  void put(int row, int column, const TermCell& cell) {
    wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
    if (::wcwidth(text[0]) != 1) text[0] = L'?';  // keep the grid's columns in step
    const Style style = styleOf(cell.foreground, cell.background);
    cchar_t c;
    int pair = style.pair;
    ::setcchar(&c, text, style.attributes, 0, &pair);
    mvadd_wch(row, column, &c);
  }

  void draw() {
    if (tooSmall_) waitForRoom();
    const TermView view = composeView(*video_);
    if (repaintAll_ || !(view.border == shown_.border)) {
      // The surroundings of the emulated screen take its border colour.
      const Style border = styleOf(view.border, view.border);
      cchar_t blank;
      const wchar_t space[2] = {L' ', 0};
      int pair = border.pair;
      ::setcchar(&blank, space, A_NORMAL, 0, &pair);
      ::wbkgrndset(stdscr, &blank);
      erase();
      repaintAll_ = true;
    }
    for (int row = 0; row < kViewRows; ++row) {
      for (int column = 0; column < kViewColumns; ++column) {
        const TermCell& cell = view.at(row, column);
        if (repaintAll_ || !(cell == shown_.at(row, column))) {
          put(originRow_ + row, originColumn_ + column, cell);
        }
      }
    }
    const bool showCursor = view.cursorRow >= 0;
    if (showCursor != cursorShown_ || repaintAll_) {
      ::curs_set(showCursor ? 1 : 0);
      ::leaveok(stdscr, showCursor ? FALSE : TRUE);
      cursorShown_ = showCursor;
    }
    if (showCursor) move(originRow_ + view.cursorRow, originColumn_ + view.cursorColumn);
    ::wnoutrefresh(stdscr);
    ::doupdate();
    shown_ = view;
    shownGeneration_ = video_->generation;
    dirty_ = false;
    repaintAll_ = false;
    lastFrame_ = Clock::now();
  }

  // Released by restore() in the order curses, handlers, pipe.
  std::optional<WakePipe> wake_;
  std::optional<SignalHandlers> handlers_;
  std::optional<CursesScreen> screen_;
  ColourDepth depth_ = ColourDepth::Mono;
  double pace_;
  bool exitThrown_ = false;

  std::string pending_;  // bytes of a sequence not yet complete
  Clock::time_point pendingSince_{};
  std::deque<Key> typed_;
  Clock::time_point lastPoll_{};

  const VideoState* video_ = nullptr;
  std::uint64_t shownGeneration_ = ~std::uint64_t{0};
  bool dirty_ = false;
  bool repaintAll_ = true;
  bool tooSmall_ = false;
  bool cursorShown_ = false;
  int originRow_ = 0, originColumn_ = 0;
  TermView shown_;
  Clock::time_point lastFrame_{};
  std::unordered_map<std::uint64_t, Style> styles_;
};

void restoreAtExit() {
  if (gInstance != nullptr) gInstance->restore();
}

void restoreAndTerminate() {
  restoreAtExit();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

}  // namespace

std::unique_ptr<console::Frontend> makeTerminalFrontend(const FrontendOptions& options,
                                                        std::string& error) {
  if (gInstance != nullptr) {
    error = "the terminal is already in use by another front end";
    return nullptr;
  }
  auto frontend = std::make_unique<TerminalFrontend>(options);
  if (!frontend->start(error)) return nullptr;
  return frontend;
}

}  // namespace galilean::platform
