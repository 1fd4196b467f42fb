// What the files of the flow share among themselves.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "flow/program.h"

namespace galilean::program {

void askInterval(Program& p);

// Asks until `accept` takes the answer: `prepare` writes what stands before
// the question, the type-ahead is discarded, the question is asked, and an
// answer refused sounds the bell before the next round.
template <class Prepare, class Accept>
void askUntilValid(console::Console& c, Prepare prepare, std::string_view prompt, bool questionMark,
                   std::span<const console::FieldKind> fields, Accept accept) {
  for (;;) {
    prepare();
    c.flushTypeAhead();
    const std::vector<console::FieldValue> answer = c.askLine(prompt, questionMark, fields);
    if (accept(answer)) return;
    c.beep();
  }
}

}  // namespace galilean::program
