// The real player on copies of the sample whose cave stage holds flows that remove or
// restart what is running: a death flow that vanishes the character whose flow killed
// it, a before-stage flow that restarts itself, and a hero's flow that starts a
// neighbour's before-stage flow, which changes or deletes the hero's flows while the
// hero's step is under way.  Each copy plays on and the player exits normally (the
// sanitizer build reports any use of freed memory, and a stack overflow, as a failing
// exit).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/stage_data.h"
#include "data/records/chara_data.h"
#include "data/records/item_data.h"
#include "data/tables/cmd_kinds.h"
#include "flow/status/status_op.h"
#include "foundation/globals.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
using tool_test::SampleCopy;

constexpr const char* kStage = "data\\stgz\\c02-1.stgz_000";
constexpr int kTargetById = 3;
constexpr int kOpAdd = 1;
// Groups the cave's own characters do not use.
constexpr int kGroupD = 6, kGroupC = 7;
// Flow letters the cave's flows do not use.
constexpr int kLetterHero = 8, kLetterVictim = 9, kLetterNeighbour = 10;
constexpr int kFlowChangeReplace = 1;

cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait = true, int group = CMDGROUP_FLOW) {
  cFlowCmd c;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  for (size_t i = 0; i < params.size(); ++i) c.m_Params.At(i) = params[i];
  c.m_cNoWait = noWait ? 1 : 0;
  c.m_sUseTime = 0;
  return c;
}

cFlow FlowOf(std::vector<cFlowCmd> cmds, int trigger = TRIGGER_ALWAYS, int group = 0) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  f.m_cGroup = static_cast<uint8_t>(group);
  for (cFlowCmd& c : cmds) f.m_Cmds.push_back(c);
  return f;
}

cFlowCmd AddScore(int points) {
  return Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SYSTEM, SYSVAL_SCORE, kOpAdd, OPERAND_CONST, points});
}
cFlowCmd TargetFirstOfGroup(int group) { return Cmd(CMD_SET_TARGET, {0, kTargetById, group}); }
cFlowCmd FlowOp(int op, int scope, int group = 0, int object = CMDOBJ_SELF) {
  return Cmd(CMD_FLOW_OP, {op, scope, group, object});
}
// A flying computer character of group beside the hero, acting wherever it is.
cCharaData Beside(const cCharaData& hero, int dx, int group, std::vector<cFlow> flows) {
  cCharaData c;
  c.Register(kDataVersion);
  c.SetDefault();
  c.m_cSide = OBJKIND_COMPUTER;
  c.m_sPicture = 1;
  c.m_wX = static_cast<uint16_t>(hero.m_wX + dx);
  c.m_wY = static_cast<uint16_t>(hero.m_wY > 2 ? hero.m_wY - 2 : 0);
  c.m_nCarriedItem = -1;
  c.m_cFlying = MOVETYPE_FLY_THROUGH;
  c.m_cActivation = ACTIVATION_ONCE;
  c.m_cGroup = static_cast<uint8_t>(group);
  c.m_nMaxHP = 5;
  for (cFlow& f : flows) c.m_Flows.push_back(f);
  return c;
}

// The hero's flow: target 1 is the neighbour (of group C), whose flows of its letter
// start, at once when they run before the stage starts.
cFlow HeroStartsNeighbour() {
  return FlowOf({TargetFirstOfGroup(kGroupC), FlowOp(FLOWOP_START, FLOWSCOPE_ID, kLetterNeighbour, CMDOBJ_TARGET1)},
                TRIGGER_ALWAYS, kLetterHero);
}

// A new stage item whose list puts `flows` in place of the hero's flows of its letter;
// its number.
int ReplacingItem(cStageData& s, std::vector<cFlow> flows) {
  cFlowCmd change = Cmd(ITEMCMD_FLOW_CHANGE, {kFlowChangeReplace, kLetterHero}, true, CMDGROUP_ITEM);
  for (cFlow& f : flows) change.m_Flows.push_back(f);
  cItemData item;
  item.m_Cmds.push_back(change);
  s.m_ItemPalette.push_back(item);
  return static_cast<int>(s.m_ItemPalette.size()) - 1;
}

