// The label tables of the printed predictions and the run screen: the
// phenomenon states, the changes from one state to the next as the printer
// logs them, the letters of eclipsed satellites and the bodies' names.
#pragma once

#include <array>
#include <string>

namespace galilean::program {

struct LabelTables {
  std::array<std::string, 8> stateLabels;                      // 1-7
  std::array<std::array<std::string, 8>, 8> transitionLabels;  // (previous, new)
  std::array<std::string, 5> eclipseLetters;                   // 1-4
  std::array<std::string, 6> bodyNames;                        // 1-5
};

void initLabelTables(LabelTables& labels);
// The bodies' names, which the program loads with the satellites' elements.
void loadBodyNames(LabelTables& labels);

}  // namespace galilean::program
