// The activity pass: who takes part in a sub-step, who is on screen and who acts.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/flow/cond.h"
#include "stage/chara/chara.h"
#include "stage/chara/stage_lists.h"
#include "stage/stage_support.h"

using stagetest::Dot;
using stagetest::StageWorld;

namespace {

// A w x h box with its top-left corner at stage block (x, y).
void PlaceAt(cStageObj& obj, int x, int y, int w, int h) {
  obj.m_nWidth = w;
  obj.m_nHeight = h;
  obj.m_dX = Dot(x);
  obj.m_dY = Dot(y);
  obj.ClampX(2);
  obj.ClampY(2);
}

struct ActivityWorld {
  ActivityWorld() { w.m_mode.m_AppearSwitches.assign(60, 0); w.m_mode.m_StageVars.assign(4, 0); }
  ~ActivityWorld() { g_Items.clear(); }
  // A 32 x 32 character at stage block (x, y), of appearance group `link` (0 none).
  cChara& Add(int x, int y, int link) {
    charas.push_back(std::make_unique<cChara>());
    cChara& c = *charas.back();
    c.m_nKey = static_cast<int>(charas.size());
    PlaceAt(c, x, y, 32, 32);
    c.m_Data.m_cLink = link ? 1 : 0;
    c.m_Data.m_sLinkSwitch = static_cast<int16_t>(link);
    g_Charas.push_back(&c);
    return c;
  }
  StageWorld w{{40, 12}};
  std::vector<std::unique_ptr<cChara>> charas;
};

cCond StageVarIs(int index, int value) {
  cCond c;
  c.m_cKind = COND_STAGE_VAR;
  c.m_sVariable = static_cast<int16_t>(index);
  c.m_cOperator = CMP_EQUAL;
  c.m_nValue = value;
  return c;
}

}  // namespace

TEST(UpdateActivity, SwitchRaisedByALaterCharacterMakesAnEarlierOneAct) {
  ActivityWorld a;
  cChara& far = a.Add(35, 2, 7);   // out of view
  cChara& near = a.Add(3, 2, 7);   // in view, later in the list
  a.w.m_mode.UpdateActivity();
  EXPECT_EQ(near.m_bOnScreen, 1);
  EXPECT_EQ(far.m_bOnScreen, 0);
  EXPECT_EQ(near.m_bActNow, 1);
  EXPECT_EQ(far.m_bActNow, 1);
  EXPECT_EQ(far.m_bActive, 1);
}

TEST(UpdateActivity, FailedConditionsMakeCharactersAndItemsInactive) {
  ActivityWorld a;
  cChara& c = a.Add(3, 2, 0);
  c.m_Data.m_Conds.assign(1, StageVarIs(1, 1));
  g_Items.emplace_back();
  cItem& item = g_Items.back();
  PlaceAt(item, 4, 2, 16, 16);
  item.OwnData().m_Conds.assign(1, StageVarIs(1, 1));
  a.w.m_mode.m_AppearSwitches[3] = 1;

  a.w.m_mode.UpdateActivity();
  EXPECT_EQ(a.w.m_mode.m_AppearSwitches[3], 0);  // cleared every sub-step
  EXPECT_EQ(c.m_bActive, 0);
  EXPECT_EQ(c.m_bOnScreen, 0);
  EXPECT_EQ(c.m_bActNow, 0);
  EXPECT_EQ(item.m_bActive, 0);
  EXPECT_EQ(item.m_bOnScreen, 0);

  a.w.m_mode.m_StageVars[1] = 1;
  a.w.m_mode.UpdateActivity();
  EXPECT_EQ(c.m_bActive, 1);
  EXPECT_EQ(c.m_bOnScreen, 1);
  EXPECT_EQ(c.m_bActNow, 1);
  EXPECT_EQ(item.m_bActive, 1);
  EXPECT_EQ(item.m_bOnScreen, 1);
}
