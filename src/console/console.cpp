// The Console: its keyboard, clock and bell, and the questions of askLine.
#include "console/console.h"

#include <cmath>

namespace galilean::console {

// The pixel plane works on the text grid's memory and the editor on the grid itself, so text_ must
// be declared before both.
Console::Console(Frontend& frontend, PrinterPort& printer)
    : frontend_(frontend), text_(), pixels_(text_.memory()), editor_(text_), printer_(printer) {}

void Console::printFormatted(std::string_view picture, double value) {
  PictureBuffer buffer;
  text_.writeWrapped(formatPicture(picture, value, buffer));
  text_.endLine();
}

void Console::reachInputPoint(InputPoint point, bool beforeWait) {
  frontend_.present(video(), beforeWait);
  if (observer_) observer_(point);
}

Key Console::takeKey() {
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string Console::readKey() {
  reachInputPoint(InputPoint::Poll, false);
  // Keys already buffered are served first; the front end is asked only when none are left.
  if (keys_.empty()) frontend_.collectKeys(keys_, KeyDemand::Poll);
  if (keys_.empty()) return {};
  return takeKey().text();
}

std::string Console::waitKey() {
  reachInputPoint(InputPoint::KeyWait, true);
  while (keys_.empty()) frontend_.collectKeys(keys_, KeyDemand::Wait);
  return takeKey().text();
}

void Console::flushTypeAhead() {
  // Pumping first brings in keys typed but not yet collected, so that they are dropped too.
  frontend_.collectKeys(keys_, KeyDemand::Pump);
  keys_.clear();
}

void Console::beep() {
  ++beeps_;
  frontend_.bell();
}

int Console::clockSeconds() {
  const double seconds = std::floor(frontend_.secondsOfDay());
  const double inMinute = std::fmod(seconds, 60.0);
  // At 3725.9 seconds the floor is 3725 and the result 5; a negative remainder is moved up into 0
  // to 59.
  return static_cast<int>(inMinute < 0 ? inMinute + 60 : inMinute);
}

void Console::idleUntilNextSecond() {
  frontend_.present(video(), true);
  // At 10.25 the sleep is 11 - 10.25 + 0.001 = 0.751 seconds.
  const double now = frontend_.secondsOfDay();
  // A millisecond past the boundary, so the next reading is in the new second.
  frontend_.sleepFor(std::floor(now) + 1 - now + 0.001);
}

void Console::notifyEnd() { reachInputPoint(InputPoint::End, true); }

std::vector<FieldValue> Console::askLine(std::string_view prompt, bool questionMark,
                                         std::span<const FieldKind> fields) {
  // The screen is shown only when the buffer is empty, so typed-ahead keys are taken without a
  // repaint for each.
  const auto nextKey = [this] {
    if (keys_.empty()) {
      frontend_.present(video(), true);
      while (keys_.empty()) frontend_.collectKeys(keys_, KeyDemand::Wait);
    }
    return takeKey();
  };
  // Only a line that fits all the fields leaves the loop; after any other the whole question is
  // asked again, and no values are kept from the failed try.
  for (;;) {
    text_.writeItem(questionMark ? std::string(prompt) + "? " : std::string(prompt));
    reachInputPoint(InputPoint::Prompt, true);
    const std::string line = editor_.readLine(nextKey);
    text_.endLine();
    const SplitResult split = splitFields(line, fields);
    if (split.values) return *split.values;
    if (split.overflow) printText("Overflow");
    // Ends the "Overflow" line, or leaves a blank line when there was no overflow.
    text_.endLine();
    printLine("Redo from start");
  }
}

}  // namespace galilean::console
