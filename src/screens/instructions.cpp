// The instruction pages: five 80-column text pages with the same heading, the
// animated demonstration between the first and the second, and a pause on
// row 25 that ends each page.  The comments give the row on which each text
// lands under the Console's print rules (a text of exactly 80 characters
// written with printText fills its row; a text that does not fit behind
// another starts on the next row).
#include <array>
#include <iterator>
#include <span>

#include "screens/pages.h"

namespace galilean::program {

namespace {

using console::Console;
using console::FieldKind;

enum Operation { kText, kLine };

struct PageItem {
  Operation operation;
  const char* text;
};

// Page 1: introduction.
constexpr PageItem kPage1[] = {
    {kLine, ""},  // row 3
    {kText,
     "This program calculates the phenomena of the Galilean satellites of Jupiter.    "},  // row 4
    {kText,
     "The output is presented in both a tabular and an animated graphic mode, and may "},  // row 5
    {kLine, "be listed as well on a line printer."},                                       // row 6
    {kLine, ""},                                                                           // row 7
    {kLine,
     "The satellites move from east to west across the face of Jupiter, and from west"},  // row 8
    {kText,
     "to east behind the planet. The display matchs the view of an inverting telescope"},  // row 9
    {kLine,
     "in the Northern hemisphere in placing west to the left and east to the right."},     // row 10
    {kLine, ""},                                                                           // row 11
    {kText, "Predictions are given for Eclipse (Ec), Occultation (Oc), Transit of the "},  // row 12
    {kLine, "satellite (Tr), Transit of the Shadow (Sh) and the their combinations."},     // row 13
    {kLine,
     "The next screen contains an animated display of the conditions that generate"},  // row 14
    {kLine, "the phenomena, and identifies their abbreviations."},                     // row 15
    {kLine, ""},                                                                       // row 16
    {kText,
     "The printed output will be produced only for the start and end of the phenomena:"},  // row 17
    {kLine, "The Ingress (I), Egress (E), Disappearance (D) and Reapperance (R)."},        // row 18
    {kLine, ""},                                                                           // row 19
    {kText,
     "As the satellites present a disc, the phenomena are not instantaneous, thus the"},  // row 20
    {kText,
     "predictions are accurate to within several minutes. They are further limited"},  // row 21
    {kLine, "by the interval of inquiry."},                                            // row 22
};

// Page 2: the display and the printer.
constexpr PageItem kPage2[] = {
    {kLine, ""},                                                                            // row 3
    {kLine, "THE DISPLAY AND THE PRINTER"},                                                 // row 4
    {kLine, "---------------------------"},                                                 // row 5
    {kLine, ""},                                                                            // row 6
    {kLine, "The dispaly on a colour screen will reveal more information than a dispaly"},  // row 7
    {kLine, "using a black and white screen. The satellites will appear as small yellow"},  // row 8
    {kLine,
     "(white) dots on a blue (black) background. Additional information which will"},  // row 9
    {kLine,
     "help to identify the satellites is printed above the dispaly. J is Jupiter, and"},   // row 10
    {kLine, "the satellites are numbered 1 to 4. Satellites which are in occultaion or"},  // row 11
    {kLine,
     "eclipse, will disappear from the animated display. Thus one might find fewer"},  // row 12
    {kLine,
     "than four satellites. A satellite in transit will appaer as a green (black) dot"},  // row 13
    {kLine,
     "on the planet's disk, while the shadow of a satellite will appear as a red"},      // row 14
    {kLine, "rea (black). Therefore sometimes more than 4 dots might be encountered."},  // row 15
    {kLine, ""},                                                                         // row 16
    {kLine,
     "In the optional printout J is Jupiter, the satellites are usually numbered"},  // row 17
    {kLine,
     "1 to 4. An eclipsed satellite will still be printed, but its designation will"},  // row 18
    {kLine,
     "be a letter from a to d corresponding to the numbers 1 to 4. If two or more"},  // row 19
    {kLine, "satellites are in occultaion the letter X will be printed."},            // row 20
};

// Page 3: operating instructions 1.
constexpr PageItem kPage3[] = {
    {kLine, ""},                             // row 3
    {kLine, "OPERATING INSTRUCTIONS (1):"},  // row 4
    {kLine, "---------------------------"},  // row 5
    {kLine, "DISPLAYS:"},                    // row 6
    {kLine, "---------"},                    // row 7
    {kText,
     "Both a Garaphic Black and White and a Graphic Colour terminal are supported."},  // row 8
    {kLine,
     "The selection is made as the program starts. Pick the coloured one if you can."},  // row 9
    {kLine, "INPUT:"},                                                                   // row 10
    {kLine, "------"},                                                                   // row 11
    {kText,
     "The program will prompt for the the initial values, to be specified in 24 clock,"},  // row 12
    {kLine,
     " Universal Time. All numerical values are to be entered as integers. Wrong"},  // row 13
    {kText,
     "values will be rejected; a BEEP will be issued and the program will re-prompt."},    // row 14
    {kText, "A special feature is the ability to run back in time, by using a negative"},  // row 15
    {kLine,
     "interval. Time will flow 'backwards' and the satellites' orbital movement will"},  // row 16
    {kLine, "be reversed."},                                                             // row 17
    {kLine, "OUTPUT:"},                                                                  // row 18
    {kLine, "-------"},                                                                  // row 19
    {kLine,
     "These results will be displayed: The date and time (in Universal time), the X"},  // row 20
    {kText,
     "and Y coordinates (expressed in units of Jupiter diameter) of the satelites with"},  // row 21
    {kLine,
     "reference to the planet center. The phenomena, if any, of the satellites. The"},  // row 22
    {kLine,
     "longitude configuration, and the animated display of the satellites. A printed"},  // row 23
    {kText,
     "list of predictions including a proportional longitude display, may be printed."},  // row 24
};

// Page 4: operating instructions 2.
constexpr PageItem kPage4[] = {
    {kLine, ""},                             // row 3
    {kLine, "OPERATING INSTRUCTIONS (2):"},  // row 4
    {kLine, "---------------------------"},  // row 5
    {kLine, ""},                             // row 6
    {kLine, "CONTROL(1):"},                  // row 7
    {kLine, "-----------"},                  // row 8
    {kLine,
     "The common, and initial, mode of operation is a continous run of the program"},  // row 9
    {kLine,
     "with the printer inactive. These, as well as other modes, can be changed during"},  // row 10
    {kLine,
     "the run, by typing one of the control commands listed on the last line of the"},  // row 11
    {kLine, "display screen. The commands are grouped by five categories."},            // row 12
    {kLine,
     "The first group {C M} is used to switch between Continous and Manual modes."},  // row 13
    {kLine,
     "In the continous mode no intervation is required, while in the mnaual mode each"},  // row 14
    {kText, "new result have to be requested by pressing a key. The second group {"},     // row 15
    {kText, "\x11"},
    {kText, "\xD9"},
    {kLine, " W}"},
    {kLine,
     "lists the commands specifying a temporary stop in the continous run (W) and the"},   // row 16
    {kLine, "fact that exiting from such a stop and the signal for the go-ahead to the"},  // row 17
    {kLine,
     "manual mode are by pressing any key. Pressing the first letter of the third"},  // row 18
    {kLine,
     "group {P Q} will activate the Printer, while the second letter is the command"},  // row 19
    {kLine,
     "to Quiesce it. The printer is not in continous operation, but prints only the"},  // row 20
    {kLine,
     "start and end of the phenomena. Also, the printer will not be operative when"},  // row 21
    {kLine,
     "the program runs 'backward' in time (a negative interval), which could be used"},  // row 22
    {kLine, "to backtarck a display in order to restudy it, or for special effects."},   // row 23
};

// Page 5: operating instructions 3.
constexpr PageItem kPage5[] = {
    {kLine, ""},                                                                            // row 3
    {kLine, "OPERATING INSTRUCTIONS (3):"},                                                 // row 4
    {kLine, "---------------------------"},                                                 // row 5
    {kLine, ""},                                                                            // row 6
    {kLine, "CONTROL(2):"},                                                                 // row 7
    {kLine, "-----------"},                                                                 // row 8
    {kLine, "The fourth group {F S} is used to control the speed of the calculation and"},  // row 9
    {kLine,
     "display. Common runs are done at the maximium speed (default - no delay), yet"},  // row 10
    {kLine,
     "it might be worthwhile to slow the display during demonstartions run on a fast"},  // row 11
    {kLine,
     "model. S will Slow the program by incrementing a built delay, while F will make"},  // row 12
    {kLine,
     "the program run Faster by reducing the delay. The last group {H I N T} is used"},  // row 13
    {kText,
     "for controlling the run. H, will display the single screen of the Help facility"},  // row 14
    {kLine,
     "listing the current values of the various variables. I, will prompt for a new"},  // row 15
    {kText,
     "Interval. N, will prompt for a New set of variables, while T will terminate the"},  // row 16
    {kLine, "run."},                                                                      // row 17
};
void printPage(Console& c, std::span<const PageItem> page) {
  for (const PageItem& item : page) {
    if (item.operation == kText) {
      c.printText(item.text);
    } else {
      c.printLine(item.text);
    }
  }
}

void pausePage(Program& p, FieldKind kind) {
  Console& c = p.console;
  c.flushTypeAhead();
  c.moveCursor(25, 1);
  const std::array<FieldKind, 1> fields{kind};
  c.askLine("To continue, press the ENTER key.", false, fields);  // the reply is discarded
}

// The pages in order, each with the kind of field its pause reads (the first
// two take a number, so a letter there gets "Redo from start").
struct Page {
  std::span<const PageItem> items;
  FieldKind pause;
};
constexpr Page kPages[] = {
    {kPage1, FieldKind::Integer16}, {kPage2, FieldKind::Integer16}, {kPage3, FieldKind::Text},
    {kPage4, FieldKind::Text},      {kPage5, FieldKind::Text},
};

}  // namespace

void printPageHeading(Program& p) {
  Console& c = p.console;
  c.moveCursor(1, 16);
  c.printLine("Phenomena of the Galilean Satellites of Jupiter");
  c.moveCursor(2, 16);
  c.printLine("===============================================");
}

void showInstructions(Program& p) {
  setUpTextPage(p);
  for (std::size_t n = 0; n < std::size(kPages); ++n) {
    if (n == 1) {
      showDemonstration(p);  // hands back a cleared page screen with the heading
    } else if (n > 1) {
      p.console.clearScreen();
    }
    printPageHeading(p);
    printPage(p.console, kPages[n].items);
    pausePage(p, kPages[n].pause);
  }
}

}  // namespace galilean::program
