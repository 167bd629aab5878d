// A movement or action command with its run state, for the executor tests, and a
// character that steps like the stage's other characters: speeds rebuilt from rest,
// the command, then movement and block collision.
#pragma once
#include "data/flow/flow_cmd.h"
#include "flow/run/flow_run.h"
#include "stage/object/motion.h"
#include "stage/stage_support.h"

namespace cmdtest {

struct Cmd {
  explicit Cmd(int kind, double speed = 0) {
    cmd.m_cKind = static_cast<uint8_t>(kind);
    CreateEdMove(cmd.m_pMove);
    CreateEdShot(cmd.m_pShot);
    run.m_pCmd = &cmd;
    run.m_dSpeed = speed;
  }
  cEdMove& Move() { return *cmd.m_pMove; }
  cFlowCmd cmd;
  cCmdRun run;
};

using Executor = int (*)(cCharaBase&, cCmdRun&);

// One sub-step of chara under the command; the speeds start from rest as a
// character's update rebuilds them.
inline void Step(stagetest::PlainChara& chara, stagetest::StageWorld& world, Executor exec, cCmdRun& run) {
  chara.m_dSpeedX = 0;
  if (chara.m_bFlying) chara.m_dSpeedY = 0;
  chara.UpdateScreenRect();
  exec(chara, run);
  chara.SubStep(world.m_mode);
}

}  // namespace cmdtest
