// The cast of the sample's fourth stage, c04-1 "しかけの広場": a square where a host
// runs through the devices of the flow commands while the hero walks to the goal.
//
//   - The host (the guide's look, on the hero's side) plays the Ogg tune, hides the
//     hills, tints the screen, shows the sign picture, plays a burst that holds the
//     game until it has run, waits, turns, swings a sword, summons a coin, a stone and
//     a beetle, hops up by a warp, changes its look, gives the hero a coin's worth,
//     adds to the score, evaluates a statement whose value an arrangement adds to the
//     strength of a blue tint written with strength 0 (so the tint shows only through
//     the arrangement), and clears away its summoned beetle.
//   - A bee flies three circles, follows the hero, rushes at it, keeps clear of the
//     screen's edges and stands still, over and over.
//
// The blocks, the hero and the goal come from the stage table (stages.cpp); the cast
// is added here to the written stage file.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/ed_move.h"
#include "data/records/ed_shot.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/calc_op.h"
#include "sample.h"

namespace sample {
namespace {

// A flow command whose leading parameters are given (the rest stay 0).
cFlowCmd Command(int kind, std::initializer_list<int32_t> leading = {}, int useTime = 0) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.m_sUseTime = static_cast<int16_t>(useTime);
  c.m_Params.assign(static_cast<size_t>(CmdKindTable.At(kind).m_nParams), 0);
  size_t i = 0;
  for (int32_t v : leading) c.m_Params.At(i++) = v;
  return c;
}

cFlowCmd& WithParam(cFlowCmd& c, int index, int32_t value) {
  c.m_Params.At(index) = value;
  return c;
}

// A movement command that works on target slot 0 (or turns about a radius).
cFlowCmd Movement(int kind, int speed, int useTime, int radius = 0) {
  cFlowCmd c = Command(kind, {}, useTime);
  CreateEdMove(c.m_pMove);
  c.m_pMove->m_sSpeed = static_cast<int16_t>(speed);
  c.m_pMove->m_sRadius = static_cast<int16_t>(radius);
  c.m_pMove->m_cTargetSlot = 0;
  return c;
}

// One whole turn of the circle movement (from angle 0 to the end angle 360) in the use
// time.
cFlowCmd Circle(int speed, int useTime, int radius) {
  cFlowCmd c = Movement(CMD_CIRCLE_MOVE, speed, useTime, radius);
  c.m_pMove->m_sDistance = 360;
  return c;
}

// A sword swing or a summon of one palette entry, placed ahead of (and above) the
// summoner.
cFlowCmd Summon(int kind, int entry, int aheadDots, int upDots = 0) {
  cFlowCmd c = Command(kind);
  CreateEdShot(c.m_pShot);
  cEdShot& s = *c.m_pShot;
  s.m_cCount = 1;
  s.m_cScale = 1;
  s.m_cDir = MOVEDIR_FRONT;
  s.m_sOffsetX = static_cast<int16_t>(aheadDots);
  s.m_cMirrorOffsetX = 1;
  s.m_sOffsetY = static_cast<int16_t>(-upDots);
  s.m_cOwnerSide = 1;
  s.m_cSummonPalette = 0;
  s.m_sSummonNo = static_cast<int16_t>(entry);
  s.m_cSideRule = PALETTERULE_SUMMONER;  // on the host's side: it never hurts the hero
  s.m_cRefuseOnHero = 1;
  s.m_cRefuseOnChara = 1;
  s.m_sDistance = 50;  // a summoned character stays five seconds
  return c;
}

cFlow Flow(std::initializer_list<cFlowCmd> cmds) {
  cFlow f;
  f.m_cTrigger = TRIGGER_ALWAYS;
  for (const cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  return f;
}

template <class T>
int EntryNamed(const cSafeVector<T>& list, const char* name) {
  for (size_t i = 1; i < list.size(); ++i)
    if (list[i].m_strName == name) return static_cast<int>(i);
  std::fprintf(stderr, "make-sample: the common palette has no %s\n", name);
  return 0;
}

constexpr int kBurstEffect = 1;  // Effect row
constexpr int kSignPicture = 1;  // Picture row
constexpr int kEnemyAnimeSet = 1;
constexpr int kHillsLayer = 2;   // background layers counted from 1

cSafeVector<cFlow> HostFlows(const cCommonPalette& p) {
  const int coin = EntryNamed(p.m_Items, "コイン");
  const int stone = EntryNamed(p.m_Blocks, "石");
  const int beetle = EntryNamed(p.m_Charas, "カブトムシ");
  cFlowCmd effect = Command(CMD_RUN_EFFECT, {kBurstEffect, 1, 0, 0, 0, 0, 100, 1});  // waits for its frames
  cFlowCmd picture = Command(CMD_SHOW_PICTURE, {kSignPicture, 0, 0, 0, 0, -120, 1, 100, 2, 30});
  cFlowCmd score = Command(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SYSTEM, SYSVAL_SCORE, 1, OPERAND_CONST, 50});
  WithParam(score, 16, 1);
  cFlowCmd sword = Summon(CMD_SWORD, 0, 0);
  sword.m_pShot->m_cMovement = 0;  // sword type row 0
  cFlowCmd warp = Command(CMD_WARP);
  CreateEdMove(warp.m_pMove);
  warp.m_pMove->m_cMode = 0;  // from itself
  warp.m_pMove->m_cDir = MOVEDIR_UP;
  warp.m_pMove->m_sDistance = 4;  // half blocks
  cFlowCmd code = Command(CMD_RUN_CODE);
  code.m_strText = "S1 = S1 + 30";
  cSafeVector<cFlow> flows;
  flows.push_back(Flow({
      Command(CMD_WAIT, {}, 10),
      Command(CMD_PLAY_BGM, {kBgmTitleOgg, 1}),
      Command(CMD_CHANGE_BACKGROUND, {kHillsLayer, 1}),
      Command(CMD_SCREEN_COLOR, {255, 160, 0, 40, 0, 5, 1, 2}),
      picture,
      effect,
      Command(CMD_GAME_WAIT, {5}),
      Command(CMD_STATUS_OP2, {0, STATUSFLAG_FIXED_DIR, 1}),
      Command(CMD_TURN, {1}, 2),
      Command(CMD_PLAY_SOUND, {kSoundJump}),
      sword,
      Command(CMD_WAIT, {}, 5),
      Summon(CMD_SUMMON_ITEM, coin, 64),
      Summon(CMD_SUMMON_BLOCK, stone, 128, 96),  // above the way
      Summon(CMD_SUMMON_CHARA, beetle, -96),
      warp,
      Command(CMD_WAIT, {}, 10),
      Command(CMD_CHANGE_GRAPHIC, {GRAPHIC_CHARA, kCharaShooter, 0}),
      Command(CMD_CHANGE_ANIME_SET, {kEnemyAnimeSet}),
      Command(CMD_SET_TARGET, {0, 0}),  // slot 1: the hero
      Command(CMD_GET_ITEM, {0, coin}),
      score,
      code,
      // Strength ("%", parameter 3) of the next tint += stage variable 1.
      Command(CMD_ARRANGE, {CMD_SCREEN_COLOR, 3, CALC_ADD, 1, 1}),
      Command(CMD_SCREEN_COLOR, {0, 80, 255, 0, 0, 5, 1, 2}),
      Command(CMD_GAME_WAIT, {1}),
      Command(CMD_CHANGE_BACKGROUND, {kHillsLayer, 2}),
      Command(CMD_VANISH, {2}),  // its summoned characters
      Command(CMD_FLOW_OP, {FLOWOP_STOP, FLOWSCOPE_THIS}),
  }));
  return flows;
}

cSafeVector<cFlow> BeeFlows() {
  cSafeVector<cFlow> flows;
  flows.push_back(Flow({
      Command(CMD_SET_TARGET, {0, 0}),
      Command(CMD_LOOP, {3, 1}),
      Circle(30, 20, 3),
      Movement(CMD_HOMING_MOVE, 20, 20, 4),
      Movement(CMD_RUSH_MOVE, 30, 10),
      Movement(CMD_AVOID_MOVE, 20, 10),
      Command(CMD_DISABLE_MOVE, {}, 10),
  }));
  return flows;
}

// A cast member made from a palette character: its look and sizes, the hero's side,
// no power, a place on the stage and its own flows.
cCharaData Member(const cCommonPalette& p, const char* base, const char* name, int x, int y,
                  cSafeVector<cFlow> flows) {
  cCharaData c = p.m_Charas.At(EntryNamed(p.m_Charas, base));
  c.m_strName = name;
  c.m_cBaseSource = 0;
  c.m_sBaseIndex = 0;
  c.m_InheritFlags.Fill(0);
  c.m_cGroup = 0;
  c.m_nPower = 0;
  c.m_cImpact = 0;
  c.m_wX = static_cast<uint16_t>(x);
  c.m_wY = static_cast<uint16_t>(y);
  c.m_Flows = flows;
  return c;
}

}  // namespace

bool AddCommandStageCast(const char* file) {
  const cCommonPalette& p = g_CommonPalette;
  if (!g_PlayStage.LoadFile(file)) {
    std::fprintf(stderr, "make-sample: cannot read back %s\n", file);
    return false;
  }
  g_PlayStage.m_Charas.push_back(Member(p, "案内人", "司会者", 6, 11, HostFlows(p)));
  cCharaData bee = Member(p, "こうもり", "ハチ", 16, 5, BeeFlows());
  bee.m_cFlying = MOVETYPE_FLY_HIT;
  g_PlayStage.m_Charas.push_back(bee);
  if (!g_PlayStage.SaveFile(file)) {
    std::fprintf(stderr, "make-sample: cannot write %s\n", file);
    return false;
  }
  return true;
}

}  // namespace sample
