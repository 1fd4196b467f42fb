/*
 * Fills the caller's LabelTables in two independent calls, one for the state, transition and
 * eclipse texts, the other for the body names.
 */
#include "program/labels.h"

namespace galilean::program {

void initLabelTables(LabelTables& labels) {
  labels.stateLabels = {"", "Tr   ", "Oc   ", "Sh   ", "Tr+Sh", "Ec   ", "     ", "Oc+Ec"};
  labels.eclipseLetters = {"", "a", "b", "c", "d"};

  // Blanks go in first, so a pair missing from kTransitions, such as an unchanged state or any
  // pair with state 6, reads as ten spaces.
  for (auto& row : labels.transitionLabels) {
    row.fill("          ");
  }
  struct Transition {
    int previous;
    int next;
    const char* text;
  };
  static constexpr Transition kTransitions[] = {
      {0, 1, "Tr I "},      {0, 2, "Oc D "},       {0, 3, "Sh I "},       {0, 4, "Tr+Sh I "},
      {0, 5, "Ec D "},      {0, 7, "Oc+Ec D "},    {1, 0, "Tr E "},       {1, 3, "Tr E, Sh I"},
      {1, 4, "Tr+Sh I "},   {2, 0, "Oc R "},       {2, 5, "Oc R, Ec D "}, {2, 7, "Oc+Ec D "},
      {3, 0, "Sh E "},      {3, 1, "Sh E, Tr I "}, {3, 4, "Tr+Sh I "},    {4, 0, "Tr+Sh R "},
      {4, 1, "Sh E "},      {4, 3, "Tr E "},       {5, 0, "Ec R "},       {5, 2, "Ec R, Oc D"},
      {5, 7, "Oc+Ec D   "}, {7, 0, "Oc+EC R   "},  {7, 2, "EC R "},       {7, 5, "Oc R "},
  };
  for (const Transition& t : kTransitions) {
    // Replaces the blanks whole, without padding: 1 to 3 stores the ten characters "Tr E, Sh I",
    // but 1 to 0 only five.
    labels.transitionLabels[t.previous][t.next] = t.text;
  }
}

// Until this runs, bodyNames is untouched by initLabelTables; J sits at index 5.
void loadBodyNames(LabelTables& labels) { labels.bodyNames = {"", "1", "2", "3", "4", "J"}; }

}  // namespace galilean::program
