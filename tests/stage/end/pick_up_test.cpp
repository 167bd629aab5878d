// The hero's pick-up of the items it touches, and giving an item to a character.
#include <algorithm>

#include "stage/activity/give_item_hook.h"
#include "stage/end/end_support.h"

namespace endtest {
namespace {

// Item sound row 3 is run-time sound 19: one sound per item given.
constexpr int kItemSound = 19;

class PickUpTest : public EndTest {
 protected:
  void SetUp() override {
    EndTest::SetUp();
    cHero& hero = AddHero(1, 0);
    hero.m_nHP = 10;
    m_hero = &hero;
    PlacePickBox(100);
  }
  // The pick-up box 20 dots wide from x = left, at the items' height (the items lie at
  // 100 to 131 on the screen).
  void PlacePickBox(double left) {
    HITBOX& b = m_hero->m_PickBox;
    b.dLeft = Mode().m_ScrollX.m_dPos + left;
    b.dRight = b.dLeft + 20;
    b.dTop = Mode().m_ScrollY.m_dPos + 100;
    b.dBottom = b.dTop + 20;
  }
  cItem& Item(int key, int take) {
    cItem& item = AddItem(key, 0);
    item.m_bActive = 1;
    item.m_nPicture = 1;
    item.OwnData().m_cTakeMode = static_cast<uint8_t>(take);
    item.OwnData().m_sSound = 3;
    return item;
  }
  static int Given() {
    const std::vector<int> sounds = playtest::Sounds();
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), kItemSound));
  }
  size_t Count() const { return g_Items.size(); }

  cHero* m_hero = nullptr;
};

TEST_F(PickUpTest, ATouchItemIsAppliedOncePerContact) {
  Item(5, ITEMTAKE_REPEAT);
  for (int step = 0; step < 3; ++step) EXPECT_EQ(Mode().PickUpItems(*m_hero), 0);
  EXPECT_EQ(Given(), 1) << "held under the hero";
  PlacePickBox(200);
  Mode().PickUpItems(*m_hero);
  EXPECT_TRUE(m_hero->m_Contacts.empty()) << "stepping off ends the contact";
  PlacePickBox(131);  // touching edges count
  Mode().PickUpItems(*m_hero);
  EXPECT_EQ(Given(), 2);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(PickUpTest, ItemsThatAreNotTaken) {
  struct Case {
    const char* name;
    int take, active, carried, picture;
  } cases[] = {{"cannot be taken", ITEMTAKE_NEVER, 1, 0, 1},
               {"inactive", ITEMTAKE_ONCE, 0, 0, 1},
               {"carried", ITEMTAKE_ONCE, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_Items.clear();
    cItem& item = Item(5, c.take);
    item.m_bActive = c.active;
    item.m_bCarried = c.carried;
    EXPECT_EQ(Mode().PickUpItems(*m_hero), 0);
    EXPECT_EQ(Given(), 0);
    EXPECT_EQ(Count(), 1u);
  }
  // An item without a picture is taken but gives nothing.
  g_Items.clear();
  Item(6, ITEMTAKE_ONCE).m_nPicture = 0;
  Mode().PickUpItems(*m_hero);
  EXPECT_EQ(Given(), 0);
  EXPECT_EQ(Count(), 0u);
}

TEST_F(PickUpTest, ATakenItemGoesEvenWhenItEndsTheStep) {
  Item(5, ITEMTAKE_ONCE);
  Item(6, ITEMTAKE_ONCE);
  m_hero->m_nHP = 0;  // every item list then reports the hero's death
  EXPECT_EQ(Mode().PickUpItems(*m_hero), STEP_HERO_DIES);
  EXPECT_EQ(Given(), 1) << "the step ended at the first item";
  ASSERT_EQ(Count(), 1u);
  EXPECT_EQ(g_Items.front().m_nKey, 6);
}

TEST_F(PickUpTest, GivingAnItemPlaysItsSoundUnlessItHasNone) {
  cItem& item = Item(5, ITEMTAKE_ONCE);
  EXPECT_EQ(GiveItem(item, *m_hero), 0);
  item.OwnData().m_sSound = 0;
  GiveItem(item, *m_hero);
  EXPECT_EQ(playtest::Sounds(), std::vector<int>{kItemSound});
}

}  // namespace
}  // namespace endtest
