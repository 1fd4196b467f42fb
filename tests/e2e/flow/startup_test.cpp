// Start-up through the real binary: the title banner, the display choice and
// the opening menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/flow/flow_support.h"
#include "support/png_read.h"

namespace galilean::testing {
namespace {

constexpr const char* kTitle = "Phenomena of Jupiter Satellites";
constexpr const char* kMenuPrompt = "(E or S)?";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Banner, MatchesTheReviewedPicture) {
  const auto result = runGalilean("");
  ASSERT_EQ(result.status, 3) << result.err;
  const auto snapshots = parseTrace(result.trace);
  ASSERT_FALSE(snapshots.empty());
  const auto& first = snapshots.front();
  EXPECT_EQ(info(first).what, "prompt");
  EXPECT_EQ(info(first).mode, "gfx640");

  const auto golden = lines(readFile(std::string(GALILEAN_TEST_DATA) + "/banner/banner.txt"));
  ASSERT_EQ(golden.size(), 25u);
  EXPECT_EQ(first.rows, golden);

  EXPECT_EQ(first.row(25), std::string(kTitle) + std::string(17, ' ') + kTitle);
  EXPECT_EQ(fromColumn(first.row(1), 18), "For a graphic/colour screen        enter C.");
  EXPECT_EQ(fromColumn(first.row(2), 18), "For a graphic/Black & White screen enter B.");
  EXPECT_EQ(fromColumn(first.row(25), 49), kTitle);
}

struct ChoiceCase {
  const char* name;
  const char* keys;
  int beeps;          // bells before the menu
  bool colourScreen;  // the starting values dialog in red, else the mode's black
};

const ChoiceCase kChoices[] = {
    {"capital_c", "C\\rS\\r", 0, true},
    {"small_c", "c\\rS\\r", 0, true},
    {"word_starting_with_c", "colour\\rS\\r", 0, true},
    {"capital_b", "B\\rS\\r", 0, false},
    {"other_then_empty_then_b", "x\\r\\rb\\rS\\r", 2, false},
};

class DisplayChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Run to the date prompt, where the script ends: its picture tells the choice.
TEST_P(DisplayChoice, GoesOnWithTheChosenDisplay) {
  const auto& c = GetParam();
  const auto result = runGalilean(c.keys);
  ASSERT_EQ(result.status, 3) << result.err;
  const auto snapshots = parseTrace(result.trace);

  const auto prompts = ofKind(snapshots, "prompt");
  // The display choice is asked once per bell, then the menu once.
  ASSERT_EQ(prompts.size(), static_cast<std::size_t>(c.beeps) + 3);
  for (int i = 0; i < c.beeps; ++i) {
    EXPECT_EQ(info(prompts[static_cast<std::size_t>(i) + 1]).beeps, i + 1);
    EXPECT_EQ(info(prompts[static_cast<std::size_t>(i) + 1]).mode, "gfx640");
  }
  const auto& menu = prompts[static_cast<std::size_t>(c.beeps) + 1];
  EXPECT_EQ(info(menu).mode, "gfx320");
  EXPECT_EQ(menu.row(10), kMenuPrompt);

  const auto dialog = prompts.back();
  EXPECT_EQ(info(dialog).mode, "text40");
  const auto png = readPng(result.screenshot().string());
  ASSERT_TRUE(png.ok()) << png.error;
  // An empty cell of row 3: red background for colour, black otherwise.
  const auto pixel = png.at(4, 20);
  if (c.colourScreen) {
    EXPECT_GT(pixel[0], 0x80);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(pixel[2], 0);
  } else {
    EXPECT_EQ(pixel, (std::array<std::uint8_t, 3>{0, 0, 0}));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayChoice, ::testing::ValuesIn(kChoices),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(OpeningMenu, Layout) {
  const auto result = runGalilean("C\\r");
  ASSERT_EQ(result.status, 3) << result.err;
  const auto menu = lastInput(parseTrace(result.trace));
  EXPECT_EQ(info(menu).mode, "gfx320");
  EXPECT_EQ(menu.row(5), "For an Explanations and instructions");
  EXPECT_EQ(menu.row(6), "instructions enter E");
  EXPECT_EQ(menu.row(8), "To Start, enter S");
  EXPECT_EQ(menu.row(10), kMenuPrompt);
  EXPECT_EQ(menu.row(22), "   " + std::string(35, '-'));
  for (int row : {20, 23}) {
    EXPECT_EQ(menu.row(row).substr(0, 3), "   ") << row;
    EXPECT_GT(menu.row(row).size(), 3u) << row;
    EXPECT_LE(menu.row(row).size(), 40u) << row;
  }
  // The banner is gone: the menu clears the screen.
  EXPECT_EQ(menu.row(25), "");
}

struct MenuCase {
  const char* name;
  const char* answers;
  int beeps;
  int menuPrompts;  // times the menu was drawn
};

const MenuCase kMenuAnswers[] = {
    {"s", "s\\r", 0, 1},
    {"word_starting_with_s", "Sally\\r", 0, 1},
    {"empty_then_s", "\\rS\\r", 1, 2},
    {"other_then_s", "x\\rs\\r", 1, 2},
};

class MenuAnswer : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuAnswer, StartsOrDrawsTheMenuAgain) {
  const auto& c = GetParam();
  const auto result = runGalilean(std::string("C\\r") + c.answers);
  ASSERT_EQ(result.status, 3) << result.err;
  const auto snapshots = parseTrace(result.trace);
  int menus = 0;
  for (const auto& s : ofKind(snapshots, "prompt")) {
    if (s.row(10) == kMenuPrompt) {
      ++menus;
      // Drawn again in full after a bell.
      EXPECT_EQ(s.row(5), "For an Explanations and instructions");
      EXPECT_EQ(s.row(11), "");
    }
  }
  EXPECT_EQ(menus, c.menuPrompts);
  const auto last = lastInput(snapshots);
  EXPECT_EQ(info(last).beeps, c.beeps);
  EXPECT_EQ(last.row(1), "Specify Starting Values of Iquiry:");
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuAnswer, ::testing::ValuesIn(kMenuAnswers),
                         [](const auto& param) { return std::string(param.param.name); });

// "E" shows the instruction pages and then goes straight on to the dialog.
TEST(OpeningMenu, InstructionsThenTheDialog) {
  // More Enter keys than the instruction pages need; the dialog takes the rest.
  std::string keys = "C\\rE\\r";
  for (int i = 0; i < 30; ++i) keys += "\\r";
  const auto result = runGalilean(keys);
  ASSERT_EQ(result.status, 3) << result.err;
  const auto prompts = ofKind(parseTrace(result.trace), "prompt");
  int menus = 0, pages = 0;
  for (const auto& s : prompts) {
    menus += s.row(10) == kMenuPrompt ? 1 : 0;
    pages += shows(s, "To continue, press the ENTER key.") ? 1 : 0;
  }
  EXPECT_EQ(menus, 1);
  EXPECT_GT(pages, 0);
  EXPECT_TRUE(shows(lastInput(parseTrace(result.trace)), "(Years: -9998 to +9998) ?"));
}

}  // namespace
}  // namespace galilean::testing
