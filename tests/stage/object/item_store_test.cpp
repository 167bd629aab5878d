// Placed items far from the screen and the hero wait as records: what comes in, where,
// in which order and in which state, what goes back, and what a stage of many placed
// items holds beside the bytes of its file and a near item beside its own lists.
#include "stage/object/item_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "stage/scenarios/play_scenario.h"
#include "support/heap_peak.h"

using scenariotest::PlayScenario;

namespace {

constexpr int kFloorRow = 13;

stagetest::StageSpec Long(int width = 400) {
  stagetest::StageSpec s;
  s.width = width;
  s.height = 15;
  return s;
}

cItemData Coin(int x, int y) {
  cItemData item;
  item.m_sPicture = 1;
  item.m_wX = static_cast<uint16_t>(x);
  item.m_wY = static_cast<uint16_t>(y);
  return item;
}

std::vector<int> Keys() {
  std::vector<int> keys;
  for (const cItem& i : g_Items) keys.push_back(i.m_nKey);
  return keys;
}

// Moves the camera to the column and runs the activity pass there.
void LookAt(cModeStage& m, int column) {
  m.m_ScrollX.m_dPos = 32.0 * (column + 10);
  m.UpdateActivity();
}

// Moves the hero by columns (the camera follows in the next frame).
void MoveHero(int columns) {
  cHero& hero = *FirstHero();
  hero.m_dX += 32.0 * columns;
  hero.m_dRight += 32.0 * columns;
  hero.ClampX(2);
}

}  // namespace

// Items come in when the screen reaches them, where and as set-up would have made them,
// and stand in g_Items in the order of their keys; far from the screen again they wait.
TEST(PlacedItems, FarItemsWaitUntilTheScreenComesNear) {
  PlayScenario play(Long());
  for (int x = 0; x < 400; x += 2) g_PlayStage.m_Items.push_back(Coin(x, 5));
  play.Start();
  cModeStage& m = play.world.m_mode;
  EXPECT_LT(g_Items.size(), 40u) << "only the items around the screen are items";
  EXPECT_EQ(g_Items.size() + g_ItemStore.WaitingCount(), 200u);

  for (int column : {300, 120, 380, 0}) {
    LookAt(m, column);
    const std::vector<int> keys = Keys();
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << column;
    EXPECT_LT(g_Items.size(), 40u) << column;
    EXPECT_EQ(g_Items.size() + g_ItemStore.WaitingCount(), 200u) << column;
    for (const cItem& item : g_Items) {
      // Key k is the k-th placement: every placement lies inside the stage.
      std::list<cItem> spawned;
      int key = item.m_nKey;
      m.SpawnItem(spawned, 2 * key, 5, &key, g_PlayStage.m_Items.At(item.m_nKey));
      ASSERT_EQ(spawned.size(), 1u);
      EXPECT_EQ(item.m_dX, spawned.front().m_dX);
      EXPECT_EQ(item.m_dY, spawned.front().m_dY);
      EXPECT_EQ(item.m_dRight, spawned.front().m_dRight);
      EXPECT_EQ(item.m_dBottom, spawned.front().m_dBottom);
      EXPECT_EQ(item.m_bActive, 1);
    }
    const double px = m.m_ScrollX.m_dPos;
    for (int x = 0; x < 400; x += 2) {
      const double left = 32.0 * (x + 10);
      if (left + 32 < px || left > px + 640) continue;
      EXPECT_NE(std::find(keys.begin(), keys.end(), x / 2), keys.end()) << "column " << x << " on the screen";
    }
  }
}

// A record keeps its box in half dots and 16-bit sizes; a box past them (an item size
// of the stage file times a large scale) is kept exactly: records and the items they
// become report the box set-up makes, far away and near.
TEST(PlacedItems, RecordsKeepBoxesPastTheirShortSizesExactly) {
  PlayScenario play(Long(2000));
  g_PlayStage.m_nItemW = 20000;
  for (int x : {700, 1000, 1200, 1500}) {
    cItemData big = Coin(x, 5);
    big.m_cScale = x == 1500 ? 1 : 2;  // 40,000 dots wide but one
    g_PlayStage.m_Items.push_back(big);
  }
  play.Start();
  cModeStage& m = play.world.m_mode;
  for (int column : {0, 1500, 0}) {
    LookAt(m, column);
    const std::vector<cItemView> all = g_ItemStore.AllItems();
    ASSERT_EQ(all.size(), 4u) << column;
    EXPECT_GT(g_ItemStore.WaitingCount(), 0u) << column;
    // The wide boxes of columns 1000 and 1200 reach the screen there, that of 700 not.
    if (column == 1500) EXPECT_EQ(Keys(), (std::vector<int>{1, 2, 3}));
    for (const cItemView& v : all) {
      cItemData& placement = g_PlayStage.m_Items.At(v.nKey);
      std::list<cItem> spawned;
      int key = v.nKey;
      m.SpawnItem(spawned, placement.m_wX, placement.m_wY, &key, placement);
      ASSERT_EQ(spawned.size(), 1u);
      EXPECT_EQ(v.dX, spawned.front().m_dX) << "item " << v.nKey << " at column " << column;
      EXPECT_EQ(v.dY, spawned.front().m_dY) << "item " << v.nKey << " at column " << column;
    }
  }
}

