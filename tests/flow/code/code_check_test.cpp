// Checking a statement without running it: the same parser meets the same errors with
// the same messages, reads and writes nothing, and draws no random number.
#include <gtest/gtest.h>

#include "flow/code/code_lang.h"
#include "flow/status/status_support.h"
#include "foundation/random.h"

using statustest::BoxText;
using statustest::StatusStage;

namespace {

struct CheckCase {
  const char* text;
  std::vector<const char*> boxes;  // code page 932
  std::string end = "";
};

std::vector<std::string> Utf8(const std::vector<std::string>& sjis) {
  std::vector<std::string> out;
  for (const std::string& s : sjis) out.push_back(BoxText(s.c_str()));
  return out;
}

}  // namespace

TEST(CodeCheck, FindsTheErrorsOfARunWithoutRunning) {
  StatusStage s;
  const CheckCase cases[] = {
      {"S1 = (S1 +30", {"\")\"が見つかりません！"}},
      {"S1 = S1 / 00", {"0除算が行われました！(S1 = S1 / 00)"}},
      {"C1 = 7 % (3 - 3)", {"0除算が行われました！(C1 = 7 % 0)"}},
      {"C1 = 5 / (C2 = 0)", {"0除算が行われました！(C1 = 5 / 0)"}},
      {"C1 = (5 / 0) / 0", {"0除算が行われました！(5 / 0)", "0除算が行われました！(C1 = 0 / 0)"}},
      {"C1 = (C2) / 0", {"0除算が行われました！(C1 = ? / 0)"}},
      {"C1 = rand(5)", {"関数 rand の引数が不正です！"}},
      {"C1 = rand(1, 6", {"\")\"が見つかりません！"}},
      {"foo.hp = 1", {"オブジェクト \"foo.\" が認識できません！"}},
      // What only the running game fixes is no error.
      {"S1 = S1 / S2", {}},
      {"C1 = 5 / my.hp % tg2.v3 / pl.def / time", {}},
      {"C1 = 5 / (C2 - C2)", {}},
      {"C1 = 5 / rand(0, 0)", {}},
      {"my.hp = 5 / (my.hp = 0)", {}},
      {"tg.hp = 3 C1 = 1 + 2 * 3", {}},
      // What ends the program.
      {"C1 = 2 +", {}, "has the operator \"+\" without an operand on its right"},
      {"= 5", {}, "has the operator \"=\" without an operand on its left"},
      {"C1001 = 1", {}, "names common variable 1001, outside the variables 0 to 1000"},
      {"C1 = S1000", {}, "names stage variable 1000, outside the variables 0 to 999"},
  };
  for (const CheckCase& t : cases) {
    s.m_common.assign(1001, 0);
    s.m_common[2] = 4;
    s.m_actor.m_nHP = 3;
    const uint64_t draws = RandomDrawCount();
    const cCodeCheck check = CheckCode(t.text);
    std::vector<std::string> want;
    for (const char* b : t.boxes) want.push_back(BoxText(b));
    EXPECT_EQ(Utf8(check.boxes), want) << t.text;
    EXPECT_EQ(check.end, t.end) << t.text;
    // Nothing was run: no box, no log line, no close, no store, no draw.
    EXPECT_TRUE(s.Boxes().empty()) << t.text;
    EXPECT_EQ(s.Log(), "") << t.text;
    EXPECT_EQ(s.Closes(), 0) << t.text;
    EXPECT_EQ(s.m_common[1], 0) << t.text;
    EXPECT_EQ(s.m_common[2], 4) << t.text;
    EXPECT_EQ(s.m_actor.m_nHP, 3) << t.text;
    EXPECT_EQ(RandomDrawCount(), draws) << t.text;
  }
}

// Where the text fixes every value, the check shows what the run shows, box for box.
TEST(CodeCheck, AgreesWithTheRunWhereTheTextFixesTheValues) {
  StatusStage s;
  for (const char* text : {"C1 = (4 +1", "C1 = 9 / (2 - 2)", "C1 = (1 / 0) % 0", "C1 = rand(1, 2, 3)", "C1 = rand(1",
                           "x.C1 = 2", "C1 = 1 + (2 * 3)", "C1 = 5 / (C3 = 0)"}) {
    const cCodeCheck check = CheckCode(text);
    EXPECT_EQ(RunCode(text, s.m_actor), check.boxes.empty() ? 1 : 0) << text;
    EXPECT_EQ(s.Boxes(), Utf8(check.boxes)) << text;
  }
}
