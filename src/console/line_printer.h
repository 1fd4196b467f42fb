// The printer as the program writes to it: lines of 80 columns ending in CR LF,
// with the same fit rule and tabs as the screen, every line end pushed out at
// once.  The bytes go to a PrinterPort.
#pragma once

#include <string_view>

#include "console/printer.h"

namespace galilean::console {

class LinePrinter {
 public:
  static constexpr int kColumns = 80;

  explicit LinePrinter(PrinterPort& port) : port_(port) {}

  // An item: on a new line when it does not fit behind what the line holds.
  void writeText(std::string_view text);
  // A number in its standard form and a blank, as an item.
  void writeNumber(double value);
  // The item (if any), then the line end.  "\f" alone ejects the page.
  void writeLine(std::string_view text = {});
  void tabTo(int column);
  int column() const { return column_; }
  void flush() { port_.flush(); }

  // For the line rules.
  int width() const { return kColumns; }
  void endLine();
  void put(std::string_view run);

 private:
  PrinterPort& port_;
  int column_ = 1;
};

}  // namespace galilean::console
