// The window front end: the emulated PC in an SDL2 window.  The screen is the
// renderer's RGB picture in a streaming texture, scaled nearest-neighbour to
// the largest 4:3 rectangle of the window; the keyboard comes from SDL's text
// input (characters) and key presses (keys without a character); the clock is
// the real time of day.  Every wait blocks on SDL's event queue, so the
// processor stays idle while the program waits for a key or for the clock.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frontends.h"
#include "platform/image/renderer.h"
#include "platform/image/scaling.h"
#include "platform/keys/keymap.h"
#include "platform/output/signals.h"
#include "platform/window/lost_display.h"

namespace galilean::platform {

namespace {

using console::Key;
using console::KeyBuffer;
using console::KeyDemand;
using console::VideoState;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// No more presentations than a display shows (about 60 a second).
constexpr Seconds kFramePeriod{1.0 / 60};

// The PC's bell: a square wave of 800 Hz for a quarter of a second.
constexpr int kBellRate = 22050;
constexpr int kBellHertz = 800;
constexpr double kBellSeconds = 0.25;
constexpr double kBellGapSeconds = 0.05;  // keeps two bells in a row apart

std::optional<NamedKey> namedKeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return NamedKey::Enter;
    case SDLK_BACKSPACE:
      return NamedKey::Backspace;
    case SDLK_ESCAPE:
      return NamedKey::Escape;
    case SDLK_TAB:
      return NamedKey::Tab;
    case SDLK_F1:
      return NamedKey::F1;
    case SDLK_F2:
      return NamedKey::F2;
    case SDLK_F3:
      return NamedKey::F3;
    case SDLK_F4:
      return NamedKey::F4;
    case SDLK_F5:
      return NamedKey::F5;
    case SDLK_F6:
      return NamedKey::F6;
    case SDLK_F7:
      return NamedKey::F7;
    case SDLK_F8:
      return NamedKey::F8;
    case SDLK_F9:
      return NamedKey::F9;
    case SDLK_F10:
      return NamedKey::F10;
    case SDLK_F11:
      return NamedKey::F11;
    case SDLK_F12:
      return NamedKey::F12;
    case SDLK_HOME:
      return NamedKey::Home;
    case SDLK_END:
      return NamedKey::End;
    case SDLK_PAGEUP:
      return NamedKey::PageUp;
    case SDLK_PAGEDOWN:
      return NamedKey::PageDown;
    case SDLK_UP:
      return NamedKey::Up;
    case SDLK_DOWN:
      return NamedKey::Down;
    case SDLK_LEFT:
      return NamedKey::Left;
    case SDLK_RIGHT:
      return NamedKey::Right;
    case SDLK_INSERT:
      return NamedKey::Insert;
    case SDLK_DELETE:
      return NamedKey::Delete;
    default:
      return std::nullopt;
  }
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// SDL falls back to drivers without a screen or a keyboard (offscreen, dummy,
// a frame buffer) when the display named cannot be reached: only the window
// systems named in the environment are tried, unless the user chose SDL's
// driver (SDL_VIDEODRIVER then wins over the hint).
void chooseWindowSystem() {
  const bool x11 = isSet("DISPLAY");
  const bool wayland = isSet("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, x11 && wayland ? "x11,wayland" : (x11 ? "x11" : "wayland"));
}

std::string displayNames() {
  std::string names;
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!isSet(variable)) continue;
    if (!names.empty()) names += " or ";
    names += std::string(variable) + "=" + std::getenv(variable);
  }
  return names;
}

bool onWindowSystem() {
  if (isSet("SDL_VIDEODRIVER")) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr &&
         (std::string_view(driver) == "x11" || std::string_view(driver) == "wayland");
}

// SDL's objects, each destroyed with its owner.  Not once the display is
// lost: SDL would wait on it for ever for the window's end (the process ends
// soon and takes them with it).
template <typename T, void (*destroy)(T*)>
struct SdlDeleter {
  void operator()(T* object) const {
    if (!displayLost()) destroy(object);
  }
};
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_Window, SDL_DestroyWindow>>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_Renderer, SDL_DestroyRenderer>>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_Texture, SDL_DestroyTexture>>;

