// The flows of the sample's characters and the command lists of its items.
#include "flows.h"

#include <vector>

#include "data/tables/cmd_kinds.h"
#include "data/flow/cond.h"
#include "data/records/ed_move.h"
#include "data/records/ed_shot.h"
#include "sample.h"

namespace sample {
namespace {

cFlowCmd Cmd(int kind, int useTime = 0) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.m_sUseTime = static_cast<int16_t>(useTime);
  c.m_Params.assign(static_cast<size_t>(CmdKindTable.At(kind).m_nParams), 0);
  return c;
}

cFlowCmd ItemCmd(int kind) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_ITEM;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.m_Params.assign(static_cast<size_t>(ItemCmdKindTable.At(kind).m_nParams), 0);
  return c;
}

cFlowCmd Param(cFlowCmd c, int index, int32_t value) {
  c.m_Params.At(index) = value;
  return c;
}

cFlowCmd NoWait(cFlowCmd c) {
  c.m_cNoWait = 1;
  return c;
}

cFlowCmd WithSound(cFlowCmd c, int row) {
  c.m_sSound = static_cast<int16_t>(row);
  return c;
}

// A movement in a direction at `speed` tenths of a dot per frame.
cFlowCmd Move(int kind, int dir, int speed, int useTime) {
  cFlowCmd c = Cmd(kind, useTime);
  CreateEdMove(c.m_pMove);
  c.m_pMove->m_cMode = MOVEMODE_DIRECTION;
  c.m_pMove->m_cDir = static_cast<uint8_t>(dir);
  c.m_pMove->m_sSpeed = static_cast<int16_t>(speed);
  return c;
}

// One volley of `count` shots of picture `graphic`, on the firer's side.
cFlowCmd Shot(int graphic, int movement, int speed, int life, int power, int count = 1, int formation = 0,
              int spread = 0) {
  cFlowCmd c = Cmd(CMD_SHOT);
  CreateEdShot(c.m_pShot);
  cEdShot& s = *c.m_pShot;
  s.m_cCount = static_cast<uint8_t>(count);
  s.m_cFormation = static_cast<uint8_t>(formation);
  s.m_sFormParam[0] = static_cast<int16_t>(spread);
  s.m_cDir = MOVEDIR_FRONT;
  s.m_sGraphic = static_cast<int16_t>(graphic);
  s.m_cZ = 4;
  s.m_cOwnerSide = 1;
  s.m_cScale = 1;
  s.m_cMovement = static_cast<uint8_t>(movement);
  s.m_sSpeed = static_cast<int16_t>(speed);
  s.m_cTimeLimit = 1;
  s.m_sLife = static_cast<int16_t>(life);
  s.m_cClash = 1;
  s.m_nPower = power;
  s.m_cImpact = 2;
  s.m_sHitEffect = 1;
  return c;
}

// "ステータスの操作": adds `value` to a status (object 0 to 4) or a system value (5).
cFlowCmd AddStatus(bool item, int object, int status, int value) {
  cFlowCmd c = item ? ItemCmd(ITEMCMD_STATUS_OP) : Cmd(CMD_STATUS_OP);
  c.m_Params.At(0) = STATUSORVAR_STATUS;
  c.m_Params.At(3) = object;
  c.m_Params.At(4) = status;
  c.m_Params.At(5) = 1;  // add
  c.m_Params.At(6) = OPERAND_CONST;
  c.m_Params.At(7) = value;
  c.m_Params.At(16) = 1;  // show the gauge
  return c;
}

// "メッセージ" in a window at the centre of the screen, raised by `up` dots: waiting for
// the button, or shown for a time while play goes on.  It stays put on the screen
// while the stage scrolls under it.
cFlowCmd Message(const char* text, bool wait, int tenths = 0, int up = 0) {
  cFlowCmd c = Cmd(CMD_MESSAGE);
  c.m_strText = text;
  c.m_Params.At(0) = MSGPOS_SCREEN_CENTRE;
  c.m_Params.At(4) = -up;
  c.m_Params.At(6) = wait ? MSGDUR_UNTIL_KEY : MSGDUR_TIME;
  c.m_Params.At(7) = tenths;
  c.m_Params.At(8) = wait ? 1 : 0;
  c.m_Params.At(10) = 1;
  c.m_Params.At(14) = 1;
  return c;
}