// The records test their conditions in every activity pass as items do: a once-switched
// item whose conditions held while it was far stays active; one without the switch
// follows the variable.
TEST(PlacedItems, RecordsKeepTheLatchOfTheirConditions) {
  PlayScenario play(Long());
  for (int once : {0, 1}) {
    cItemData item = Coin(300 + once, 5);
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_sVariable = 1;
    cond.m_cOperator = CMP_EQUAL;
    cond.m_nValue = 1;
    item.m_Conds.push_back(cond);
    item.m_cCondLatch = static_cast<uint8_t>(once);
    g_PlayStage.m_Items.push_back(item);
  }
  play.Start();
  cModeStage& m = play.world.m_mode;
  ASSERT_TRUE(g_Items.empty());
  m.m_StageVars.At(1) = 1;
  play.Frames(1);
  m.m_StageVars.At(1) = 0;
  play.Frames(1);
  LookAt(m, 295);
  ASSERT_EQ(g_Items.size(), 2u);
  EXPECT_EQ(g_Items.front().m_bActive, 0) << "without the once switch";
  EXPECT_EQ(g_Items.back().m_bActive, 1) << "latched while far away";
}

// The hero takes far items where it stands, even where the screen is not; the
// out-of-area pass removes records as it removes items.
TEST(PlacedItems, TakenWhereTheHeroIsAndRemovedOutsideTheArea) {
  {
    PlayScenario play(Long());
    for (int x = 0; x < 400; ++x) g_PlayStage.m_Items.push_back(Coin(x, 2));
    play.Start();
    play.world.Row(0, 399, kFloorRow);
    MoveHero(250 - 2);
    play.Frames(1);
    std::vector<int> keys;
    for (const cItemView& v : g_ItemStore.AllItems()) keys.push_back(v.nKey);
    EXPECT_EQ(std::find(keys.begin(), keys.end(), 250), keys.end()) << "taken by the hero far from the screen";
    EXPECT_GT(keys.size(), 395u);
    EXPECT_LT(keys.size(), 400u);
  }
  {
    PlayScenario play(Long());
    g_PlayStage.m_Areas[AREA_ITEMS].m_bLeft = 1;
    for (int x = 0; x < 400; x += 4) g_PlayStage.m_Items.push_back(Coin(x, 5));
    play.Start();
    cModeStage& m = play.world.m_mode;
    MoveHero(220 - 2);
    play.Frames(2);
    const double px = m.m_ScrollX.m_dPos;
    ASSERT_GT(px, 32.0 * 200);
    for (const cItemView& v : g_ItemStore.AllItems()) EXPECT_GT(v.dX + 32, px) << v.nKey;
    MoveHero(2 - 220);
    play.Frames(2);
    LookAt(m, 0);
    EXPECT_TRUE(g_Items.empty()) << "removed records do not come back";
  }
}

