// The help screen: the current values of the run with the commands that
// change them, and the list of command keys.
#include <initializer_list>
#include <optional>
#include <string_view>

#include "screens/screens.h"

namespace galilean::program {

namespace {

// A number in its standard form (when there is one) and the text after it.
struct ValuePart {
  std::optional<double> number;
  std::string_view text;
};

// One row of the current values: the label, the values, and the letters of
// the commands that change them, all starting in column 71.
void valueRow(console::Console& c, std::string_view label, std::initializer_list<ValuePart> parts,
              std::string_view letters) {
  constexpr int kLetterColumn = 71;
  c.printText(label);
  for (const ValuePart& part : parts) {
    if (part.number) c.printNumber(*part.number);
    c.printText(part.text);
  }
  c.tabTo(kLetterColumn);
  c.printLine(letters);
}

}  // namespace

void showHelpScreen(Program& p) {
  auto& c = p.console;
  const auto& r = p.run;
  setUpTextPage(p);

  c.printLine("HELP and CURRENT VALUES:                      To be changed using the . command");
  valueRow(c, "Start of run (UT):     ",
           {{r.startYear, "/"},
            {r.startMonth, "/"},
            {r.startDay, "   "},
            {r.startHour, "h "},
            {r.startMinute, "m"}},
           "N");
  valueRow(c, "Interval of inquiry:   ", {{r.intervalSigned, " mins"}}, "I");
  valueRow(c, "Simulated Duration:    ",
           {{r.durationDays, "d "}, {r.durationHours, "h "}, {r.durationMinutes, "m"}}, "N");
  valueRow(c, "Delay value (in secs): ", {{r.delaySeconds, ""}}, "F / S");
  valueRow(c, "Program mode is:        ",
           {{std::nullopt, r.runMode == RunMode::Continuous ? "Continous" : "Manual"}}, "C / M");
  valueRow(c, "Printer is:             ", {{std::nullopt, r.printerOn ? "On" : "Off"}}, "P / Q");

  c.printLine();
  c.printLine("COMMANDS");
  c.printLine(" C  -  Switch to the Continous mode");
  c.printLine(" M  -  Switch to the Manual mode");
  c.printLine(" W  -  Temporarily Wait in the continous mode");
  // A left-pointing triangle and a lower-right box corner: the Enter key.
  c.printText(" ");
  c.printText("\x11");
  c.printText("\xD9");
  c.printLine(" -  Exit wait state /  produce next result in manual mode");
  c.printLine(" P  -  Activate the Printer");
  c.printLine(" Q  -  Quiesce the printer");
  c.printLine(" F  -  Will decrease the delay valued; the program will run Faster");
  c.printLine(" S  -  Slow the program, by incrementing the delay");
  c.printLine(" H  -  Bring up the Help (this) screen");
  c.printLine(" I  -  Change the Interval of inquiry");
  c.printLine(" N  -  Set the values for a New run");
  c.printLine(" T  -  Terminate the run");
  c.printLine();
  c.printLine(" Because of inner timming switching among the continous/manual/wait states");
  // Not ended: a line end on row 24 would scroll the screen.
  c.printText(" might be dealyed by one iteration.");

  c.flushTypeAhead();
  c.moveCursor(25, 1);
  c.askLine("To resume, press the ENTER key.", false, console::kOneText);
  c.clearScreen();
}

}  // namespace galilean::program
