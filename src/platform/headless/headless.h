// The headless front end: keys from a key script, a virtual clock, no screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/frontend.h"
#include "platform/keys/keyscript.h"

namespace galilean::platform {

class HeadlessFrontend final : public console::Frontend {
 public:
  // The virtual clock starts at 12:00:00.0 local time, so a run never meets
  // midnight by accident; only sleepFor moves it.
  static constexpr double kStartSecondsOfDay = 12 * 3600.0;

  explicit HeadlessFrontend(std::vector<ScriptItem> script = {});

  // A key is typed only when the program looks for one:
  //  - Poll: the next key is typed unless a {N} stands before it (then this
  //    poll finds no key and N counts down);
  //  - Wait: pending {N} are dropped and the next key is typed; when the
  //    script is exhausted this throws ProgramExit{ending::kScriptExhausted};
  //  - Pump: nothing (a script types nothing on its own).
  // No key is typed while the buffer still holds one.
  // An ending signal caught meanwhile (pendingEndingSignal) ends the program
  // here, and in sleepFor, with ProgramExit{128 + N}.
  void collectKeys(console::KeyBuffer& keys, console::KeyDemand demand) override;
  void present(const console::VideoState&, bool) override {}
  double secondsOfDay() override;
  void sleepFor(double seconds) override;
  void bell() override {}

 private:
  void checkEnding() const;

  std::vector<ScriptItem> script_;  // the items from next_ on are still to come
  std::size_t next_ = 0;
  // The virtual clock in microseconds since midnight of the first day, kept
  // whole so that many small sleeps add up exactly.
  std::int64_t microseconds_;
};

}  // namespace galilean::platform
