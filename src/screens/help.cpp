// The help screen: the current values of the run with the commands that
// change them, and the list of command keys.
#include "screens/screens.h"

namespace galilean::program {

void showHelpScreen(Program& p) {
  auto& c = p.console;
  const auto& r = p.run;
  setUpTextPage(p);

  // The command letters of the value rows all start in column 71.
  constexpr int kLetterColumn = 71;
  c.printLine("HELP and CURRENT VALUES:                      To be changed using the . command");

  c.printText("Start of run (UT):     ");
  c.printNumber(r.startYear);
  c.printText("/");
  c.printNumber(r.startMonth);
  c.printText("/");
  c.printNumber(r.startDay);
  c.printText("   ");
  c.printNumber(r.startHour);
  c.printText("h ");
  c.printNumber(r.startMinute);
  c.printText("m");
  c.tabTo(kLetterColumn);
  c.printLine("N");

  c.printText("Interval of inquiry:   ");
  c.printNumber(r.intervalSigned);
  c.printText(" mins");
  c.tabTo(kLetterColumn);
  c.printLine("I");

  c.printText("Simulated Duration:    ");
  c.printNumber(r.durationDays);
  c.printText("d ");
  c.printNumber(r.durationHours);
  c.printText("h ");
  c.printNumber(r.durationMinutes);
  c.printText("m");
  c.tabTo(kLetterColumn);
  c.printLine("N");

  c.printText("Delay value (in secs): ");
  c.printNumber(r.delaySeconds);
  c.tabTo(kLetterColumn);
  c.printLine("F / S");

  c.printText("Program mode is:        ");
  c.printText(r.runMode == RunMode::Continuous ? "Continous" : "Manual");
  c.tabTo(kLetterColumn);
  c.printLine("C / M");

  c.printText("Printer is:             ");
  c.printText(r.printerOn ? "On" : "Off");
  c.tabTo(kLetterColumn);
  c.printLine("P / Q");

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
