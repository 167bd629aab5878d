// Commands and a hero built in code for the dispatcher, arrangement and item-list
// tests: a stage-play mode that is current, one hero in the heroes' vector and
// commands with the sub-records their kind reads.
#pragma once
#include <initializer_list>
#include <vector>

#include "data/flow/flow_cmd.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"

namespace flowtest {

// A command of a kind group with count integer parameters (all 0), a movement and a
// shot record.
inline cFlowCmd MakeCmd(int group, int kind, int count = 18) {
  cFlowCmd cmd;
  cmd.m_cGroup = static_cast<uint8_t>(group);
  cmd.m_cKind = static_cast<uint8_t>(kind);
  cmd.m_Params.assign(static_cast<size_t>(count), 0);
  CreateEdMove(cmd.m_pMove);
  CreateEdShot(cmd.m_pShot);
  return cmd;
}
inline cFlowCmd FlowCmd(int kind) { return MakeCmd(CMDGROUP_FLOW, kind); }
inline cFlowCmd ItemCmd(int kind) { return MakeCmd(CMDGROUP_ITEM, kind); }

// "アレンジ" with its five parameters: target kind, index, operator, source, number.
inline cFlowCmd ArrangeCmd(int group, std::initializer_list<int> a) {
  cFlowCmd cmd = MakeCmd(group, group == CMDGROUP_ITEM ? 23 : 38, 0);
  cmd.m_Params.assign(a.begin(), a.end());
  return cmd;
}

// The live mode with one living hero (10 character variables) and 10 stage variables.
class HeroStage {
 public:
  HeroStage() {
    g_pModeStage = &m_mode;
    m_hero.InitState(nullptr, 0, 0, 0);
    m_hero.m_nHP = 10;
    m_hero.m_Vars.assign(10, 0);
    m_mode.m_StageVars.assign(10, 0);
    g_Heroes.assign(1, &m_hero);
  }
  ~HeroStage() {
    g_Heroes.clear();
    g_pModeStage = nullptr;
  }
  HeroStage(const HeroStage&) = delete;
  HeroStage& operator=(const HeroStage&) = delete;

  cModeStage m_mode;
  cHero m_hero;
};

}  // namespace flowtest
