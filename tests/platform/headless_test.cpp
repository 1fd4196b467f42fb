#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace galilean::platform {
namespace {

using console::KeyBuffer;
using console::KeyDemand;

HeadlessFrontend fromScript(const std::string& script) {
  KeyScript parsed = parseKeyScript(script);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return HeadlessFrontend(std::move(parsed.items));
}

// Drives the front end with demands ('p' poll, 'w' wait, 'u' pump), taking the
// key out of the buffer after each, as the program would; returns what each
// demand found ('.' for nothing).
std::string drive(HeadlessFrontend& frontend, const std::string& demands) {
  std::string found;
  for (char d : demands) {
    KeyBuffer keys;
    frontend.collectKeys(keys, d == 'p'   ? KeyDemand::Poll
                               : d == 'w' ? KeyDemand::Wait
                                          : KeyDemand::Pump);
    EXPECT_LE(keys.size(), 1U);
    found += keys.empty() ? '.' : static_cast<char>(keys.front().character);
  }
  return found;
}

struct TypingCase {
  std::string script;
  std::string demands;
  std::string found;
};

class HeadlessTyping : public ::testing::TestWithParam<TypingCase> {};

TEST_P(HeadlessTyping, TypesOnlyWhenLookedFor) {
  HeadlessFrontend frontend = fromScript(GetParam().script);
  EXPECT_EQ(drive(frontend, GetParam().demands), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Rules, HeadlessTyping,
                         ::testing::Values(
                             // Pumps never type; polls and waits take the next key.
                             TypingCase{"ab", "uupw", "..ab"},
                             // {N}: the next N polls find nothing.
                             TypingCase{"{2}ab", "pppp", "..ab"},
                             TypingCase{"a{1}{2}b", "ppppp", "a...b"}, TypingCase{"{0}a", "p", "a"},
                             // A wait drops a pending {N}, partly used or not.
                             TypingCase{"{5}ab", "ppwp", "..ab"}, TypingCase{"{5}{5}a", "w", "a"},
                             // Exhausted: polls find nothing.
                             TypingCase{"a", "ppp", "a.."}),
                         [](const auto& param) {
                           std::string name = std::to_string(param.index) + "_";
                           for (const char c : std::string(param.param.script))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(Headless, WaitOnAnExhaustedScriptEndsTheProgramWithStatus3) {
  HeadlessFrontend frontend = fromScript("a{4}");
  EXPECT_EQ(drive(frontend, "w"), "a");
  KeyBuffer keys;
  try {
    frontend.collectKeys(keys, KeyDemand::Wait);
    FAIL() << "no ProgramExit";
  } catch (const console::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
  }
}

TEST(Headless, KeepsTheScriptWhileAKeyIsStillWaiting) {
  HeadlessFrontend frontend = fromScript("b");
  KeyBuffer keys{console::Key::ofCharacter('a')};
  frontend.collectKeys(keys, KeyDemand::Poll);
  frontend.collectKeys(keys, KeyDemand::Wait);
  ASSERT_EQ(keys.size(), 1U);
  keys.clear();
  frontend.collectKeys(keys, KeyDemand::Wait);
  EXPECT_EQ(keys.front().character, 'b');
}

TEST(Headless, VirtualClockMovesOnlyBySleeping) {
  HeadlessFrontend frontend;
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), HeadlessFrontend::kStartSecondsOfDay);
  KeyBuffer keys;
  frontend.collectKeys(keys, KeyDemand::Poll);
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), 43200.0);
  // Many small sleeps add up exactly: ten of 0.1 s make one second.
  for (int i = 0; i < 10; ++i) frontend.sleepFor(0.1);
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), 43201.0);
  frontend.sleepFor(58.5);  // over a minute's turn
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), 43259.5);
  frontend.sleepFor(1.0);
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), 43260.5);
  frontend.sleepFor(-5);  // no time runs backwards
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), 43260.5);
  frontend.sleepFor(12 * 3600.0);  // past midnight the day starts again
  EXPECT_DOUBLE_EQ(frontend.secondsOfDay(), 60.5);
}

}  // namespace
}  // namespace galilean::platform
