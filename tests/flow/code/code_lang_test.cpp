#include "flow/code/code_lang.h"

#include <gtest/gtest.h>

#include <climits>

#include "data/project/system_data.h"
#include "flow/status/status_support.h"

using statustest::BoxText;
using statustest::StatusStage;

namespace {

constexpr int kKeep = INT_MIN;  // the variable is not checked

// Common variables 0 = 7, 1 = 77, 2 = c2 and stage variable 0 = 9 before each statement.
struct Case {
  const char* text;
  int c1;
  int rc = 1;
  const char* box = nullptr;  // code page 932; null: no box
  int c2Before = 0;
  int c2 = kKeep;
  int draws = -1;  // draws of the generator, -1 not checked
};

void RunCases(StatusStage& s, const std::vector<Case>& cases) {
  for (const Case& t : cases) {
    s.m_common.assign(1001, 0);
    s.m_common[0] = 7;
    s.m_common[1] = 77;
    s.m_common[2] = t.c2Before;
    s.Mode().m_StageVars[0] = 9;
    SeedRandom(1);
    const uint64_t draws = RandomDrawCount();
    EXPECT_EQ(RunCode(t.text, s.m_actor), t.rc) << t.text;
    if (t.c1 != kKeep) {
      EXPECT_EQ(s.m_common[1], t.c1) << t.text;
    }
    if (t.c2 != kKeep) {
      EXPECT_EQ(s.m_common[2], t.c2) << t.text;
    }
    EXPECT_EQ(s.m_common[0], 7) << t.text;
    EXPECT_EQ(s.Mode().m_StageVars[0], 9) << t.text;
    if (t.draws >= 0) {
      EXPECT_EQ(RandomDrawCount() - draws, static_cast<uint64_t>(t.draws)) << t.text;
    }
    const std::vector<std::string> boxes = s.Boxes();
    if (t.box) {
      EXPECT_EQ(boxes, std::vector<std::string>{BoxText(t.box)}) << t.text;
    } else {
      EXPECT_TRUE(boxes.empty()) << t.text << ": " << (boxes.empty() ? "" : boxes[0]);
    }
  }
}

}  // namespace

TEST(CodeLang, ArithmeticByPriorityAndWords) {
  StatusStage s;
  RunCases(s, {
                  {"C1 = 2 + 3 * 4", 14},
                  {"C1 = 7 / -2", -3},
                  {"C1 = -7 % 3", -1},
                  {"C1 = (1 + 2) * 3", 9},
                  {"C1 = 1+2", 1},  // one word, read as a number
                  {"C1 = 8 / 2 * 3", 12},
                  {"C1 = 1 - 2 + 3", 2},
                  {"C1 = 2 * 3 % 4", 2},
                  {"C1 = 100 / 7 % 5", 4},
                  {"C1 = 1 + 2 * 3 - 4 / 2", 5},
                  {"C1 = ((2 + 3)) * (4)", 20},
                  {"C1 = 2 * (3 + (4 - 1))", 12},
                  {"C1 = 10 - (2)", 8},
                  {"C1 = 10 -(2)", 10},  // "-(2)" is a word, not an operator
                  {"C1 =(2)", 77},       // "=(2)" neither
                  {"C1 = 3 (0 - 5)", 3},
                  {"C1 = abs(5)", 0},  // an unknown function stays in its word
                  {"C1 = -5", -5},
                  {"C1 = +5", 5},
                  {"C1 = - 5", 77},  // "-" takes "=" as its left operand
                  {"   C1   =   5   ", 5},
                  {"C1 = \t5", 5},  // the number skips the tab
                  {"C1 =\t5", 77},  // only spaces separate words
                  {"7", 77},
                  {"HP = 5", 77},  // not a status word: the number 0
              });
}

