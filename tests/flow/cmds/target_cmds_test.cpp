// Target slots, status flags by command, vanishing, item effects and the picture and
// animation commands, on characters built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <vector>

#include "data/project/common_palette.h"
#include "data/tables/runtime_tables.h"
#include "flow/cmds/cmd_support.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/target_link.h"
#include "flow/cmds/param_cmd.h"
#include "flow/dispatch/flow_cmd_support.h"

constexpr auto Cmd = &flowtest::ParamCmd;
using flowtest::FlowCmd;
using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {

int BackLinksTo(const cCharaBase& target, const cCharaBase& holder, int slot) {
  int n = 0;
  for (const CHARALINK& l : target.m_BackLinks) n += l.pHolder == &holder && l.nSlot == slot;
  return n;
}

void MakeChild(PlainChara& child, PlainChara& parent) {
  child.m_pParent = &parent;
  parent.m_BackLinks.push_back({&child, kParentLinkSlot});
}

}  // namespace

TEST(TargetCmds, LinkTargetKeepsBackLinksInStep) {
  StageWorld w;
  PlainChara holder, a, b;
  LinkTarget(holder, 1, &a, false);
  LinkTarget(holder, 1, &a, false);
  EXPECT_EQ(BackLinksTo(a, holder, 1), 1);  // once, however often it is set
  LinkTarget(holder, 1, nullptr, false);
  EXPECT_EQ(holder.m_Targets.At(1), &a);  // "keep" with nothing found
  LinkTarget(holder, 1, &b, false);
  EXPECT_EQ(BackLinksTo(a, holder, 1), 0);
  EXPECT_EQ(BackLinksTo(b, holder, 1), 1);
  LinkTarget(holder, 1, nullptr, true);
  EXPECT_EQ(holder.m_Targets.At(1), nullptr);
  EXPECT_TRUE(b.m_BackLinks.empty());
}

// Many holders pointing their slots at a few targets, again and again and in any order,
// and some of them let go of everything: each target lists, in order, exactly the links
// that point at it, however long its list (the long lists find a link without a search).
TEST(TargetCmds, LongBackLinkListsStayInStepWithTheirPointers) {
  StageWorld w;
  std::deque<PlainChara> holders(300);
  PlainChara targets[3];
  std::vector<CHARALINK> model[3];  // the links each target lists, in order
  auto modelUnlist = [&](int t, const CHARALINK& link) {
    auto& m = model[t];
    m.erase(std::remove_if(m.begin(), m.end(), [&](const CHARALINK& l) { return SameLink(l, link); }), m.end());
  };
  auto targetIndex = [&](const cCharaBase* c) {
    for (int t = 0; t < 3; ++t)
      if (c == &targets[t]) return t;
    return -1;
  };
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 6000; ++step) {
    PlainChara& h = holders[next(300)];
    const int slot = static_cast<int>(next(kTargetSlots));
    const CHARALINK link{&h, slot};
    if (next(40) == 0) {
      for (int j = 0; j < kTargetSlots; ++j)
        if (const int t = targetIndex(h.m_Targets.At(j)); t >= 0) modelUnlist(t, {&h, j});
      h.UnlinkRefs();
      continue;
    }
    const int to = static_cast<int>(next(4));  // 3: the slot is emptied
    if (const int t = targetIndex(h.m_Targets.At(slot)); t >= 0) modelUnlist(t, link);
    if (to < 3) model[to].push_back(link);
    LinkTarget(h, slot, to < 3 ? &targets[to] : nullptr, true);
    if (step % 500 != 499) continue;
    for (int t = 0; t < 3; ++t) {
      std::vector<CHARALINK> listed;
      for (const CHARALINK& l : targets[t].m_BackLinks)
        if (l.pHolder) listed.push_back(l);
      ASSERT_EQ(listed.size(), model[t].size()) << "target " << t << " step " << step;
      for (size_t k = 0; k < listed.size(); ++k) ASSERT_TRUE(SameLink(listed[k], model[t][k])) << t << " " << k;
    }
  }
  EXPECT_GT(model[0].size(), 64u);  // the long lists were tried
}

