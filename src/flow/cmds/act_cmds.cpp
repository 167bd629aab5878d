// The turn, jump, shot, sword and summon commands.  The turn, shot and summon
// commands repeat their action every tenth of a second (6 x N steps) while they run;
// the sword swings once per start; the jump acts in every step.
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "flow/cmds/executors.h"
#include "flow/cmds/shot_hooks.h"
#include "foundation/request.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/motion.h"

namespace {
// The step counter after one step: back to 0 once it reaches the repeat period.
void AdvanceRepeat(int& counter) {
  if (++counter >= g_PlayStage.m_nSubSteps6) counter = 0;
}

// The command's sound; with its on-screen-only byte set, only while the character is
// on the screen.
void PlayCmdSound(const cCharaBase& c, const cFlowCmd& cmd) {
  if (cmd.m_cSoundOnScreen == 0 || c.m_bOnScreen) RequestUserSound(cmd.m_sSound);
}

// The side of the last wall hit: 0 the block was on the left, 1 on the right.
constexpr int kWallLeft = 0, kWallRight = 1;

// New facing of a turn (0 left, 1 right), or -1 for no change; empty is set when the
// change names an empty target slot.
int TurnFacing(cCharaBase& c, int change, bool& empty) {
  empty = false;
  switch (change) {
    case 0: return 0;
    case 1: return 1;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: {
      const cCharaBase* t = c.m_Targets.At((change - 2) / 2);
      if (!t) {
        empty = true;
        return -1;
      }
      const bool toward = change % 2 == 0;
      const bool beyond = t->m_dX + (t->m_nWidth >> 1) > c.m_dX + (c.m_nWidth >> 1);
      return beyond == toward ? 1 : 0;
    }
    case 10:
    case 11: {
      int side = c.m_nWallSide == kWallLeft ? 0 : (c.m_nWallSide == kWallRight ? 1 : -1);
      if (side >= 0 && change == 11) side = 1 - side;
      return side;
    }
    default: return -1;
  }
}

using SummonHook = void (*)(cCharaBase&, cCmdRun&, const cEdShot&);

// The shot and summon commands: the action at the start of every repeat period.
int RunSummon(cCharaBase& c, cCmdRun& run, SummonHook hook) {
  if (!run.m_pCmd) return 0;
  int& counter = RunCounter(run);
  if (counter == 0) {
    PlayCmdSound(c, *run.m_pCmd);
    if (run.m_pCmd->m_pShot) hook(c, run, *run.m_pCmd->m_pShot);
  }
  AdvanceRepeat(counter);
  return 0;
}

void FireIntoStage(cCharaBase& c, cCmdRun& run, const cEdShot& shot) {
  if (g_pModeStage) FireShotHook(g_pModeStage->m_Shots, c, run, shot);
}
}  // namespace

int CmdTurn(cCharaBase& c, cCmdRun& run) {
  if (!run.m_pCmd || !c.IsFacingFixed()) return 0;
  int& counter = RunCounter(run);
  if (counter == 0) {
    // The sound comes first, so an empty target slot repeats it in every step.
    RequestUserSound(run.m_pCmd->m_sSound);
    bool empty = false;
    const int facing = TurnFacing(c, run.m_pCmd->m_Params.At(0), empty);
    if (empty) return 0;
    if (facing >= 0) c.m_nDir = facing;
  }
  AdvanceRepeat(counter);
  return 0;
}

int CmdJump(cCharaBase& c, cCmdRun& run) {
  c.m_bHoldScreenX = c.m_bHoldScreenY = 0;
  c.Jump(run);
  ++RunCounter(run);
  return 0;
}

int CmdShot(cCharaBase& c, cCmdRun& run) { return RunSummon(c, run, FireIntoStage); }

int CmdSword(cCharaBase& c, cCmdRun& run) {
  if (!run.m_pCmd) return 0;
  int& counter = RunCounter(run);
  if (counter == 0) {
    PlayCmdSound(c, *run.m_pCmd);
    if (const cEdShot* shot = run.m_pCmd->m_pShot.get()) {
      // An unknown sword type or one without frames is a checked-access failure that
      // takes row 0 (or its frame 0).
      cSwordTypeData& type = g_Database.m_SwordType.At(shot->m_cMovement);
      const cSwordFrame& first = type.m_Frames.At(0);
      AddSwordHook(c, run, *shot, first.m_nWidth, first.m_nHeight);
    }
  }
  ++counter;
  return 0;
}

int CmdSummonBlock(cCharaBase& c, cCmdRun& run) { return RunSummon(c, run, SummonBlockHook); }
int CmdSummonChara(cCharaBase& c, cCmdRun& run) { return RunSummon(c, run, SummonCharaHook); }
int CmdSummonItem(cCharaBase& c, cCmdRun& run) { return RunSummon(c, run, SummonItemHook); }
