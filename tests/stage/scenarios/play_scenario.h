// A small stage played through the real play step: the play world's hero, other
// characters placed with their flows before the set-up, blocks put into the grid
// after it, and whole frames of play (all N sub-steps, with the per-frame reset of
// the trigger marks).
#pragma once
#include <iterator>
#include <vector>

#include "data/records/ed_move.h"
#include "data/tables/cmd_kinds.h"
#include "stage/mode/play_support.h"
#include "stage/scenarios/fresh_stage.h"

namespace scenariotest {

// A stage of 20 x 15 blocks (the whole stage is in view) with N sub-steps a frame.
inline stagetest::StageSpec ViewSizedStage(int hitLevel, double gravity = 1) {
  stagetest::StageSpec s;
  s.width = 20;
  s.height = 15;
  s.hitLevel = hitLevel;
  s.gravity = gravity;
  return s;
}

// A flow command of the given kind whose use time is set after the set-up (in
// sub-steps) by PlayScenario::SetUseTimes.
inline cFlowCmd Command(int kind, bool noWait = false) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  c.m_cNoWait = noWait ? 1 : 0;
  return c;
}

// A command with its parameters from the first on (the rest 0) and no use time.
inline cFlowCmd CommandWith(int kind, std::vector<int32_t> params, bool noWait = true) {
  cFlowCmd c = Command(kind, noWait);
  for (int32_t& p : c.m_Params) p = 0;
  for (size_t i = 0; i < params.size(); ++i) c.m_Params.At(i) = params[i];
  c.m_sUseTime = 0;
  return c;
}

// A movement command in a direction; speed in tenths of a dot per frame.
inline cFlowCmd Movement(int kind, int dir, int speed, bool noWait = false) {
  cFlowCmd c = Command(kind, noWait);
  CreateEdMove(c.m_pMove);
  c.m_pMove->m_cMode = MOVEMODE_DIRECTION;
  c.m_pMove->m_cDir = static_cast<uint8_t>(dir);
  c.m_pMove->m_sSpeed = static_cast<int16_t>(speed);
  return c;
}

inline cFlow FlowOf(std::vector<cFlowCmd> cmds, int trigger = TRIGGER_ALWAYS) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  for (cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  return f;
}

class PlayScenario {
 public:
  explicit PlayScenario(const stagetest::StageSpec& spec, int heroX = 2, int heroY = 2)
      : world(spec, heroX, heroY) {}

  // A computer character at stage cell (x, y) that acts wherever it is.
  cCharaData& Place(int x, int y, int moveType, std::vector<cFlow> flows = {}) {
    cCharaData c = playtest::PlayWorld::Placement(x, y, OBJKIND_COMPUTER);
    c.m_cFlying = static_cast<uint8_t>(moveType);
    c.m_cActivation = ACTIVATION_ONCE;
    c.m_cFacingSwitch = 0;  // turns with its movement
    c.m_cGroup = 0;         // the hero's side: no hits
    c.m_nMaxHP = 1;
    for (cFlow& f : flows) c.m_Flows.push_back(f);
    g_PlayStage.m_Charas.push_back(c);
    return g_PlayStage.m_Charas.back();
  }

  // The set-up; play begins with the next frame.
  void Start() {
    world.m_mode.SetStage(0, 1);
    world.m_mode.m_nState = STAGE_PLAY;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.m_mode.Play();
  }

  // The k-th character of the stage (placement order).
  cCharaBase& Chara(int k) { return **std::next(g_Charas.begin(), k); }
  // Use times in sub-steps of the commands of the character's flow f (a negative entry
  // keeps the one the set-up gave).
  void SetUseTimes(int k, size_t f, const std::vector<int>& steps) {
    cFlowRun& run = Chara(k).m_FlowRuns.at(f);
    for (size_t i = 0; i < steps.size() && i < run.m_Cmds.size(); ++i)
      if (steps[i] >= 0) run.m_Cmds.at(i).m_nUseTime = steps[i];
  }

  FreshPlayStage fresh;  // made before the world, which fills it in
  playtest::PlayWorld world;
};

}  // namespace scenariotest