// A slot outside the four links nothing (the bad index is reported): no back-link is left
// that would outlive the holder.
TEST(TargetCmds, LinkTargetToASlotBeyondTheFourLinksNothing) {
  StageWorld w;
  PlainChara target;
  for (int slot : {4, 8, -1}) {
    {
      PlainChara holder;
      LinkTarget(holder, slot, &target, true);
      cFlowCmd cmd = Cmd(21, {{0, slot}, {1, 0}});
      g_Heroes.assign(1, &target);
      CmdSetTarget(holder, cmd);
      for (cCharaBase* t : holder.m_Targets) EXPECT_EQ(t, nullptr) << slot;
      holder.UnlinkRefs();
    }
    EXPECT_TRUE(target.m_BackLinks.empty()) << slot;
  }
  g_Heroes.clear();
}

TEST(TargetCmds, NearestOverAllGroupsWithNoCandidateByTheNoneRule) {
  StageWorld w;
  PlainChara actor, old;
  for (int none : {1, 0}) {
    LinkTarget(actor, 2, &old, true);
    cFlowCmd cmd = Cmd(21, {{0, 2}, {1, 2}, {3, 1}, {15, none}});
    CmdSetTarget(actor, cmd);
    EXPECT_EQ(actor.m_Targets.At(2), none == 1 ? &old : nullptr) << none;
    EXPECT_EQ(BackLinksTo(old, actor, 2), none == 1 ? 1 : 0) << none;
  }
}

TEST(TargetCmds, ChoicesFillTheSlot) {
  StageWorld w;
  PlainChara actor, parent, child1, child2, other;
  actor.m_pParent = &parent;
  MakeChild(child1, actor);
  MakeChild(child2, actor);
  actor.m_Targets.At(3) = &other;
  other.m_nKey = 9;  // the search leaves out by key
  w.m_mode.m_CharaGroups.At(1).push_back(&actor);
  w.m_mode.m_CharaGroups.At(4).push_back(&other);
  const struct {
    int choice, group, all;
    cCharaBase* expect;
  } cases[] = {{1, 0, 0, &actor},  {3, 4, 0, &other}, {3, 1, 0, nullptr},     {3, 0, 1, &other},
               {4, 0, 0, &parent}, {5, 0, 0, &child2}, {10, 0, 0, &other}, {11, 0, 0, nullptr}};
  for (const auto& t : cases) {
    // The acting character is left out of every search.
    cFlowCmd cmd = Cmd(21, {{0, 0}, {1, t.choice}, {2, t.group}, {3, t.all}, {5, 1}});
    CmdSetTarget(actor, cmd);
    EXPECT_EQ(actor.m_Targets.At(0), t.expect) << t.choice;
  }
}

TEST(TargetCmds, StatusOp2Flags) {
  StageWorld w;
  PlainChara actor, target;
  actor.m_Targets.At(0) = &target;
  cFlowCmd fly = Cmd(23, {{0, 1}, {1, 3}, {2, 1}});
  CmdStatusOp2(actor, fly);  // flying is for player characters only
  EXPECT_EQ(target.m_bFlying, 0);
  cFlowCmd inv = Cmd(23, {{0, 1}, {1, 4}, {2, 2}});
  CmdStatusOp2(actor, inv);
  EXPECT_EQ(target.m_Data.m_cInvincible, 2);
  cFlowCmd sync = Cmd(23, {{0, 0}, {1, 6}, {2, 1}});
  CmdStatusOp2(actor, sync);
  EXPECT_EQ(actor.m_bScrollSync, 1);
  EXPECT_EQ(actor.m_Data.m_cScrollSync, 1);
  cFlowCmd giant = Cmd(23, {{0, 0}, {1, 5}, {2, 3}});
  CmdStatusOp2(actor, giant);
  EXPECT_EQ(actor.Scale(), 3);
  cFlowCmd kill = Cmd(23, {{0, 1}, {1, 0}});
  w.m_mode.m_bCheckHitPoints = 0;
  CmdStatusOp2(actor, kill);
  EXPECT_EQ(target.m_bVanished, 1);
  EXPECT_EQ(w.m_mode.m_bCheckHitPoints, 1);
  cFlowCmd empty = Cmd(23, {{0, 2}, {1, 4}, {2, 1}});
  CmdStatusOp2(actor, empty);  // an empty slot: nothing
  EXPECT_EQ(actor.m_Data.m_cInvincible, 0);
  cFlowCmd scroll = Cmd(23, {{0, 5}, {1, 1}, {2, 1}});
  CmdStatusOp2(actor, scroll);
  EXPECT_EQ(g_PlayStage.m_nScrollModeY, 1);
}

