// A hero and a plain character on the small stages of stage_support.h: box sizes of
// the stage record set to whole cells, the input objects made, and one sub-step of
// movement and block collision as the play step runs it.
#pragma once
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/input/input.h"
#include "stage/stage_support.h"

namespace herotest {

// Every size setting of the stage record: 32 x 32 boxes, centred.
inline void WholeCellSizes() {
  cStageData& s = g_PlayStage;
  for (int32_t* v : {&s.m_nHeroBlockW, &s.m_nHeroBlockH, &s.m_nHeroBlockFlyW, &s.m_nHeroBlockFlyH, &s.m_nHeroCharaW,
                     &s.m_nHeroCharaH, &s.m_nHeroCharaFlyW, &s.m_nHeroCharaFlyH, &s.m_nHeroShotW, &s.m_nHeroShotH,
                     &s.m_nHeroPickW, &s.m_nHeroPickH, &s.m_nOtherBlockW, &s.m_nOtherBlockH, &s.m_nOtherBlockFlyW,
                     &s.m_nOtherBlockFlyH, &s.m_nOtherCharaW, &s.m_nOtherCharaH, &s.m_nOtherCharaFlyW,
                     &s.m_nOtherCharaFlyH, &s.m_nOtherShotW, &s.m_nOtherShotH, &s.m_nHeroShotBoxW,
                     &s.m_nHeroShotBoxH, &s.m_nOtherShotBoxW, &s.m_nOtherShotBoxH})
    *v = 32;
  for (int32_t* v : {&s.m_nHeroBlockAlign, &s.m_nHeroBlockFlyAlign, &s.m_nHeroCharaAlign, &s.m_nHeroCharaFlyAlign,
                     &s.m_nOtherBlockAlign, &s.m_nOtherBlockFlyAlign, &s.m_nOtherCharaAlign,
                     &s.m_nOtherCharaFlyAlign})
    *v = BOXALIGN_CENTRE;
}

inline cCharaData Definition(int side, int moveType = MOVETYPE_WALK) {
  cCharaData data;
  data.Register(kDataVersion);
  data.SetDefault();
  data.m_cSide = static_cast<uint8_t>(side);
  data.m_cFlying = static_cast<uint8_t>(moveType);
  data.m_sStop = 0;
  return data;
}

// The hero of player 1 set up at its box's top-left corner (x, y).
inline void SetUpHero(cHero& hero, double x, double y, int moveType = MOVETYPE_WALK) {
  if (g_Inputs.empty()) CreateInputs(1);
  cCharaData data = Definition(OBJKIND_PLAYER, moveType);
  hero.Setup(1, data, 0, 0);
  hero.m_dX = x;
  hero.m_dY = y;
  hero.AdjustX();
  hero.AdjustY();
}

// A jump command: parameters P0 to P4, use time in sub-steps, launch speed.
struct JumpCmd {
  JumpCmd(std::initializer_list<int32_t> params, int useTime, double speed) {
    cmd.m_Params.assign(params.begin(), params.end());
    run.m_pCmd = &cmd;
    run.m_nUseTime = useTime;
    run.m_nCountdown = useTime;
    run.m_dSpeed = speed;
  }
  JumpCmd(const JumpCmd&) = delete;
  JumpCmd& operator=(const JumpCmd&) = delete;
  cFlowCmd cmd;
  cCmdRun run;
};

// One sub-step of the hero under a running jump command with the key state given:
// the jump (as the flow pass runs it), then movement and block collision.
inline void JumpSubStep(stagetest::StageWorld& w, cHero& hero, JumpCmd& jump, bool bHeld, int subStep = 1) {
  w.m_mode.m_nSubStep = subStep;
  hero.m_bJumpStepped = 0;
  hero.JumpWithKey(jump.run, bHeld, true);
  ++JumpStepCount(jump.run);
  hero.ClearBlockContacts();
  hero.MoveX();
  w.m_mode.HitBlocksX(hero);
  hero.Fall();
  hero.MoveY();
  w.m_mode.HitBlocksY(hero);
}

}  // namespace herotest