TEST(CodeLang, OperandsAreReadBeforeAnyOperatorRuns) {
  StatusStage s;
  RunCases(s, {
                  {"C1 = 5 C2 = C1", 5, 1, nullptr, 0, 77},
                  {"C1 = C2 = 3", 8, 1, nullptr, 8, 8},  // the second "=" has no storage
                  {"C2 = 4 C1 = C2 * 2", 16, 1, nullptr, 8, 4},
                  {"C1 = 1 C1 = C1 + 1", 78},
                  {"C1 = 1 = 2", 1},
                  {"C1 = Cat + 4", 11},  // "C" and anything: common variable atoi(rest)
                  {"C1 = S + 4", 13},
                  {"C1 = C0 + S0", 16},
              });
}

TEST(CodeLang, ObjectPrefixes) {
  StatusStage s;
  RunCases(s, {
                  {"C1 = 2 + 1.5", 7},  // after a word an unknown prefix is dropped
                  {"C1 = .5", 5},
                  {"my.C1 = 3", 3},
                  {"sys.C1 = 4", 4},
                  {"my.my.C1 = 6", 6},
                  {"1.5", 77, 0, "オブジェクト \"1.\" が認識できません！"},
                  {"foo.hp = 1", 77, 0, "オブジェクト \"foo.\" が認識できません！"},
                  {".5", 77, 0, "オブジェクト \".\" が認識できません！"},
                  {"tg.C1 = 1", 77, 0},  // an empty target slot ends the statement silently
                  {"C1 = tg2.5", 77, 0},
                  {"sys.hp = 1", 77, 0},  // a status without a character
              });
}

TEST(CodeLang, RandomDrawsOncePerCall) {
  StatusStage s;
  // Seed 1 draws 41, 18467, 6334, ...
  RunCases(s, {
                  {"C1 = rand(6, 1)", 6, 1, nullptr, 0, kKeep, 1},
                  {"C1 = rand(1,6) + rand(1,6)", 12, 1, nullptr, 0, kKeep, 2},
                  {"C1 = rand(rand(1,2), 10)", 10, 1, nullptr, 0, kKeep, 2},
                  {"C1 = (rand(1, 6)) * 10", 60, 1, nullptr, 0, kKeep, 1},
                  {"C1 = rand(,1,6)", 6, 1, nullptr, 0, kKeep, 1},  // empty arguments are dropped
                  {"C1 = rand(1,,6)", 6, 1, nullptr, 0, kKeep, 1},
                  {"C1 = 5+rand(1,6)", 5, 1, nullptr, 0, kKeep, 0},  // no call: "5+rand" is no name
                  {"C1 = rand(5)", 77, 0, "関数 rand の引数が不正です！", 0, kKeep, 0},
                  {"C1 = rand(1,)", 77, 0, "関数 rand の引数が不正です！", 0, kKeep, 0},
                  {"C1 = rand(1, 2, 3)", 77, 0, "関数 rand の引数が不正です！", 0, kKeep, 0},
                  {"C1 = rand(1, 6", 77, 0, "\")\"が見つかりません！", 0, kKeep, 0},
                  {"C1 = (2", 77, 0, "\")\"が見つかりません！"},
              });
}

TEST(CodeLang, DivisionByZeroAndOverflow) {
  StatusStage s;
  RunCases(s, {
                  {"C1 = 5 / 0", 77, 0, "0除算が行われました！(C1 = 5 / 0)"},
                  {"C1 = 5 % 0", 77, 0, "0除算が行われました！(C1 = 5 % 0)"},
                  // Inside parentheses the error yields 0 there and the statement goes on.
                  {"C1 = (5 / 0)", 0, 0, "0除算が行われました！(5 / 0)"},
                  {"C1 = rand((5 / 0), 3)", 1, 0, "0除算が行われました！(5 / 0)", 0, kKeep, 1},
                  {"C1 = 5000000", 999999},
                  {"C1 = -5000000", -999999},
                  {"C1 = 2147483647 + 1", -999999},  // wraps, then clamps
                  {"C1 = 65536 * 65536", 0},
                  {"C1 = -2147483648 / -1 + 5", -999999},
                  {"C1 = -2147483648 % -1 + 5", 5},
                  {"C1 = 3000000000 / 10000", 214748},  // a number past the int range is held at its end
                  {"C1 = -99999999999999999999 / 10000000", -214},
              });
}

