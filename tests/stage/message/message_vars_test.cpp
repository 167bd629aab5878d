// The variable fields of message texts.
#include <gtest/gtest.h>

#include <string>

#include "foundation/log.h"
#include "stage/message/message.h"
#include "stage/mode/mode_progress.h"
#include "stage/stage_support.h"
#include "support/test_support.h"

namespace {

class MessageVars : public ::testing::Test {
 protected:
  MessageVars() {
    m_savedVars = g_Progress.m_Variables;
    g_Progress.m_Variables.assign(1001, 0);
    g_Progress.m_Variables[1] = 1234;
    g_Progress.m_Variables[5] = 42;
    g_Progress.m_Variables[6] = -42;
    g_Progress.m_Variables[7] = 0;
    g_Progress.m_Variables[1000] = 7;
    m_world.m_mode.m_StageVars.assign(1000, 0);
    m_world.m_mode.m_StageVars[12] = 99;
    m_world.m_mode.m_StageVars[999] = 3;
  }
  ~MessageVars() override { g_Progress.m_Variables = m_savedVars; }
  static std::string Expand(std::string s) {
    ExpandMessageVars(s);
    return s;
  }

  stagetest::StageWorld m_world;
  cSafeVector<int32_t> m_savedVars;
};

TEST_F(MessageVars, FieldsAreReplacedByTheirValues) {
  struct CASE {
    const char* in;
    const char* out;
  } cases[] = {
      {"#C5", "42"},
      {"#C5_4.", "  42"},
      {"#C5_4Z.", "0042"},
      {"#C5_4P.", "+  42"},
      {"#C5_4p", "+  42"},
      {"#C6_4.", "-  42"},
      {"#C6_4Z", "-0042"},
      {"#C1_1", "1234"},   // a width below the digit count is ignored
      {"#C1_25", " 1234"},  // the last width digit wins: 5
      {"#C7_3", "  0"},    // the last digit stays
      {"#c5#s12", "4299"},
      {"#S12.", "99"},
      {"#S12 kg", "99 kg"},
      {"#S12..", "99."},
      {"#C1000", "7"},
      {"#S999", "3"},
      {"#CS5", "42"},       // C wins
      {"#C5S12", "0"},      // digits after a mark still add to the number: 512
      {"HP:#C5_3/#C1", "HP: 42/1234"},
      {"#C0", "#C0"},
      {"#C1001", "#C1001"},
      {"#X5", "#X5"},
      {"#5", "#5"},
      {"#S0", "#S0"},
      {"#S1000", "#S1000"},  // the stage keeps 1000 variables, 0 to 999
      {"#S99999999999", "#S99999999999"},
      {"##C5", "#42"},
      {"#", "#"},
      {"#C5_", "42"},
  };
  for (const CASE& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;
}

TEST_F(MessageVars, DoubleByteCharactersAreSkippedWhole) {
  // The trail byte of the first character is '#' (0x23 is not a trail byte, so that one
  // is text); 0x81 0x94 is the full-width '#'.
  EXPECT_EQ(Expand("\x81\x94" "C5"), "\x81\x94" "C5");
  EXPECT_EQ(Expand("\x83\x5c#C5"), "\x83\x5c" "42");
}

TEST_F(MessageVars, ExtremeValuesKeepTheirDigits) {
  g_Progress.m_Variables[5] = INT32_MIN;
  EXPECT_EQ(Expand("#C5"), "-2147483648");
  g_Progress.m_Variables[5] = INT32_MAX;
  EXPECT_EQ(Expand("#C5_9Z"), "2147483647");
}

}  // namespace
