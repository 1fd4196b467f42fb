/*
 * Feeds a program its keys from a list walked by one index that only moves forward, and gives it a
 * time of day that grows by the length of its sleeps, without really waiting. Collecting keys and
 * sleeping both check for a pending ending signal before anything else, and endings leave as a
 * thrown ProgramExit.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "console/ending.h"
#include "platform/output/signals.h"

namespace galilean::platform {

using console::KeyDemand;

namespace {
constexpr std::int64_t kMicrosecondsPerDay = 86'400'000'000;
}

HeadlessFrontend::HeadlessFrontend(std::vector<ScriptItem> script)
    : script_(std::move(script)),
      microseconds_(static_cast<std::int64_t>(kStartSecondsOfDay * 1e6)) {}

void HeadlessFrontend::checkEnding() const {
  if (const int signal = pendingEndingSignal(); signal != 0) {
    throw console::ProgramExit{console::ending::bySignal(signal)};
  }
}

void HeadlessFrontend::collectKeys(console::KeyBuffer& keys, KeyDemand demand) {
  checkEnding();
  if (demand == KeyDemand::Pump) return;
  if (demand == KeyDemand::Wait) {
    while (next_ < script_.size() && std::holds_alternative<SkipPolls>(script_[next_])) ++next_;
    // Tested after the skips are dropped, so a wait uses up pending {N} even when a buffered key
    // already answers it.
    if (!keys.empty()) return;
    if (next_ == script_.size()) throw console::ProgramExit{console::ending::kScriptExhausted};
    keys.push_back(std::get<console::Key>(script_[next_++]));
    return;
  }
  // Poll.
  if (!keys.empty()) return;
  while (next_ < script_.size()) {
    if (auto* skip = std::get_if<SkipPolls>(&script_[next_])) {
      if (skip->polls <= 0) {
        ++next_;
        continue;
      }
      // With {2} before a key, two polls find nothing and the third gets the key: the second
      // brings the count to 0 and moves next_ on, but still returns empty-handed.
      if (--skip->polls == 0) ++next_;
      return;
    }
    keys.push_back(std::get<console::Key>(script_[next_++]));
    return;
  }
}

double HeadlessFrontend::secondsOfDay() {
  return static_cast<double>(microseconds_ % kMicrosecondsPerDay) / 1e6;
}

void HeadlessFrontend::sleepFor(double seconds) {
  checkEnding();
  if (!(seconds > 0)) return;  // also NaN
  // A sleep of more than a day is as good as a day: the clock only tells the time of day.
  const double micro = std::min(seconds, 86'400.0) * 1e6;
  // At least one microsecond, so a loop of tiny sleeps still moves the clock; 1e-9 seconds would
  // otherwise round to 0.
  microseconds_ += std::max<std::int64_t>(1, std::llround(micro));
  microseconds_ %= kMicrosecondsPerDay;
}

}  // namespace galilean::platform