// "ステータスの操作" that sets stage variable `var` to `value`.
cFlowCmd SetStageVar(int var, int value) {
  cFlowCmd c = Cmd(CMD_STATUS_OP);
  c.m_Params.At(0) = STATUSORVAR_VAR;
  c.m_Params.At(1) = 1;  // a stage variable
  c.m_Params.At(2) = var;
  c.m_Params.At(5) = 0;  // assign
  c.m_Params.At(6) = OPERAND_CONST;
  c.m_Params.At(7) = value;
  return c;
}

cFlow Flow(int trigger, std::vector<cFlowCmd> cmds) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  for (cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  return f;
}

// A one-step key sequence: the key held, for any length of time.  With repeat the flow
// starts again on every check while the key is held; without, once per press.
cFlow OnKey(cFlow f, int keyPos, bool repeat) {
  cKeyCond k;
  k.m_Keys.At(keyPos) = KEYSTATE_PRESSED;
  k.m_cAnyPress = 1;
  k.m_cCombine = KEYCOMBINE_ALL;
  f.m_KeyConds.push_back(k);
  f.m_cKeyRepeat = repeat ? 1 : 0;
  return f;
}

cSafeVector<cFlow> Flows(std::vector<cFlow> flows) {
  cSafeVector<cFlow> out;
  for (cFlow& f : flows) out.push_back(f);
  return out;
}

cSafeVector<cFlowCmd> Cmds(std::vector<cFlowCmd> cmds) {
  cSafeVector<cFlowCmd> out;
  for (cFlowCmd& c : cmds) out.push_back(c);
  return out;
}

constexpr int kBlinkEffect = 1;  // CharaEffect row
constexpr int kShakeEffect = 1;  // ScrEffect row
constexpr int kJumpAnime = 1;    // Anime row
constexpr int kBossFallenVar = 0;  // stage variable: 1 once the castle's boss has fallen
constexpr int kGuideSpokeVar = 1;  // stage variable: 1 once the guide has warned the hero

// The flow runs only while stage variable `var` holds `value`.
cFlow WhileStageVar(cFlow f, int var, int value) {
  cCond c;
  c.m_cKind = COND_STAGE_VAR;
  c.m_sVariable = static_cast<int16_t>(var);
  c.m_nValue = value;
  c.m_cOperator = CMP_EQUAL;
  f.m_Conds.push_back(c);
  return f;
}

}  // namespace

cSafeVector<cFlow> HeroFlows() {
  // Walking: a flow of trigger "常時" starts once a frame and its movement of use time 0
  // runs one of the frame's two sub-steps, so 60 tenths a sub-step walk 3 dots a frame.
  // The jump key of the flow's last key step sets the height: up to 7 half blocks
  // while it is held for the 0.3 s of the command.
  cFlowCmd jump = Param(Param(WithSound(Cmd(CMD_JUMP, 3), kSoundJump), 0, 1), 2, 7);
  return Flows({
      OnKey(Flow(TRIGGER_ALWAYS, {Move(CMD_LINE_MOVE, MOVEDIR_LEFT, 60, 0)}), KEYPOS_LEFT, true),
      OnKey(Flow(TRIGGER_ALWAYS, {Move(CMD_LINE_MOVE, MOVEDIR_RIGHT, 60, 0)}), KEYPOS_RIGHT, true),
      OnKey(Flow(TRIGGER_ALWAYS, {NoWait(Param(Cmd(CMD_RUN_ANIME), 0, kJumpAnime)), jump}), KEYPOS_BUTTON1, false),
      OnKey(Flow(TRIGGER_ALWAYS,
                 {WithSound(Shot(kShotHero, SHOTMOVE_STRAIGHT, 80, 12, 1), kSoundShot), Cmd(CMD_WAIT, 2)}),
            KEYPOS_BUTTON1 + 1, false),
      Flow(TRIGGER_DAMAGED, {NoWait(Param(Cmd(CMD_RUN_CHARA_EFFECT), 0, kBlinkEffect))}),
  });
}

cSafeVector<cFlow> WalkerFlows() {
  return Flows({Flow(TRIGGER_ALWAYS, {Move(CMD_GROUND_TURN_MOVE, MOVEDIR_FRONT, 10, 10)})});
}