// What a stage of many placed items holds, beside the same stage without them: within
// 16 times the bytes the items take in the file, whether they wait far away as records
// or lie in view as near items.  A pile in view is held to the smallest bytes an item
// can take in a file (the number before it, an empty field block, name, inheritance
// flags, conditions and commands, and its cell: 28 bytes), as a file of such bodies
// brings the same near items.
TEST(PlacedItems, ManyItemsHoldWithinSixteenTimesTheirBytes) {
  if (!testing_support::HeapPeak::Available()) GTEST_SKIP() << "needs the allocator hooks of the checked build";
  constexpr long kSmallestItemBytes = 28;
  const struct {
    const char* name;
    bool pile;  // all on one cell in view, else spread far over the stage
  } cases[] = {{"spread", false}, {"pile in view", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/tmp/placed_items_" + std::to_string(getpid()) + ".stgz_000";
    constexpr int kItems = 20000;
    int64_t held[2] = {0, 0};
    long bytes[2] = {0, 0};
    for (int withItems : {0, 1}) {
      PlayScenario play(Long(2000));
      // The pile: new items without inheritance flags, as the smallest bodies read.
      cItemData plain = Coin(3, 5);
      plain.m_InheritFlags.clear();
      if (withItems)
        for (int i = 0; i < kItems; ++i)
          g_PlayStage.m_Items.push_back(c.pile ? plain : Coin((i * 7) % 2000, 1 + i % 12));
      ASSERT_TRUE(g_PlayStage.SaveFile(path.c_str()));
      FILE* f = std::fopen(path.c_str(), "rb");
      ASSERT_NE(f, nullptr);
      std::fseek(f, 0, SEEK_END);
      bytes[withItems] = std::ftell(f);
      std::fclose(f);
      g_PlayStage.m_Items.clear();
      g_PlayStage.m_Items.shrink_to_fit();
      testing_support::HeapPeak heap;
      ASSERT_EQ(g_PlayStage.LoadFile(path.c_str()), 1);
      play.Start();
      play.Frames(30);
      if (withItems && c.pile) EXPECT_EQ(g_Items.size(), size_t{kItems}) << "all near";
      held[withItems] = heap.Now();
      std::remove(path.c_str());
    }
    const long itemBytes = c.pile ? kSmallestItemBytes * kItems : bytes[1] - bytes[0];
    ASSERT_GE(bytes[1] - bytes[0], itemBytes);
    EXPECT_LE(held[1] - held[0], 16 * itemBytes)
        << "file bytes " << itemBytes << ", held " << held[1] - held[0] << ", per item "
        << (held[1] - held[0]) / kItems;
  }
}

// A pile of placed items in view: each near item holds its own state alone, no copy of
// what every item shares (the animation's steps, a definition play cannot change) or of
// what only reading a definition needs (which groups came from a base), so that a pile
// holds per item its record and its base object only.  Counted by the items' own
// containers and the bytes an item holds beside its base object.
TEST(PlacedItems, NearItemsHoldNoCopiesOfWhatEveryItemShares) {
  PlayScenario play(Long());
  cItemData item;  // a new item: no name, conditions or commands
  item.m_wX = 3;
  item.m_wY = 5;
  for (int i = 0; i < 50; ++i) g_PlayStage.m_Items.push_back(item);
  play.Start();
  play.Frames(20);  // the animation runs
  ASSERT_EQ(g_Items.size(), 50u);
  for (const cItem& near : g_Items) {
    EXPECT_EQ(near.m_Anime.m_Seqs.capacity(), 0u) << "item " << near.m_nKey;
    // Beside its base object: what tells where its definition is, and a copy only where
    // play could change the definition.
    size_t held = sizeof(cItem) - sizeof(cStageObj);
    if (!near.SharesData()) {
      const cItemData& d = near.Data();
      held += sizeof(cItemData) + d.m_InheritFlags.capacity() + d.m_Conds.capacity() + d.m_Cmds.capacity() +
              d.Fields().capacity() + d.Strings().capacity();
    }
    EXPECT_LE(held, 32u) << "item " << near.m_nKey;
    EXPECT_LE(sizeof(cItem) - sizeof(cStageObj), sizeof(void*)) << "what a shared item adds to its base object";
    EXPECT_EQ(&near.Data(), &g_PlayStage.m_Items.At(near.m_nKey)) << "read in place";
  }
  // The pile still shows the item animation: both frames within 30 drawn frames.
  const cItem& first = g_Items.front();
  EXPECT_EQ(first.m_Anime.m_nSeq, 0);
  EXPECT_EQ(first.m_Anime.m_nStep, 1);
}

// A near item that reads its placement in place reads it through its record: once the
// play stage's placed items are read anew (the chain to a sub-stage reads the next file
// before the next set-up empties the items), it reads a new item's values, never what
// the stage held before.
TEST(PlacedItems, NearItemsReadNoPlacementOnceTheStageIsReadAnew) {
  EXPECT_LE(sizeof(cItemRecord), 24u) << "a far item's record";
  const std::string path = "/tmp/placed_items_next_" + std::to_string(getpid()) + ".stgz_000";
  PlayScenario play(Long());
  cItemData coin = Coin(3, 5);
  coin.m_cZ = 2;
  coin.m_cTakeMode = ITEMTAKE_NEVER;
  // The next stage: more placed items than this one, so that its list lies elsewhere.
  for (int i = 0; i < 400; ++i) g_PlayStage.m_Items.push_back(coin);
  ASSERT_TRUE(g_PlayStage.SaveFile(path.c_str()));
  g_PlayStage.m_Items.resize(5);
  g_PlayStage.m_Items.shrink_to_fit();
  play.Start();
  play.Frames(1);
  ASSERT_EQ(g_Items.size(), 5u);
  for (const cItem& near : g_Items) ASSERT_EQ(near.Data().m_cZ, 2);
  ASSERT_EQ(g_PlayStage.LoadFile(path.c_str()), 1);
  std::remove(path.c_str());
  for (const cItem& near : g_Items) {
    EXPECT_EQ(near.Data().m_cZ, 6) << "a new item's layer, item " << near.m_nKey;
    EXPECT_EQ(near.Data().m_cTakeMode, ITEMTAKE_ONCE) << near.m_nKey;
  }
  // The next set-up makes the items of the stage read.
  play.Start();
  play.Frames(1);
  EXPECT_EQ(g_Items.size(), 400u);
  for (const cItem& near : g_Items) EXPECT_EQ(near.Data().m_cZ, 2) << near.m_nKey;
}

// A pile of placed items in view, with summoned items after it: the walks of the
// sub-step that step over the pile while it can do nothing (it lies on the screen, has
// no conditions and no life and is out of the hero's reach) do what the whole walks do:
// a summoned item's life runs out, the pile and an item beside the screen stay in the
// area, and once the hero reaches the pile, it is taken whole in the order of the keys.
TEST(PlacedItems, WalksThatStepOverAPileInViewKeepWhatTheyDo) {
  constexpr int kPile = 100;
  for (int beside : {0, 1}) {
    SCOPED_TRACE(beside ? "an item beside the screen" : "the pile alone");
    PlayScenario play(Long());
    g_PlayStage.m_Areas[AREA_ITEMS].Set(1, 1, 1, 1, 2, 2, 2, 2);
    if (beside) g_PlayStage.m_Items.push_back(Coin(20, 3));  // just right of the screen
    for (int i = 0; i < kPile; ++i) g_PlayStage.m_Items.push_back(Coin(8, kFloorRow - 1));
    play.Start();
    play.world.Row(0, 399, kFloorRow);
    cModeStage& m = play.world.m_mode;
    play.Frames(2);
    ASSERT_EQ(g_Items.size(), static_cast<size_t>(kPile + beside));
    EXPECT_EQ(g_ItemStore.PlacedAllShown(), beside == 0);
    if (beside) EXPECT_EQ(g_ItemStore.Runs().size(), 1u) << "the pile is one run";
    cEdShot params;
    cItemData summoned = Coin(0, 0);
    const cItem* lasting = m.SummonItem(g_Items, 32.0 * 10, 32.0 * 15, 0, params, summoned, &m.m_nItemSerial);
    cItem* shortLived = m.SummonItem(g_Items, 32.0 * 11, 32.0 * 15, 0, params, summoned, &m.m_nItemSerial);
    ASSERT_NE(lasting, nullptr);
    ASSERT_NE(shortLived, nullptr);
    const int lastingKey = lasting->m_nKey;
    shortLived->m_nLife = 0;
    play.Frames(1);
    ASSERT_EQ(g_Items.size(), static_cast<size_t>(kPile + beside + 1)) << "the summoned item without life left went";
    EXPECT_EQ(g_Items.back().m_nKey, lastingKey);
    // The hero walks into the pile.
    std::vector<int> taken;
    cHero& hero = *FirstHero();
    for (int step = 0; step < 60 && taken.size() < static_cast<size_t>(kPile); ++step) {
      hero.m_dX += 8;
      hero.ClampX(2);
      const std::vector<int> before = Keys();
      play.Frames(1);
      const std::vector<int> after = Keys();
      for (int key : before)
        if (std::find(after.begin(), after.end(), key) == after.end()) taken.push_back(key);
    }
    ASSERT_EQ(taken.size(), static_cast<size_t>(kPile));
    EXPECT_TRUE(std::is_sorted(taken.begin(), taken.end()));
    EXPECT_EQ(taken.front(), beside);
    ASSERT_EQ(g_Items.size(), static_cast<size_t>(1 + beside));
    EXPECT_EQ(g_Items.back().m_nKey, lastingKey);
  }
}