// SDL itself: SDL_Quit when the front end is gone, whatever it started.
struct SdlLibrary {
  SdlLibrary() = default;
  ~SdlLibrary() {
    if (!displayLost()) SDL_Quit();
  }
  SdlLibrary(const SdlLibrary&) = delete;
  SdlLibrary& operator=(const SdlLibrary&) = delete;
};

// One of SDL's subsystems (video, audio), started or not.
class SdlSubsystem {
 public:
  explicit SdlSubsystem(Uint32 flag) : flag_(flag) {}
  ~SdlSubsystem() { stop(); }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;
  bool start() {
    if (!started_) started_ = SDL_InitSubSystem(flag_) == 0;
    return started_;
  }
  void stop() {
    if (started_ && !displayLost()) SDL_QuitSubSystem(flag_);
    started_ = false;
  }
  bool started() const { return started_; }

 private:
  Uint32 flag_;
  bool started_ = false;
};

// An open audio device (0: none), closed with its owner.
class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  void open(const SDL_AudioSpec& wanted) {
    close();
    id_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  }
  void close() {
    if (id_ != 0) SDL_CloseAudioDevice(id_);
    id_ = 0;
  }
  SDL_AudioDeviceID id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

 private:
  SDL_AudioDeviceID id_ = 0;
};

class WindowFrontend final : public console::Frontend {
 public:
  explicit WindowFrontend(double paceStepsPerSecond) : pace_(std::max(0.0, paceStepsPerSecond)) {}
  WindowFrontend(const WindowFrontend&) = delete;
  WindowFrontend& operator=(const WindowFrontend&) = delete;
  ~WindowFrontend() override = default;

  bool open(std::string& error) {
    SDL_SetMainReady();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The picture is small, so drawing it in software and handing the frame to
    // the window system costs less than a GPU driver would, and far less than a
    // software OpenGL (a thread per core) where there is no GPU.  The
    // environment's SDL_RENDER_DRIVER still wins.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    chooseWindowSystem();
    if (!videoSystem_.start()) {
      error = "cannot open the window on the display " + displayNames() + ": " + SDL_GetError();
      return false;
    }
    if (!onWindowSystem()) {
      error = "cannot open the window: the display cannot be reached";
      return false;
    }
    SDL_Rect usable{0, 0, 1280, 960};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    const WindowSize size = initialWindowSize(usable.w, usable.h);
    window_.reset(SDL_CreateWindow(windowTitle(pace_).c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                   SDL_WINDOW_RESIZABLE));
    if (window_ == nullptr) {
      error = std::string("cannot open the window: ") + SDL_GetError();
      return false;
    }
    SDL_SetWindowMinimumSize(window_.get(), 320, 240);
    surviveLostDisplay(window_.get());
    renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
    // Any renderer that works, then (an index ignores the hint).
    for (int i = 0; renderer_ == nullptr && i < SDL_GetNumRenderDrivers(); ++i) {
      renderer_.reset(SDL_CreateRenderer(window_.get(), i, 0));
    }
    if (renderer_ == nullptr) {
      error = std::string("cannot draw in the window: ") + SDL_GetError();
      return false;
    }
    SDL_StartTextInput();
    // A black window until the program shows its first screen.
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    SDL_RenderPresent(renderer_.get());
    return true;
  }

  void collectKeys(KeyBuffer& keys, KeyDemand demand) override {
    drainEvents();
    switch (demand) {
      case KeyDemand::Pump:
        showPending(false);
        break;
      case KeyDemand::Poll:
        awaitPace();
        break;
      case KeyDemand::Wait:
        showPending(true);
        while (typed_.empty()) waitForEvent(std::nullopt);
        break;
    }
    keys.insert(keys.end(), typed_.begin(), typed_.end());
    typed_.clear();
  }

  void present(const VideoState& video, bool beforeWait) override {
    video_ = &video;
    if (showPending(beforeWait)) drainEvents();
  }

