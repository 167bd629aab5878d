// The turn, jump, shot, sword and summon commands: when in a command's life each acts.
#include <gtest/gtest.h>

#include <vector>

#include "data/project/database.h"
#include "flow/cmds/cmd_support.h"
#include "flow/cmds/executors.h"

using cmdtest::Cmd;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

namespace {
// A character that records the step counter every call of its jump sees.
class Jumper : public PlainChara {
 public:
  void Jump(cCmdRun& run) override { seen.push_back(RunCounter(run)); }
  std::vector<int> seen;
};
}  // namespace

TEST(ActCmds, JumpCallsTheCharactersJumpEveryStepWithTheCounter) {
  StageWorld w;
  Jumper c;
  Cmd cmd(10);
  for (int s = 0; s < 5; ++s) {
    c.m_bHoldScreenX = c.m_bHoldScreenY = 1;
    CmdJump(c, cmd.run);
    EXPECT_EQ(c.m_bHoldScreenX + c.m_bHoldScreenY, 0);
  }
  EXPECT_EQ(c.seen, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(ActCmds, TurnFacingTable) {
  StageWorld w;
  PlainChara left, right;
  left.Place(100, 0);
  right.Place(300, 0);
  const struct {
    int change, dirBefore, wallSide;
    cCharaBase* target;  // in slot (change - 2) / 2
    int dirAfter;
  } cases[] = {
      {0, 1, 0, nullptr, 0},  {1, 0, 0, nullptr, 1},
      {2, 0, 0, &right, 1},   {3, 0, 0, &right, 0},  {4, 1, 0, &left, 0}, {5, 0, 0, &left, 1},
      {8, 0, 0, &right, 1},   {9, 1, 0, &left, 1},
      {10, 1, 0, nullptr, 0}, {10, 0, 1, nullptr, 1}, {11, 1, 1, nullptr, 0}, {11, 0, 0, nullptr, 1},
      {12, 1, 0, nullptr, 1},  // unknown change: no turn
  };
  for (const auto& t : cases) {
    PlainChara c;
    c.Place(200, 0);
    c.m_Data.m_cFacingSwitch = 1;  // only fixed-direction characters turn by command
    c.m_nDir = t.dirBefore;
    c.m_nWallSide = t.wallSide;
    if (t.change >= 2 && t.change <= 9) c.m_Targets.At((t.change - 2) / 2) = t.target;
    Cmd cmd(9);
    cmd.cmd.m_Params.assign(1, t.change);
    CmdTurn(c, cmd.run);
    EXPECT_EQ(c.m_nDir, t.dirAfter) << "change " << t.change;
    c.m_Targets.assign(kTargetSlots, nullptr);
  }
}

TEST(ActCmds, TurnRepeatsEveryTenthAndWaitsOnAnEmptySlot) {
  StageSpec spec;
  spec.hitLevel = 12;  // N = 2: a tenth of a second is 12 steps
  StageWorld w(spec);
  PlainChara c;
  Cmd cmd(9);
  cmd.cmd.m_Params.assign(1, 0);
  c.m_Data.m_cFacingSwitch = 0;
  c.m_nDir = 1;
  CmdTurn(c, cmd.run);
  EXPECT_EQ(c.m_nDir, 1);  // a character that turns with its movement is left alone
  EXPECT_EQ(RunCounter(cmd.run), 0);

  c.m_Data.m_cFacingSwitch = 1;
  for (int s = 0; s < 12; ++s) {
    c.m_nDir = 1;
    CmdTurn(c, cmd.run);
    EXPECT_EQ(c.m_nDir, s == 0 ? 0 : 1) << s;
  }
  EXPECT_EQ(RunCounter(cmd.run), 0);
  c.m_nDir = 1;
  CmdTurn(c, cmd.run);
  EXPECT_EQ(c.m_nDir, 0);  // the thirteenth step turns again

  Cmd toward(9);
  toward.cmd.m_Params.assign(1, 2);  // toward target 1, whose slot is empty
  for (int s = 0; s < 3; ++s) CmdTurn(c, toward.run);
  EXPECT_EQ(RunCounter(toward.run), 0);
}

TEST(ActCmds, ShotAndSummonsActAtTheStartOfEachTenthTheSwordOnce) {
  StageSpec spec;
  spec.hitLevel = 12;  // N = 2
  StageWorld w(spec);
  PlainChara c;
  // Use time 0.3 s at N = 2: 36 steps, acting at steps 1, 13 and 25.
  for (auto exec : {CmdShot, CmdSummonBlock, CmdSummonChara, CmdSummonItem}) {
    Cmd cmd(11);
    std::vector<int> acting;
    for (int s = 1; s <= 36; ++s) {
      if (RunCounter(cmd.run) == 0) acting.push_back(s);
      exec(c, cmd.run);
    }
    EXPECT_EQ(acting, (std::vector<int>{1, 13, 25}));
  }
  const auto savedTypes = g_Database.m_SwordType;
  g_Database.m_SwordType.assign(1, cSwordTypeData());
  g_Database.m_SwordType.At(0).m_Frames.assign(1, cSwordFrame());
  Cmd sword(12);
  for (int s = 0; s < 30; ++s) CmdSword(c, sword.run);
  EXPECT_EQ(RunCounter(sword.run), 30);  // never wraps: one swing per start
  g_Database.m_SwordType = savedTypes;
}
