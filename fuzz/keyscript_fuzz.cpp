// libFuzzer target: the key-script parser, and the headless front end typing
// what it parsed.  Any script either parses into keys the PC keyboard can hold
// or is refused with a message; neither crashes nor loops.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/headless/headless.h"
#include "platform/keys/keyscript.h"

using namespace galilean;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  platform::KeyScript parsed = platform::parseKeyScript(script);
  if (!parsed.ok()) {
    if (!parsed.items.empty()) std::abort();
    return 0;
  }
  if (parsed.items.size() > size) std::abort();
  std::size_t keyCount = 0;
  for (const auto& item : parsed.items) {
    if (const auto* key = std::get_if<console::Key>(&item)) {
      ++keyCount;
      const bool functionKey = key->character == 0 && key->scanCode >= console::scan::kF1 &&
                               key->scanCode < console::scan::kF1 + 10;
      if (key->character == 0 && !functionKey) std::abort();
    } else if (std::get<platform::SkipPolls>(item).polls < 0) {
      std::abort();
    }
  }
  // Waits type every key in order and then end the program with status 3.
  platform::HeadlessFrontend frontend(std::move(parsed.items));
  std::size_t typed = 0;
  try {
    for (;;) {
      console::KeyBuffer keys;
      frontend.collectKeys(keys, console::KeyDemand::Wait);
      if (keys.size() != 1) std::abort();
      ++typed;
    }
  } catch (const console::ProgramExit& exit) {
    if (exit.status != 3 || typed != keyCount) std::abort();
  }
  return 0;
}