  double secondsOfDay() override {
    const auto now = std::chrono::system_clock::now();
    const std::time_t whole = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&whole, &local);
    const Seconds fraction = now - std::chrono::system_clock::from_time_t(whole);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
           std::clamp(fraction.count(), 0.0, 0.999999);
  }

  void sleepFor(double seconds) override {
    drainEvents();
    showPending(true);
    if (!(seconds > 0)) return;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(Seconds(std::min(seconds, 1e6)));
    while (Clock::now() < deadline) waitForEvent(deadline);
  }

  void bell() override {
    if (!startBell()) {
      std::fputc('\a', stderr);
      std::fflush(stderr);
    }
  }

 private:
  // Shows the latest picture the Console presented, if it changed: at once when
  // `now`, else only when a frame period has passed since the last one (the
  // Console is called again soon, and a skipped picture is shown then).
  bool showPending(bool now) {
    if (video_ == nullptr) return false;
    if (shownAny_ && video_->generation == shownGeneration_) return false;
    if (!now && shownAny_ && Clock::now() - lastShown_ < kFramePeriod) return false;
    upload(*video_);
    shownGeneration_ = video_->generation;
    shownAny_ = true;
    lastShown_ = Clock::now();
    redraw();
    return true;
  }

  void upload(const VideoState& video) {
    const RgbImage image = render(video);
    if (texture_ == nullptr || textureWidth_ != image.width) {
      texture_.reset();
      texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, image.width, image.height));
      textureWidth_ = texture_ != nullptr ? image.width : 0;
      if (texture_ == nullptr) return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
    for (int y = 0; y < image.height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * pitch);
      for (int x = 0; x < image.width; ++x) {
        const Rgb c = image.at(x, y);
        row[x] = (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
      }
    }
    SDL_UnlockTexture(texture_.get());
  }

  // Draws the texture into the window again (after a presentation, a resize or
  // an exposure).
  void redraw() {
    SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
    SDL_RenderClear(renderer_.get());
    if (texture_ != nullptr) {
      int width = 0, height = 0;
      SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
      const Viewport v = letterbox(width, height);
      const SDL_Rect target{v.x, v.y, v.width, v.height};
      SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &target);
    }
    SDL_RenderPresent(renderer_.get());
  }

  // One poll of a continuous run: not sooner than one step of the pace after the
  // previous poll.  A key typed meanwhile ends the wait, so the program answers
  // it at once.
  void awaitPace() {
    // Every step is shown while the steps come slower than the display's frames.
    showPending(pace_ > 0 && 1.0 / pace_ >= kFramePeriod.count());
    if (pace_ > 0) {
      while (typed_.empty()) {
        const auto deadline =
            lastPoll_ + std::chrono::duration_cast<Clock::duration>(Seconds(1.0 / pace_));
        if (Clock::now() >= deadline) break;
        waitForEvent(deadline);
        if (pace_ <= 0) break;
      }
    }
    lastPoll_ = Clock::now();
  }

  // Blocks until an event arrives (or the deadline passes) and handles every
  // event waiting.
  void waitForEvent(std::optional<Clock::time_point> deadline) {
    int timeout = deadline ? millisecondsUntil(*deadline) : 1000;
    if (audio_) timeout = std::min(timeout, 100);  // to close the bell's device
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeout) == 1) handle(event);
    checkDisplay();
    drainEvents();
  }

  void drainEvents() {
    // Ctrl-C, SIGTERM, SIGHUP: the end of the run, with its dumps.
    if (const int signal = pendingEndingSignal(); signal != 0) {
      throw console::ProgramExit{console::ending::bySignal(signal)};
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) handle(event);
    stopBellWhenDone();
    checkDisplay();
  }

  // The run ends, as for a closed window, once the display is gone.
  void checkDisplay() {
    if (!displayLost()) return;
    if (!displayLostReported_)
      std::fputs(
          "galilean: the connection to the display was lost: the run ends as when its "
          "window is closed\n",
          stderr);
    displayLostReported_ = true;
    throw console::ProgramExit{console::ending::kClosed};
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        throw console::ProgramExit{console::ending::kClosed};
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
          throw console::ProgramExit{console::ending::kClosed};
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
            event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          redraw();
        }
        break;
      case SDL_TEXTINPUT:
        for (const Key& key : keysOfTypedText(event.text.text)) typed_.push_back(key);
        break;
      case SDL_KEYDOWN:
        keyDown(event.key);
        break;
      default:
        break;
    }
  }

  void keyDown(const SDL_KeyboardEvent& key) {
    const SDL_Keycode code = key.keysym.sym;
    if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0) {
      if (key.repeat == 0) toggleFullScreen();
      return;
    }
    const auto named = namedKeyOf(code);
    if (!named) return;
    const KeyAction action = actionOfNamedKey(*named);
    switch (action.kind) {
      case KeyAction::ToProgram:
        typed_.push_back(action.key);
        break;
      case KeyAction::SlowerPace:
      case KeyAction::FasterPace:
        if (key.repeat != 0) break;
        pace_ = action.kind == KeyAction::SlowerPace ? slowerPace(pace_) : fasterPace(pace_);
        SDL_SetWindowTitle(window_.get(), windowTitle(pace_).c_str());
        break;
    }
  }

  void toggleFullScreen() {
    const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redraw();
  }

  // The bell through SDL's audio, when there is a sound device.  The device is
  // open only while a bell sounds: an open device keeps a thread busy.
  bool startBell() {
    if (!audioTried_) {
      audioTried_ = true;
      audioSystem_.start();
    }
    if (!audioSystem_.started()) return false;
    if (!audio_) {
      SDL_AudioSpec wanted{};
      wanted.freq = kBellRate;
      wanted.format = AUDIO_S16SYS;
      wanted.channels = 1;
      wanted.samples = 512;
      audio_.open(wanted);
      if (!audio_) {  // no sound device: the bell goes to the terminal from now on
        audioSystem_.stop();
        return false;
      }
    }
    const int tone = static_cast<int>(kBellRate * kBellSeconds);
    const int gap = static_cast<int>(kBellRate * kBellGapSeconds);
    const int halfPeriod = kBellRate / (2 * kBellHertz);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(tone + gap), 0);
    for (int i = 0; i < tone; ++i) {
      samples[static_cast<std::size_t>(i)] = (i / halfPeriod) % 2 == 0 ? 4000 : -4000;
    }
    if (SDL_QueueAudio(audio_.id(), samples.data(),
                       static_cast<Uint32>(samples.size() * sizeof(std::int16_t))) != 0) {
      return false;
    }
    SDL_PauseAudioDevice(audio_.id(), 0);
    return true;
  }

  void stopBellWhenDone() {
    if (audio_ && SDL_GetQueuedAudioSize(audio_.id()) == 0) audio_.close();
  }

  double pace_;
  bool displayLostReported_ = false;
  // Destroyed in the reverse order: the bell's device, the audio, the
  // texture, the renderer, the window, the video, SDL.
  SdlLibrary sdl_;
  SdlSubsystem videoSystem_{SDL_INIT_VIDEO};
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
  int textureWidth_ = 0;
  // The Console's video memory as last presented; read only during calls from
  // the Console, which owns it and outlives them.
  const VideoState* video_ = nullptr;
  std::uint64_t shownGeneration_ = 0;
  bool shownAny_ = false;
  Clock::time_point lastShown_{};
  Clock::time_point lastPoll_{};
  std::deque<Key> typed_;
  bool audioTried_ = false;
  SdlSubsystem audioSystem_{SDL_INIT_AUDIO};
  AudioDevice audio_;
};

bool haveDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY"); }

}  // namespace

bool windowAvailable() {
  if (!haveDisplay()) return false;
  SDL_SetMainReady();
  chooseWindowSystem();
  SdlSubsystem video(SDL_INIT_VIDEO);
  return video.start() && onWindowSystem();
}

std::unique_ptr<console::Frontend> makeWindowFrontend(const FrontendOptions& options,
                                                      std::string& error) {
  if (!haveDisplay()) {
    error = "cannot open the window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  auto frontend = std::make_unique<WindowFrontend>(options.paceStepsPerSecond);
  if (!frontend->open(error)) return nullptr;
  return frontend;
}

}  // namespace galilean::platform