cSafeVector<cFlow> FlyerFlows() {
  return Flows({Flow(TRIGGER_ALWAYS, {Move(CMD_LINE_MOVE, MOVEDIR_UP_LEFT, 12, 6),
                                      Move(CMD_LINE_MOVE, MOVEDIR_DOWN_LEFT, 12, 6)})});
}

cSafeVector<cFlow> ShooterFlows() {
  return Flows({Flow(TRIGGER_ALWAYS, {Cmd(CMD_WAIT, 15), Shot(kShotEnemy, SHOTMOVE_AIM_HERO, 30, 40, 1)})});
}

cFlow OpeningFlow(const char* text) {
  // Shown for three seconds in the upper part of the screen, clear of the banner at
  // its centre.
  return Flow(TRIGGER_BEFORE_STAGE, {NoWait(Message(text, false, 30, 150))});
}

cSafeVector<cFlow> GuideFlows() {
  cFlow talk = Flow(TRIGGER_ALWAYS,
                    {Message("この先にボスがいるぞ！\nボタン2でショットを撃って倒すんだ。", true),
                     SetStageVar(kGuideSpokeVar, 1), Param(Param(Cmd(CMD_FLOW_OP), 0, FLOWOP_STOP), 1, FLOWSCOPE_THIS)});
  cCond near;
  near.m_cKind = COND_DISTANCE;
  near.m_cObject = 0;  // the hero
  near.m_nValue = 5;   // half blocks: the guide stands on the hero's way
  near.m_cShape = CONDAREA_CIRCLE;
  near.m_cOperator = 0;  // inside
  talk.m_Conds.push_back(near);
  // The ending: once the boss has fallen (stage variable 0, set by its death) and its
  // burst has played, the screen shakes and two seconds later (the wait counts tenths),
  // when a player who was still shooting and jumping has seen it and let go, the guide
  // speaks the last word and the stage is cleared.
  cFlow ending = WhileStageVar(Flow(TRIGGER_ALWAYS,
                      {NoWait(Param(Cmd(CMD_RUN_SCR_EFFECT), 0, kShakeEffect)), Cmd(CMD_WAIT, 20),
                       Message("やったな！ ボスはたおれ、お城に平和がもどった。\n\nありがとう、勇者よ。　―　おしまい　―", true),
                       Param(Cmd(CMD_STAGE_CLEAR), 0, STAGECLEAR_NEXT),
                       Param(Param(Cmd(CMD_FLOW_OP), 0, FLOWOP_STOP), 1, FLOWSCOPE_THIS)}),
                                    kBossFallenVar, 1);
  return Flows({talk, ending});
}

cSafeVector<cFlow> BossFlows() {
  cFlowCmd hop = Param(Cmd(CMD_JUMP, 6), 2, 4);
  const cFlowCmd fire = WithSound(Shot(kShotFire, SHOTMOVE_AIM_HERO, 40, 40, 1, 3, FORMATION_SPREAD, 20), kSoundBoss);
  // It waits until the guide has warned the hero, then paces a few steps left and back
  // around its place, so a hero who stands and shoots is never walked into; it fires and
  // hops at each end of its walk.
  return Flows({
      WhileStageVar(Flow(TRIGGER_ALWAYS,
                         {Move(CMD_GROUND_TURN_MOVE, MOVEDIR_LEFT, 8, 20), fire, Cmd(CMD_WAIT, 30), hop,
                          Move(CMD_GROUND_TURN_MOVE, MOVEDIR_RIGHT, 8, 20), fire, Cmd(CMD_WAIT, 30), hop}),
                    kGuideSpokeVar, 1),
      Flow(TRIGGER_DAMAGED, {NoWait(Param(Cmd(CMD_RUN_CHARA_EFFECT), 0, kBlinkEffect))}),
      // Its fall only tells the guide: the stage is cleared once its burst has been seen.
      Flow(TRIGGER_DIED, {SetStageVar(kBossFallenVar, 1)}),
  });
}

cSafeVector<cFlowCmd> CoinCmds() { return Cmds({AddStatus(true, CMDOBJ_SYSTEM, SYSVAL_SCORE, 100)}); }
cSafeVector<cFlowCmd> HeartCmds() { return Cmds({AddStatus(true, CMDOBJ_SELF, STATUS_HP, 1)}); }
cSafeVector<cFlowCmd> GoalCmds() { return Cmds({ItemCmd(ITEMCMD_STAGE_CLEAR)}); }

}  // namespace sample