TEST(TargetCmds, VanishGroupSparesOffScreenAndKillsByKind) {
  StageWorld w;
  PlainChara actor, on, off, player(CharaSpec{.side = OBJKIND_PLAYER});
  for (PlainChara* c : {&on, &off, &player}) {
    c->m_bActive = 1;
    c->m_bOnScreen = c != &off;
    w.m_mode.m_CharaGroups.At(2).push_back(c);
  }
  player.m_nHP = 5;
  cFlowCmd cmd = Cmd(24, {{0, 0}, {1, 2}});
  CmdVanish(actor, cmd);
  EXPECT_EQ(on.m_bVanished, 1);
  EXPECT_EQ(off.m_bVanished, 0);
  EXPECT_EQ(player.m_nHP, 0);
  EXPECT_EQ(player.m_bVanished, 0);
  cmd.m_Params.At(2) = 1;
  CmdVanish(actor, cmd);
  EXPECT_EQ(off.m_bVanished, 1);
}

TEST(TargetCmds, VanishChildrenStopsPastTheDepthLimit) {
  StageWorld w;
  std::deque<PlainChara> chain(1004);
  for (size_t i = 1; i < chain.size(); ++i) {
    chain[i].m_bActive = 1;
    MakeChild(chain[i], chain[i - 1]);
  }
  cFlowCmd cmd = Cmd(24, {{0, 2}});
  CmdVanish(chain[0], cmd);
  EXPECT_EQ(chain[0].m_bVanished, 0);
  EXPECT_EQ(chain[1].m_bVanished, 1);
  EXPECT_EQ(chain[1001].m_bVanished, 1);
  EXPECT_EQ(chain[1002].m_bVanished, 0);
}

// The item's result replaces the end request unless it is 0: an item that does nothing
// keeps a clear or a death asked for earlier in the step.
TEST(TargetCmds, GetItemStoresAnEndItAsksFor) {
  flowtest::HeroStage stage;
  cSafeVector<cItemData> saved = g_CommonPalette.m_Items;
  g_CommonPalette.m_Items.assign(2, cItemData());
  g_CommonPalette.m_Items[1].m_Cmds.push_back(flowtest::ItemCmd(2));  // "ステージクリア"
  for (int pending : {0, 1, 2}) {
    for (int result : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << "pending " << pending << ", item result " << result);
      stage.m_hero.m_nHP = result == 2 ? 0 : 10;  // a hero without hit points ends the list with 2
      stage.m_mode.m_nEndRequest = pending;
      cFlowCmd get = Cmd(25, {{0, 0}, {1, result == 1 ? 1 : 0}});
      CmdGetItem(stage.m_hero, get);
      EXPECT_EQ(stage.m_mode.m_nEndRequest, result != 0 ? result : pending);
    }
  }
  g_CommonPalette.m_Items = saved;
}

TEST(TargetCmds, GraphicAndAnimationCommands) {
  StageWorld w;
  PlainChara c;
  cFlowCmd pic = Cmd(26, {{0, 3}, {1, 70000}, {2, -4}});
  CmdChangeGraphic(c, pic);
  EXPECT_EQ(c.m_nPicSource, 3);
  EXPECT_EQ(c.m_Data.m_cGraphic, 3);
  EXPECT_EQ(c.m_nPicture, static_cast<int16_t>(70000));
  EXPECT_EQ(c.m_Data.m_sPictureRow, -4);
  cSafeVector<cStepList> saved = g_AnimeSteps;
  g_AnimeSteps.assign(2, cStepList());
  c.m_Overlays.emplace_back();
  c.m_Overlays.back().m_nSerial = 7;
  cFlowCmd anime = Cmd(28, {{0, 1}});
  CmdRunAnime(c, anime);  // no flow run is current
  ASSERT_EQ(c.m_Overlays.size(), 2u);
  EXPECT_EQ(c.m_Overlays.front().m_nSerial, -1);
  EXPECT_EQ(c.m_Overlays.front().m_bPriority, 0);
  g_AnimeSteps = saved;
}