// A statement that starts or ends with an operator reports the bad neighbour as a bad
// index and stores nothing.
TEST(CodeLang, AnOperatorWithoutANeighbourIsABadIndex) {
  StatusStage s;
  RunCases(s, {{"= 5", 77, 0}, {"C1 =", 77, 0}, {"C1 = 2 +", 77, 0}});
  EXPECT_EQ(s.Log(), "err V[-1] ( 2 , 40 )\r\nerr V[2] ( 2 , 40 )\r\nerr V[4] ( 4 , 40 )\r\n");
  EXPECT_EQ(s.Closes(), 3);
}

// A bad variable number is reported and closes the program; the write goes nowhere, so
// variable 0 keeps its value.
TEST(CodeLang, BadVariableNumbersAreReportedAndStoreNothing) {
  StatusStage s;
  RunCases(s, {{"C1000 = 1", 77}, {"C1001 = 1", 77}, {"S1000 = 1", 77}, {"C-1 = 3", 77}, {"C1 = C2000 + 1", 8}});
  EXPECT_EQ(s.m_common[1000], 0);
  EXPECT_EQ(s.Mode().m_StageVars[0], 9);
  EXPECT_EQ(s.Log(),
            "err V[1001] ( 1001 , 4 )\r\nerr V[1000] ( 1000 , 4 )\r\nerr V[-1] ( 1001 , 4 )\r\n"
            "err V[2000] ( 1001 , 4 )\r\n");
  EXPECT_EQ(s.Closes(), 4);
  s.m_common[1000] = 0;
  EXPECT_EQ(RunCode("C1000 = 1", s.m_actor), 1);
  EXPECT_EQ(s.m_common[1000], 1);
}

// With the legacy switch of old projects only the left operand and the operator are
// removed; the right operand stays for the next operator.
TEST(CodeLang, LegacyOperandRemoval) {
  StatusStage s;
  g_SystemData.m_bCompat752 = 1;
  RunCases(s, {
                  {"C1 = 1 + 2 + 3", 3},
                  {"C1 = 1 + 5 + 3", 6},
                  {"C1 = 10 - 2 - 3", 8},
                  {"C1 = 2 + 3 * 4", 14},
              });
  EXPECT_EQ(EvalCodeParens("1 + 2 + 3", s.m_actor), 5);
  g_SystemData.m_bCompat752 = 0;
  EXPECT_EQ(EvalCodeParens("1 + 2 + 3", s.m_actor), 6);
  RunCases(s, {{"C1 = 10 - 2 - 3", 5}});
}

TEST(CodeLang, BoxTextsAreCutToTheBoxBuffer) {
  StatusStage s;
  // 1023 bytes: the 14 of the text before the word, then the word cut short.
  EXPECT_EQ(RunCode(std::string(2000, 'x') + ".5", s.m_actor), 0);
  EXPECT_EQ(s.Boxes(), std::vector<std::string>{BoxText("オブジェクト \"") + std::string(1009, 'x')});
  // Cut on a character boundary: 504 double-byte characters and no lone lead byte.
  std::string wide;
  for (int i = 0; i < 1000; ++i) wide += "ア";
  EXPECT_EQ(RunCode(wide + ".5", s.m_actor), 0);
  std::string expected = BoxText("オブジェクト \"");
  for (int i = 0; i < 504; ++i) expected += BoxText("ア");
  EXPECT_EQ(s.Boxes(), std::vector<std::string>{expected});
  // A statement past the limit is evaluated up to it.
  const std::string longText = "C1 = 5" + std::string(kCodeStatementLimit, ' ') + "C2 = 6";
  EXPECT_EQ(RunCode(longText, s.m_actor), 1);
  EXPECT_EQ(s.m_common[1], 5);
  EXPECT_EQ(s.m_common[2], 0);
}
