// Searches over character lists: filters, the first match, the newest linked
// character and the nearest one by search range.
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "stage/object/targeting.h"
#include "stage/stage_support.h"

using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {
// Characters with picture centres on a line, all active and on the screen unless a
// test says otherwise.
struct Crowd {
  std::vector<std::unique_ptr<PlainChara>> owned;
  std::list<cCharaBase*> list;
  PlainChara& Add(int cx, int cy, int key) {
    owned.push_back(std::make_unique<PlainChara>(stagetest::CharaSpec{}, key));
    PlainChara& c = *owned.back();
    c.m_nPicW = c.m_nPicH = 32;
    c.m_rcScreen[0] = cx - 16;
    c.m_rcScreen[1] = cy - 16;
    c.m_bActive = c.m_bOnScreen = 1;
    list.push_back(&c);
    return c;
  }
};

cCharaBase* Nearest(Crowd& w, int x, int y, int range) {
  return FindNearestChara(x, y, w.list, range, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}
}  // namespace

TEST(Targeting, RangesPreferOnScreenCharactersAndTiesKeepTheFirst) {
  StageWorld world;
  Crowd w;
  PlainChara& far = w.Add(300, 0, 1);
  PlainChara& offNear = w.Add(10, 0, 2);
  offNear.m_bOnScreen = 0;
  PlainChara& tieA = w.Add(0, 300, 3);
  tieA.m_bOnScreen = 0;
  tieA.m_bActive = 0;
  EXPECT_EQ(Nearest(w, 0, 0, SEARCH_SCREEN_FIRST), &far);  // on screen wins over nearer off-screen
  EXPECT_EQ(Nearest(w, 0, 0, SEARCH_ACTIVE), &offNear);
  EXPECT_EQ(Nearest(w, 0, 0, SEARCH_SCREEN), &far);
  EXPECT_EQ(Nearest(w, 0, 0, 3), nullptr);
  far.m_bOnScreen = 0;
  EXPECT_EQ(Nearest(w, 0, 0, SEARCH_SCREEN_FIRST), &offNear);  // then the active off-screen ones
  EXPECT_EQ(Nearest(w, 0, 0, SEARCH_SCREEN), nullptr);
  // Equal distances (|dx| + |dy| = 300 both): the earlier in the list.
  offNear.m_bActive = 0;
  tieA.m_bActive = 1;
  EXPECT_EQ(Nearest(w, 0, 0, SEARCH_ACTIVE), &far);
}

TEST(Targeting, FiltersAndOperators) {
  StageWorld world;
  Crowd w;
  PlainChara& a = w.Add(0, 0, 1);
  PlainChara& b = w.Add(50, 0, 2);
  a.m_Vars.assign(kCharaVarCount, 0);
  b.m_Vars.assign(kCharaVarCount, 0);
  a.m_Vars.At(2) = 7;
  b.m_Vars.At(2) = -9;
  b.m_Data.m_cId = 200;  // compared as a byte: -56
  a.m_Data.m_cInvincible = INVINCIBLE_SHOT_PASSES;
  a.m_Data.m_cBlockChara = 1;
  auto first = [&](int idSw, int8_t id, int varSw, int value, int op, int keySw, int inv1, int inv2, int block) {
    return FindChara(w.list, idSw, id, varSw, 2, value, op, keySw, inv1, inv2, block, 1);
  };
  EXPECT_EQ(first(0, 0, 0, 0, 0, 0, 0, 0, 0), &a);
  EXPECT_EQ(first(1, -56, 0, 0, 0, 0, 0, 0, 0), &b);
  EXPECT_EQ(first(0, 0, 0, 0, 0, 1, 0, 0, 0), &b);  // key 1 left out
  EXPECT_EQ(first(0, 0, 0, 0, 0, 0, 1, 0, 0), &a);  // invincible kind 2 passes filter 1
  EXPECT_EQ(first(0, 0, 0, 0, 0, 0, 0, 1, 0), &b);
  EXPECT_EQ(first(0, 0, 0, 0, 0, 0, 0, 0, 1), &b);
  const struct {
    int value, op;
    cCharaBase* found;
  } ops[] = {
      {-9, 0, &b}, {7, 1, &b}, {8, 2, nullptr}, {-9, 3, &b}, {7, 4, nullptr}, {0, 5, &b},
      {3, 6, &b},   // |-9| mod 3 == 0
      {0, 6, &a},   // value 0: everyone passes
      {7, 7, &b},   // 9 mod 7 != 0
      {0, 7, nullptr}, {5, 8, nullptr},
  };
  for (const auto& o : ops) EXPECT_EQ(first(0, 0, 1, o.value, o.op, 0, 0, 0, 0), o.found) << o.value << " " << o.op;
  // FindChara looks at neither activity nor the screen; a removed character never passes.
  a.m_bActive = a.m_bOnScreen = 0;
  EXPECT_EQ(first(0, 0, 0, 0, 0, 0, 0, 0, 0), &a);
  a.m_bRemoved = 1;
  EXPECT_EQ(first(0, 0, 0, 0, 0, 0, 0, 0, 0), &b);
}

TEST(Targeting, FindChildTakesTheNewestPassingHolderOfTheSlot) {
  StageWorld world;
  Crowd w;
  PlainChara& old = w.Add(0, 0, 1);
  PlainChara& young = w.Add(0, 0, 2);
  PlainChara& targeter = w.Add(0, 0, 3);
  cSafeVector<CHARALINK> links;
  links.push_back({&old, kParentLinkSlot});
  links.push_back({&young, kParentLinkSlot});
  links.push_back({&targeter, 0});
  links.push_back({nullptr, kParentLinkSlot});
  EXPECT_EQ(FindChild(links, kParentLinkSlot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), &young);
  EXPECT_EQ(FindChild(links, kParentLinkSlot, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2), &old);  // key 2 left out
  EXPECT_EQ(FindChild(links, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), &targeter);
  EXPECT_EQ(FindChild(links, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
}

TEST(Targeting, NearestAtLeavesOutShotPassingInvincibleOnesAndHonoursOnScreenOnly) {
  StageWorld world;
  Crowd w;
  PlainChara& ghost = w.Add(0, 0, 1);
  ghost.m_Data.m_cInvincible = INVINCIBLE_SHOT_PASSES;
  PlainChara& off = w.Add(20, 0, 2);
  off.m_bOnScreen = 0;
  PlainChara& on = w.Add(200, 0, 3);
  const int32_t saved = g_PlayStage.m_bOnScreenHits;
  g_PlayStage.m_bOnScreenHits = 0;
  EXPECT_EQ(FindNearestAt(0, 0, w.list), &on);
  on.m_bOnScreen = 0;
  EXPECT_EQ(FindNearestAt(0, 0, w.list), &off);
  g_PlayStage.m_bOnScreenHits = 1;
  EXPECT_EQ(FindNearestAt(0, 0, w.list), nullptr);
  on.m_bOnScreen = 1;
  EXPECT_EQ(on.FindNearestToCentre(w.list), &on);  // the searcher itself is not left out
  g_PlayStage.m_bOnScreenHits = saved;
}
