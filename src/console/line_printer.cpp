/*
 * Writes text and numbers to the printer port, leaving layout to line_rules, which gets the
 * printer itself, while column_ tracks the print position.
 */
#include "console/line_printer.h"

#include <string>

#include "console/line_rules.h"
#include "console/numbers.h"

namespace galilean::console {

void LinePrinter::writeText(std::string_view text) { line_rules::writeItem(*this, text); }

void LinePrinter::writeNumber(double value) {
  line_rules::writeItem(*this, formatNumber(value) + ' ');
}

void LinePrinter::writeLine(std::string_view text) {
  line_rules::writeItem(*this, text);
  endLine();
}

void LinePrinter::tabTo(int column) { line_rules::tabTo(*this, column); }

void LinePrinter::endLine() {
  port_.write("\r\n");
  column_ = 1;
  port_.flush();
}

void LinePrinter::put(std::string_view run) {
  port_.write(run);
  // Columns count from 1: five characters written at column 1 leave column_ at 6.
  column_ += static_cast<int>(run.size());
}

}  // namespace galilean::console
