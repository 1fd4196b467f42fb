// The label tables of the printed predictions and the run screen.
#include "program/labels.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace galilean::program {
namespace {

// Both tables count from 1 while the lists here count from 0, hence the i - 1. The state labels
// are blank-padded to five characters, and state 6 has only blanks.
TEST(LabelTables, StateLabelsAndEclipseLetters) {
  LabelTables labels;
  initLabelTables(labels);
  const char* const states[] = {"Tr   ", "Oc   ", "Sh   ", "Tr+Sh", "Ec   ", "     ", "Oc+Ec"};
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(labels.stateLabels[i], states[i - 1]) << i;
  }
  const char* const letters[] = {"a", "b", "c", "d"};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_EQ(labels.eclipseLetters[i], letters[i - 1]) << i;
  }
}

// The map names 24 of the 64 pairs of previous and next state. Trailing blanks belong to the text,
// since the printed event line joins these labels as they stand.
TEST(LabelTables, TransitionLabelsAreExactAndOtherCellsBlank) {
  const std::map<std::pair<int, int>, std::string> texts = {
      {{0, 1}, "Tr I "},      {{0, 2}, "Oc D "},       {{0, 3}, "Sh I "},
      {{0, 4}, "Tr+Sh I "},   {{0, 5}, "Ec D "},       {{0, 7}, "Oc+Ec D "},
      {{1, 0}, "Tr E "},      {{1, 3}, "Tr E, Sh I"},  {{1, 4}, "Tr+Sh I "},
      {{2, 0}, "Oc R "},      {{2, 5}, "Oc R, Ec D "}, {{2, 7}, "Oc+Ec D "},
      {{3, 0}, "Sh E "},      {{3, 1}, "Sh E, Tr I "}, {{3, 4}, "Tr+Sh I "},
      {{4, 0}, "Tr+Sh R "},   {{4, 1}, "Sh E "},       {{4, 3}, "Tr E "},
      {{5, 0}, "Ec R "},      {{5, 2}, "Ec R, Oc D"},  {{5, 7}, "Oc+Ec D   "},
      {{7, 0}, "Oc+EC R   "}, {{7, 2}, "EC R "},       {{7, 5}, "Oc R "},
  };
  LabelTables labels;
  initLabelTables(labels);
  for (int previous = 0; previous <= 7; ++previous) {
    for (int next = 0; next <= 7; ++next) {
      const auto found = texts.find({previous, next});
      // A pair absent from the map must hold ten blanks, not an empty string. That covers an
      // unchanged state, such as 1 to 1, and the whole row and column of state 6.
      const std::string expected = found == texts.end() ? std::string(10, ' ') : found->second;
      EXPECT_EQ(labels.transitionLabels[previous][next], expected) << previous << " -> " << next;
    }
  }
}

}  // namespace
}  // namespace galilean::program
