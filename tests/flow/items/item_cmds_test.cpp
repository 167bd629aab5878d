#include <gtest/gtest.h>

#include "data/flow/flow_size.h"
#include "data/project/common_palette.h"
#include "flow/cmds/record_cmds.h"
#include "flow/dispatch/flow_cmd_support.h"
#include "flow/dispatch/cmd_params.h"
#include "flow/items/item_cmds.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"

using flowtest::ArrangeCmd;
using flowtest::HeroStage;
using flowtest::ItemCmd;

namespace {

cSafeVector<cFlowCmd> List(std::initializer_list<cFlowCmd> cmds) { return cSafeVector<cFlowCmd>(cmds); }

}  // namespace

TEST(ItemCmds, ResultsOfWholeLists) {
  HeroStage stage;
  struct Case {
    std::vector<int> kinds;
    int hp;
    int expect;
  } cases[] = {
      {{}, 10, 0},
      {{}, 0, 2},
      {{5, 20, 21}, 10, 0},
      {{4, 4, 2, 20}, 10, 1},  // the stage clear ends the list
      {{2}, 0, 2},             // hit points before the handler's result
      {{5, 2}, -3, 2},         // the first command already finds the hero dead
      {{30, 5}, 10, 0},        // a kind past the table is skipped
  };
  for (const Case& t : cases) {
    cSafeVector<cFlowCmd> cmds;
    for (int k : t.kinds) cmds.push_back(ItemCmd(k));
    stage.m_hero.m_nHP = t.hp;
    stage.m_mode.m_bMessageChain = 1;
    EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), t.expect) << "list of " << t.kinds.size();
  }
}

TEST(ItemCmds, MessagesOfOneListChain) {
  HeroStage stage;
  stage.m_mode.m_bMessageChain = 1;
  cSafeVector<cFlowCmd> none = List({ItemCmd(5)});
  stage.m_hero.RunItemCmds(none);
  EXPECT_EQ(stage.m_mode.m_bMessageChain, 0);  // every list starts a new message
  cSafeVector<cFlowCmd> two = List({ItemCmd(4), ItemCmd(4)});
  stage.m_hero.RunItemCmds(two);
  EXPECT_EQ(stage.m_mode.m_bMessageChain, 1);
}

// Queued arrangements go to the next command that is not "アレンジ" and are dropped
// there whether they match or not; a queue left at the end of a list waits for the next.
TEST(ItemCmds, ArrangementsApplyToTheNextCommandAndAreConsumed) {
  BuildCmdParamTable();
  HeroStage stage;
  stage.m_hero.m_Vars[1] = 5;
  cSafeVector<cFlowCmd> cmds = List({ArrangeCmd(CMDGROUP_ITEM, {20, 0, 1, 2, 1}),
                                     ArrangeCmd(CMDGROUP_ITEM, {20, 0, 1, 2, 1}), ItemCmd(5),
                                     ArrangeCmd(CMDGROUP_ITEM, {20, 0, 1, 2, 1}), ItemCmd(18), ItemCmd(5)});
  EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), 0);
  EXPECT_EQ(cmds[2].m_pMove->m_sDistance, 10);
  EXPECT_EQ(cmds[5].m_pMove->m_sDistance, 0);  // its arrangement went to the colour command
  EXPECT_TRUE(stage.m_hero.m_Arranges.empty());

  cSafeVector<cFlowCmd> tail = List({ArrangeCmd(CMDGROUP_ITEM, {20, 0, 1, 2, 1})});
  stage.m_hero.RunItemCmds(tail);
  ASSERT_EQ(stage.m_hero.m_Arranges.size(), 1u);
  cSafeVector<cFlowCmd> next = List({ItemCmd(5)});
  stage.m_hero.RunItemCmds(next);
  EXPECT_EQ(next[0].m_pMove->m_sDistance, 5);
  // The change is in the list itself: running it again accumulates.
  cSafeVector<cFlowCmd> again = List({ArrangeCmd(CMDGROUP_ITEM, {20, 0, 1, 2, 1}), ItemCmd(5)});
  stage.m_hero.RunItemCmds(again);
  stage.m_hero.RunItemCmds(again);
  EXPECT_EQ(again[1].m_pMove->m_sDistance, 10);
}

// While the hero's own flows run, a flow change is queued on the hero: its mode and
// group, and a copy of its flows that the changes queued from the same command share.
TEST(ItemCmds, FlowChangeIsDeferredWhileTheHeroActs) {
  HeroStage stage;
  cFlowCmd change = ItemCmd(1);
  change.m_Params = {0, 0x103};
  change.m_Flows.resize(2);
  stage.m_mode.m_pCurChara = &stage.m_hero;
  cSafeVector<cFlowCmd> cmds = List({change, change});
  EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), 0);
  cmds[0].m_Params[1] = 4;
  EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), 0);
  // A command assigned anew (the same place, other flows) is copied again.
  cmds[1] = change;
  cmds[1].m_Flows.resize(3);
  EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), 0);
  const auto& queued = stage.m_hero.m_PendingChanges;
  ASSERT_EQ(queued.size(), 6u);
  EXPECT_EQ(queued[0].nMode, 0);
  EXPECT_EQ(queued[0].cGroup, 3);
  EXPECT_EQ(queued[2].cGroup, 4);
  EXPECT_EQ(queued[0].pFlows, queued[2].pFlows);
  EXPECT_EQ(queued[1].pFlows, queued[3].pFlows);
  EXPECT_NE(queued[0].pFlows, queued[1].pFlows);
  EXPECT_EQ(queued[0].pFlows->size(), 2u);
  EXPECT_EQ(queued[5].pFlows->size(), 3u);
  // Carried out after the pass, or at once while another character acts.
  stage.m_hero.RunPendingFlowChanges();
  EXPECT_TRUE(stage.m_hero.m_PendingChanges.empty());
  EXPECT_EQ(stage.m_hero.m_Data.m_Flows.size(), 2u * 5 + 3);
  stage.m_mode.m_pCurChara = nullptr;
  EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), 0);
  EXPECT_TRUE(stage.m_hero.m_PendingChanges.empty());
  EXPECT_EQ(stage.m_hero.m_Data.m_Flows.size(), 2u * 6 + 3 * 2);
}

