// Feeds arbitrary lines and field lists to askLine's field splitter and checks
// what it promises: one value per field, whole 16-bit integers, finite numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/console.h"

using galilean::console::FieldKind;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first byte gives the number of fields (1 to 4, its low two bits), the
  // second their kinds (two bits each); the rest is the line.
  std::vector<FieldKind> fields;
  for (int i = 0; i <= (data[0] & 3); ++i) {
    switch ((data[1] >> (2 * i)) & 3) {
      case 0:
        fields.push_back(FieldKind::Text);
        break;
      case 1:
        fields.push_back(FieldKind::Integer16);
        break;
      default:
        fields.push_back(FieldKind::Double);
        break;
    }
  }
  const std::string_view line(reinterpret_cast<const char*>(data + 2), size - 2);
  const auto result = galilean::console::splitFields(line, fields);
  if (!result.values) return 0;
  if (result.overflow || result.values->size() != fields.size()) std::abort();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto& value = (*result.values)[i];
    if (fields[i] == FieldKind::Text) {
      if (value.text.size() > line.size()) std::abort();
      continue;
    }
    if (!std::isfinite(value.number)) std::abort();
    if (fields[i] == FieldKind::Integer16 && (value.number != std::trunc(value.number) ||
                                              value.number < -32768 || value.number > 32767)) {
      std::abort();
    }
  }
  return 0;
}
