// libFuzzer target: the ISO 8601 dates and times of the command line, read in
// UTC and in a zone with daylight-saving changes.  Any text either gives an
// instant that formats back to a date, or is refused with a message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "civil/civil_time.h"

using namespace galilean;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const civil::Zone utc;
  static const civil::Zone paris = [] {
    return civil::Zone::named("Europe/Paris").value_or(civil::Zone{});
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const civil::Zone* zone : {&utc, &paris}) {
    const auto instant = civil::parseWhen(text, *zone);
    if (!instant) {
      if (instant.reason().empty()) std::abort();
      continue;
    }
    if (!std::isfinite(instant->dayCount)) std::abort();
    const std::int64_t seconds = civil::secondsOf(*instant);
    if (civil::isoUtc(seconds).empty()) std::abort();
    (void)zone->offsetAt(seconds);
  }
  return 0;
}