// An item given from within its own list, directly or through other items, is taken
// without running its list a second time; items given one after another run each time.
// Each list counts its runs in its warp's distance (an arrangement adds the hero's 1).
TEST(ItemCmds, AListGivenWhileItRunsDoesNotRunAgain) {
  BuildCmdParamTable();
  HeroStage stage;
  stage.m_hero.m_Vars[1] = 1;
  auto give = [](int index) {
    cFlowCmd cmd = ItemCmd(10);  // "アイテムの取得" from the common palette
    cmd.m_Params[1] = index;
    return cmd;
  };
  struct Case {
    const char* what;
    std::vector<std::vector<int>> items;  // the items each item gives
    std::vector<int> runs;                // the runs of each item's list
  } cases[] = {
      {"gives itself", {{0}}, {1}},
      {"gives itself twice", {{0, 0}}, {1}},
      {"two give each other", {{1}, {0, 1}}, {1, 1}},
      {"a chain of three back to the first", {{1}, {2}, {0}}, {1, 1, 1}},
      {"gives another twice in turn", {{1, 1}, {}}, {1, 2}},
  };
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    g_CommonPalette.m_Items.assign(t.items.size(), cItemData());
    for (size_t i = 0; i < t.items.size(); ++i) {
      g_CommonPalette.m_Items[i].m_Cmds = List({ArrangeCmd(CMDGROUP_ITEM, {20, 0, 1, 2, 1}), ItemCmd(5)});
      for (int index : t.items[i]) g_CommonPalette.m_Items[i].m_Cmds.push_back(give(index));
    }
    cFlowCmd first = give(0);
    CmdGetItem(stage.m_hero, first);
    for (size_t i = 0; i < t.items.size(); ++i)
      EXPECT_EQ(g_CommonPalette.m_Items[i].m_Cmds[1].m_pMove->m_sDistance, t.runs[i]) << "item " << i;
  }
  g_CommonPalette.m_Items = saved;
}

// Items 0..D-1 where each item's list gives the next one twice: a get of item 0 would
// run 2^D - 1 lists.  The lists of one step run whole until the step's commands would
// pass the stage's bound; past it a list runs nothing, the out-of-memory box comes once
// and the stage ends.  The next step counts afresh.
TEST(ItemCmds, ListsThatGiveEachOtherStayWithinTheStepsBound) {
  BuildCmdParamTable();
  HeroStage stage;
  auto give = [](int index) {
    cFlowCmd cmd = ItemCmd(10);  // "アイテムの取得" from the common palette
    cmd.m_Params[1] = index;
    return cmd;
  };
  struct Case {
    int levels;
    size_t once, twice;  // the item commands the step runs after one get and after two
    bool box;
  } cases[] = {
      {4, 14, 28, false},
      {16, kMaxStageFlowCmds - 2, kMaxStageFlowCmds, true},  // the first get just within the bound
      {17, kMaxStageFlowCmds, kMaxStageFlowCmds, true},
      {40, kMaxStageFlowCmds, kMaxStageFlowCmds, true},
  };
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  for (const Case& t : cases) {
    SCOPED_TRACE(t.levels);
    stage.m_mode.m_bQuit = 0;
    g_CommonPalette.m_Items.assign(static_cast<size_t>(t.levels), cItemData());
    for (int i = 0; i + 1 < t.levels; ++i)
      g_CommonPalette.m_Items[static_cast<size_t>(i)].m_Cmds = List({give(i + 1), give(i + 1)});
    plat::TakeMessageBoxLog();
    cFlowCmd first = give(0);
    for (int step = 0; step < 2; ++step) {
      StartItemListStep();
      CmdGetItem(stage.m_hero, first);
      EXPECT_EQ(ItemListCmdsThisStep(), t.once) << "step " << step;
      // Given again in the same step: whole, or not at all past the bound.
      CmdGetItem(stage.m_hero, first);
      EXPECT_EQ(ItemListCmdsThisStep(), t.twice) << "step " << step;
    }
    const auto boxes = plat::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), t.box ? 1u : 0u);
    if (t.box) {
      EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
    }
    EXPECT_EQ(stage.m_mode.m_bQuit, t.box ? 1 : 0);
  }
  g_CommonPalette.m_Items = saved;
}

// The flows an item's flow change brings count in the step's item commands: a list that
// replaces a large flow group again and again stops at the step's bound, with the box.
TEST(ItemCmds, FlowsThatChangesBringCountInTheStepsBound) {
  HeroStage stage;
  stage.m_mode.m_bQuit = 0;
  stage.m_mode.m_pCurChara = nullptr;
  cFlowCmd change = ItemCmd(1);
  change.m_Params = {FLOWCHANGE_REPLACE, 3};
  change.m_Flows.resize(1);
  change.m_Flows[0].m_Cmds.resize(40000);
  cSafeVector<cFlowCmd> cmds = List({change, change});
  plat::TakeMessageBoxLog();
  StartItemListStep();
  EXPECT_EQ(stage.m_hero.RunItemCmds(cmds), 0);
  EXPECT_EQ(ItemListCmdsThisStep(), 2u + 40000u);  // the second change is past the bound
  const auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
  EXPECT_EQ(stage.m_mode.m_bQuit, 1);
  stage.m_mode.m_bQuit = 0;
}
