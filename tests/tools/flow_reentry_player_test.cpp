// The real player on copies of the sample whose cave stage holds flows that remove or
// restart what is running: a death flow that vanishes the character whose flow killed
// it, a before-stage flow that restarts itself, and a hero's flow that starts a
// neighbour's before-stage flow, which changes or deletes the hero's flows while the
// hero's step is under way.  Each copy plays on and the player exits normally (the
// sanitizer build reports any use of freed memory, and a stack overflow, as a failing
// exit).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/records/item_data.h"
#include "flow/status/status_op.h"
#include "tools/cave_flows.h"

namespace {
using cave_test::Beside;
using cave_test::Cmd;
using cave_test::FlowOf;
using tool_test::SampleCopy;

constexpr int kTargetById = 3;
constexpr int kOpAdd = 1;
// Groups the cave's own characters do not use.
constexpr int kGroupD = 6, kGroupC = 7;
// Flow letters the cave's flows do not use.
constexpr int kLetterHero = 8, kLetterVictim = 9, kLetterNeighbour = 10;
constexpr int kFlowChangeReplace = 1;

cFlowCmd AddScore(int points) {
  return Cmd(CMD_STATUS_OP, {STATUSORVAR_STATUS, 0, 0, CMDOBJ_SYSTEM, SYSVAL_SCORE, kOpAdd, OPERAND_CONST, points});
}
cFlowCmd TargetFirstOfGroup(int group) { return Cmd(CMD_SET_TARGET, {0, kTargetById, group}); }
cFlowCmd FlowOp(int op, int scope, int group = 0, int object = CMDOBJ_SELF) {
  return Cmd(CMD_FLOW_OP, {op, scope, group, object});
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
    cave_test::ChangeCave(game.path(), [&](cStageData& stage, cCharaData& hero) {
      for (const cCharaData& c : stage.m_Charas) {
        ASSERT_NE(c.m_cGroup, kGroupD);
        ASSERT_NE(c.m_cGroup, kGroupC);
        for (const cFlow& f : c.m_Flows) ASSERT_LT(f.m_cGroup, kLetterHero);
      }
      k.change(stage, hero);
    });
    const cave_test::CaveRun r = cave_test::PlayCave(game.path(), 120, 120);
    EXPECT_EQ(r.run.signal, 0) << r.report;
    EXPECT_EQ(r.run.status, 0) << r.report;
  }
}

}  // namespace
