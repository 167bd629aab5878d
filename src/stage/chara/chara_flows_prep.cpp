// Movement preparation of flow commands: what the movement executors read of a
// command's run state, computed once when the flows are set up.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/project/stage_data.h"
#include "data/tables/cmd_kinds.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/chara_flows.h"

namespace {
int SubSteps() { return g_PlayStage.m_nSubSteps; }

uint8_t FlipSense(uint8_t sense) { return sense == 0 ? 1 : sense == 1 ? 0 : sense; }
}  // namespace

// Indexed by command kind; the entries after 10 have no initialiser and so are null.
const MovePrepFunc MovePrepTable[40] = {
    nullptr,      nullptr,     PrepMoveCmd, PrepMoveCmd, PrepCircleMoveCmd, PrepMoveCmd, PrepHomingCmd,
    PrepMoveCmd,  nullptr,     nullptr,     PrepJumpCmd,
};

void PrepMoveCmd(cCmdRun& run, cCharaBase& chara) {
  if (!run.m_pCmd || !run.m_pCmd->m_pMove) return;
  if (run.m_pCmd->m_pMove->m_cTimingMode != 0) CalcMoveRate(run, *run.m_pCmd, chara.m_nClone);
}

void PrepCircleMoveCmd(cCmdRun& run, cCharaBase& chara) {
  if (!run.m_pCmd || !run.m_pCmd->m_pMove) return;
  const cEdMove& mv = *run.m_pCmd->m_pMove;
  const int c = chara.m_nClone;
  const int n = SubSteps();
  int extra = 0;
  // On facing 1, mirroring X adds 180 to both angles and swaps senses 0 and 1, while mirroring Y
  // only swaps. With both, the swaps cancel and the 180 remains.
  if (chara.m_Data.m_cFacing == 1) {
    if (mv.m_cMirrorTargetX) {
      extra = 180;
      run.m_nMoveDir = FlipSense(run.m_nMoveDir);
    }
    if (mv.m_cMirrorTargetY) run.m_nMoveDir = FlipSense(run.m_nMoveDir);
  }
  // Radius 3 with 2 more per clone gives 11 for clone 4, stored as 11 x 16 x 2 = 352 at 2
  // sub-steps; the limit of 20 applies before scaling.
  const int radius = std::clamp(mv.m_sRadius + mv.m_sRadiusClone * c, 0, 20);
  run.m_nMoveWork[MOVEWORK_RADIUS] = radius * 16 * n;
  const int start = (extra + mv.m_sAngle + mv.m_sAngleClone * c) * n;
  const int end = (extra + mv.m_sDistance + mv.m_sDistanceClone * c) * n;
  run.m_nMoveWork[MOVEWORK_START_ANGLE] = start;
  run.m_nMoveWork[MOVEWORK_END_ANGLE] = end;
  // Modes 0 and 1 are inverses: at 2 sub-steps, angles 0 to 90 span 180, so a use time of 30 gives
  // speed 180 / 30 / 2 = 3, and speed 3 gives back 30. A zero divisor leaves the run's value as it
  // was.
  const double span = mv.m_sDistance > mv.m_sAngle ? end - start : start - end;
  if (mv.m_cTimingMode == 0) {
    if (run.m_nUseTime != 0 && n != 0) run.m_dSpeed = span / run.m_nUseTime / n;
  } else if (mv.m_cTimingMode == 1) {
    if (run.m_dSpeed != 0 && n != 0) {
      const double t = std::trunc(span / run.m_dSpeed / n);
      // The bound comes before the cast, since converting a double beyond the int range is
      // undefined.
      run.m_nUseTime = static_cast<int>(std::min(std::fabs(t), 2147483647.0));
    }
  }
}

void PrepHomingCmd(cCmdRun& run, cCharaBase& chara) {
  if (!run.m_pCmd || !run.m_pCmd->m_pMove) return;
  const cEdMove& mv = *run.m_pCmd->m_pMove;
  run.m_nMoveWork[MOVEWORK_HOMING_DELAY] = (mv.m_sRadius + mv.m_sRadiusClone * chara.m_nClone) * SubSteps();
  if (mv.m_cTimingMode != 0) CalcMoveRate(run, *run.m_pCmd, chara.m_nClone);
}

void PrepJumpCmd(cCmdRun& run, cCharaBase& chara) {
  if (!run.m_pCmd) return;
  const int8_t h = static_cast<int8_t>(run.m_pCmd->m_Params.At(2));
  run.m_dSpeed = chara.JumpSpeedForHbl(h);
  // The time is written to the command itself, not just to this run, and must be set before
  // CmdUseTime reads it.
  run.m_pCmd->m_sUseTime = static_cast<int16_t>(chara.JumpFrames(h));
  run.m_nUseTime = CmdUseTime(run.m_pCmd->m_sUseTime, 0, 0, SubSteps());
}
