// The sample's movement stage, m01-1 "うごきの見本": one character for each kind of
// movement command, all in view of the hero's start, on a floor with a short
// platform.  The characters are the stage's own definitions (no palette entry); none
// of them hurts the hero, so a scripted run only watches them move.
//
//   straight   a bat that flies right and back, and one that flies on a slant
//   ground     a beetle that walks its platform and turns at the ends
//   circle     a bat that flies round in a circle
//   rush       a beetle that rushes at the hero and walks back
//   homing     a bat that follows the hero
//   avoidance  a bat that flies out to the right and comes back into view
//   stop       a beetle that walks, stops still, walks back and stops
#include <cstdio>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/project/stage_data.h"
#include "data/records/ed_move.h"
#include "data/tables/cmd_kinds.h"
#include "flows.h"
#include "sample.h"

namespace sample {
namespace {

const char* const kMoveStageFile = "data\\stgz\\m01-1.stgz_000";
constexpr int kStageVariables = 1000;

// A flow command with its parameters sized by the command table; `tenths` is its use
// time in tenths of a second.
cFlowCmd FlowCmd(int kind, int tenths) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.m_sUseTime = static_cast<int16_t>(tenths);
  c.m_Params.assign(static_cast<size_t>(CmdKindTable.At(kind).m_nParams), 0);
  return c;
}

// A movement command at `speed` tenths of a dot per frame.
cFlowCmd MoveCmd(int kind, int tenths, int speed, int dir = MOVEDIR_FRONT) {
  cFlowCmd c = FlowCmd(kind, tenths);
  CreateEdMove(c.m_pMove);
  c.m_pMove->m_cMode = MOVEMODE_DIRECTION;
  c.m_pMove->m_cDir = static_cast<uint8_t>(dir);
  c.m_pMove->m_sSpeed = static_cast<int16_t>(speed);
  return c;
}

cFlowCmd Slanted(int dir, int angle, int tenths, int speed) {
  cFlowCmd c = MoveCmd(CMD_LINE_MOVE, tenths, speed, dir);
  c.m_pMove->m_sAngle = static_cast<int16_t>(angle);
  return c;
}

// "ターゲットの設定": target 1 is the hero.
cFlowCmd TargetHero() {
  cFlowCmd c = FlowCmd(CMD_SET_TARGET, 0);
  c.m_Params.At(0) = 0;  // target 1
  c.m_Params.At(1) = 0;  // the hero
  return c;
}

// One whole turn (from angle 0 to the end angle 360) in the use time.
cFlowCmd Circle(int radiusHbl, int tenths, int speed) {
  cFlowCmd c = MoveCmd(CMD_CIRCLE_MOVE, tenths, speed, 0);  // clockwise
  c.m_pMove->m_sRadius = static_cast<int16_t>(radiusHbl);
  c.m_pMove->m_sDistance = 360;
  return c;
}

cFlowCmd Homing(int sluggishness, int tenths, int speed) {
  cFlowCmd c = MoveCmd(CMD_HOMING_MOVE, tenths, speed);
  c.m_pMove->m_sRadius = static_cast<int16_t>(sluggishness);
  return c;
}

cSafeVector<cFlow> Always(std::vector<cFlowCmd> cmds) {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  for (cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  cSafeVector<cFlow> out;
  out.push_back(f);
  return out;
}

struct Mover {
  const char* name;
  int picture;
  bool flying;
  int x, y;  // stage cell
  cSafeVector<cFlow> flows;
};

cCharaData Own(const Mover& m) {
  cCharaData c;
  c.m_strName = m.name;
  c.m_cBaseSource = PALETTE_NONE;
  c.m_cGraphic = GRAPHIC_CHARA;
  c.m_sPicture = static_cast<int16_t>(m.picture);
  c.m_sAnimeSet = 1;
  c.m_nMaxHP = 1;
  c.m_cGroup = 0;  // the hero's side: no hits either way
  c.m_cFlying = static_cast<uint8_t>(m.flying ? MOVETYPE_FLY_THROUGH : MOVETYPE_WALK);
  c.m_cActivation = ACTIVATION_ONCE;  // once seen, it acts in and out of view
  c.m_nCarriedItem = -1;
  c.m_Flows = m.flows;
  c.m_wX = static_cast<uint16_t>(m.x);
  c.m_wY = static_cast<uint16_t>(m.y);
  return c;
}

std::vector<Mover> Movers() {
  return {
      {"往復するこうもり", kCharaFlyer, true, 6, 4,
       Always({MoveCmd(CMD_LINE_MOVE, 10, 15, MOVEDIR_RIGHT), MoveCmd(CMD_LINE_MOVE, 10, 15, MOVEDIR_LEFT)})},
      {"ななめのこうもり", kCharaFlyer, true, 9, 3,
       Always({Slanted(MOVEDIR_LEFT, 30, 10, 12), Slanted(MOVEDIR_RIGHT, 30, 10, 12)})},
      {"歩くカブトムシ", kCharaWalker, false, 5, 9, Always({MoveCmd(CMD_GROUND_TURN_MOVE, 10, 10)})},
      {"回るこうもり", kCharaFlyer, true, 13, 4, Always({Circle(3, 30, 20)})},
      {"突撃カブトムシ", kCharaWalker, false, 17, 11,
       Always({TargetHero(), MoveCmd(CMD_RUSH_MOVE, 8, 30), FlowCmd(CMD_WAIT, 5),
               MoveCmd(CMD_LINE_MOVE, 8, 30, MOVEDIR_RIGHT), FlowCmd(CMD_WAIT, 5)})},
      {"追いかけるこうもり", kCharaFlyer, true, 18, 2, Always({TargetHero(), Homing(3, 20, 15)})},
      {"もどるこうもり", kCharaFlyer, true, 16, 6,
       Always({MoveCmd(CMD_LINE_MOVE, 10, 60, MOVEDIR_RIGHT), MoveCmd(CMD_AVOID_MOVE, 20, 40, MOVEDIR_LEFT)})},
      {"止まるカブトムシ", kCharaWalker, false, 11, 11,
       Always({MoveCmd(CMD_LINE_MOVE, 5, 20, MOVEDIR_RIGHT), MoveCmd(CMD_DISABLE_MOVE, 5, 0),
               MoveCmd(CMD_LINE_MOVE, 5, 20, MOVEDIR_LEFT), MoveCmd(CMD_DISABLE_MOVE, 5, 0)})},
  };
}

cBlockData OwnBlock(int chip, int x, int y) {
  cBlockData b;
  b.m_cBaseSource = PALETTE_NONE;
  b.m_sChip = static_cast<int16_t>(chip);
  b.m_cGraphic = GRAPHIC_BLOCK;
  b.m_cHit = BLOCKHIT_SOLID;
  b.m_wX = static_cast<uint16_t>(x);
  b.m_wY = static_cast<uint16_t>(y);
  return b;
}

}  // namespace

bool WriteMoveStage() {
  constexpr int kWidth = 30, kHeight = 15, kFloor = 12;
  cStageData& s = g_PlayStage;
  s.SetDefault();
  s.m_strName = "うごきの見本";
  s.m_nWidth = kWidth;
  s.m_nHeight = kHeight;
  s.m_nWidthDots = kWidth * 32;
  s.m_nHeightDots = kHeight * 32;
  s.m_nHitLevel = 2;
  s.m_nMusicRow = kBgmTitleMidi;
  s.m_bMusicLoop = 1;
  s.m_bStageBanner = 1;
  s.m_VarNames.assign(kStageVariables, cNameData());
  s.m_BackLayers.clear();
  cBackData sky;
  sky.m_bShown = 1;
  sky.m_strPicture = kBackSky;
  sky.m_dFactorX = sky.m_dFactorY = 0.1;
  s.m_BackLayers.push_back(sky);
  for (int x = 0; x < kWidth; ++x) {
    s.m_Blocks.push_back(OwnBlock(kChipGrass, x, kFloor));
    for (int y = kFloor + 1; y < kHeight; ++y) s.m_Blocks.push_back(OwnBlock(kChipDirt, x, y));
  }
  for (int x = 3; x <= 8; ++x) s.m_Blocks.push_back(OwnBlock(kChipStone, x, 10));  // the beetle's platform

  cCharaData hero = Own({"主人公", kCharaHero, false, 2, kFloor - 1, HeroFlows()});
  hero.m_cSide = OBJKIND_PLAYER;
  hero.m_nMaxHP = 3;
  hero.m_sAnimeSet = 0;
  hero.m_cFacing = 1;
  hero.m_cZ = 5;
  hero.m_cActivation = ACTIVATION_RANGE_OR_GROUP;
  s.m_Charas.push_back(hero);
  for (const Mover& m : Movers()) s.m_Charas.push_back(Own(m));
  if (!s.SaveFile(kMoveStageFile)) {
    std::fprintf(stderr, "make-sample: cannot write %s\n", kMoveStageFile);
    return false;
  }
  return true;
}

}  // namespace sample