// The hero gets the flow that starts the neighbour's; the neighbour's before-stage flow
// (run once at the set-up, when no step of the hero's is under way, and again from the
// hero's step) does `act` and then gives the item that gives the hero its flows back.
void NeighbourStartedByTheHero(cStageData& s, cCharaData& hero, std::vector<cFlowCmd> act, std::vector<cFlow> back) {
  const int item = ReplacingItem(s, std::move(back));
  act.push_back(Cmd(CMD_GET_ITEM, {CMDPALETTE_STAGE, item}));
  hero.m_Flows.push_back(HeroStartsNeighbour());
  s.m_Charas.push_back(Beside(hero, 3, kGroupC, {FlowOf(act, TRIGGER_BEFORE_STAGE, kLetterNeighbour)}));
}

struct Case {
  const char* what;
  std::function<void(cStageData&, cCharaData& hero)> change;
};

TEST(FlowReentryPlayer, TheCaveWithFlowsThatRemoveOrRestartWhatRunsPlaysOn) {
  const Case cases[] = {
      {"a death flow vanishes the character whose flow killed it",
       [](cStageData& s, cCharaData& hero) {
         cFlowCmd hpDown = Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_TARGET1, STATUS_HP, kOpAdd,
                                               OPERAND_CONST, -1000});
         s.m_Charas.push_back(Beside(hero, 2, kGroupD, {FlowOf({Cmd(CMD_VANISH, {0, kGroupC, 1})}, TRIGGER_DIED)}));
         s.m_Charas.push_back(Beside(hero, 4, kGroupC, {FlowOf({TargetFirstOfGroup(kGroupD), hpDown})}));
       }},
      {"a before-stage flow restarts itself",
       [](cStageData& s, cCharaData& hero) {
         s.m_Charas.push_back(Beside(
             hero, 3, kGroupC, {FlowOf({AddScore(1), FlowOp(FLOWOP_START, FLOWSCOPE_THIS)}, TRIGGER_BEFORE_STAGE)}));
       }},
      {"a neighbour's flow started by the hero gives an item that replaces the hero's flows",
       [](cStageData& s, cCharaData& hero) { NeighbourStartedByTheHero(s, hero, {}, {HeroStartsNeighbour()}); }},
      {"a neighbour's flow started by the hero deletes the hero's flows of a letter",
       [](cStageData& s, cCharaData& hero) {
         const cFlow victim = FlowOf({Cmd(CMD_WAIT, {}, false)}, TRIGGER_ALWAYS, kLetterVictim);
         NeighbourStartedByTheHero(
             s, hero, {Cmd(CMD_SET_TARGET, {0, TARGETSEL_HERO}), FlowOp(FLOWOP_DELETE, FLOWSCOPE_ID, kLetterVictim, CMDOBJ_TARGET1)},
             {victim, HeroStartsNeighbour()});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SampleCopy game;
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
      cStageData stage;
      ASSERT_EQ(stage.LoadFile(kStage), 1);
      const int h = stage.FindHero();
      ASSERT_GE(h, 0);
      for (const cCharaData& c : stage.m_Charas) {
        ASSERT_NE(c.m_cGroup, kGroupD);
        ASSERT_NE(c.m_cGroup, kGroupC);
        for (const cFlow& f : c.m_Flows) ASSERT_LT(f.m_cGroup, kLetterHero);
      }
      cCharaData hero = stage.m_Charas.At(h);
      k.change(stage, hero);
      stage.m_Charas.At(h) = hero;
      ASSERT_EQ(stage.SaveFile(kStage), 1);
    }));
    const std::string lock = game / ".lock";
    const tool_test::Run run = tool_test::RunCommand(
        "mkdir -p -m 700 " + tool_test::Quote(lock) + " && cd " + tool_test::Quote(game.path()) +
        " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_FRAMES=120 PLAYER_LOCK_DIR=" +
        tool_test::Quote(lock) + " timeout -s KILL 120 " + tool_test::Quote(tool_test::ToolPath("player")) +
        " 'data\\stgz\\c02-1.stgz' 2>" + tool_test::Quote(lock + "/stderr"));
    // On failure, the start of what the player wrote to stderr (the sanitizer's report).
    std::ifstream err(lock + "/stderr");
    std::string report((std::istreambuf_iterator<char>(err)), {});
    report.resize(std::min<size_t>(report.size(), 2000));
    EXPECT_EQ(run.signal, 0) << report;
    EXPECT_EQ(run.status, 0) << report;
  }
}

}  // namespace
