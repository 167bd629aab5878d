// The characters' copies of their flows share the movement, shot and condition
// records with the stage's record; a change made in play (an arrangement) goes into a
// record of the changing command's own and reaches no other character, no later
// attempt and not the stage's record.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "flow/cmds/record_cmds.h"
#include "flow/dispatch/cmd_params.h"
#include "stage/scenarios/play_scenario.h"

namespace {
using scenariotest::PlayScenario;

constexpr int kOpSet = 0;
constexpr int kFromCharaVar = 2;
constexpr int kAngle = 4;  // "角度" of "直線移動"
constexpr int kStoredAngle = 45;

// "アレンジ" setting the angle of the next line movement from character variable 0, and
// that movement.
cFlow ArrangedMove() {
  cFlowCmd arrange = scenariotest::Command(CMD_ARRANGE, true);
  arrange.m_Params = {CMD_LINE_MOVE, kAngle, kOpSet, kFromCharaVar, 0};
  cFlowCmd move = scenariotest::Movement(CMD_LINE_MOVE, MOVEDIR_RIGHT, 10);
  move.m_pMove->m_sAngle = kStoredAngle;
  return scenariotest::FlowOf({arrange, move});
}

// The angle of the movement of an ArrangedMove flow.
int Angle(const cFlow& flow) { return flow.m_Cmds.at(1).m_pMove->m_sAngle; }

class FlowsShared : public ::testing::Test {
 protected:
  void SetUp() override { BuildCmdParamTable(); }
  void TearDown() override {
    g_PlayStage.m_ItemPalette.clear();
    g_StageSettings = m_settings;
  }
  const cStageData m_settings{g_StageSettings};
  PlayScenario play{scenariotest::ViewSizedStage(1)};
};

}  // namespace

TEST_F(FlowsShared, AnArrangementChangesOnlyTheArrangingCharactersCommand) {
  play.Place(5, 5, MOVETYPE_FLY_THROUGH, {ArrangedMove()}).m_cCopies = 1;  // two characters
  const cFlow& record = g_PlayStage.m_Charas.at(1).m_Flows.at(0);
  g_StageSettings.CopySettings(g_PlayStage);  // what a retry restores
  play.Start();
  ASSERT_EQ(g_Charas.size(), 2u);
  play.Chara(0).m_Vars[0] = 7;
  play.Chara(1).m_Vars[0] = 9;
  play.Frames(2);
  EXPECT_EQ(Angle(play.Chara(0).m_Data.m_Flows.at(0)), 7);
  EXPECT_EQ(Angle(play.Chara(1).m_Data.m_Flows.at(0)), 9) << "the second copy of the placement";
  EXPECT_EQ(Angle(record), kStoredAngle) << "the stage's record";
  play.world.m_mode.SetStage(1, 0);
  ASSERT_EQ(g_Charas.size(), 2u);
  EXPECT_EQ(Angle(play.Chara(0).m_Data.m_Flows.at(0)), kStoredAngle) << "the retry";
  EXPECT_EQ(Angle(play.Chara(1).m_Data.m_Flows.at(0)), kStoredAngle) << "the retry";
}

// Flows an item gives the hero ("フローの変更"), from an item placed on the stage and
// from the stage palette by "アイテムの取得": the hero's arrangement stays in the hero's
// flow, and the next gift brings the flow as the item holds it.
TEST_F(FlowsShared, AnArrangementInAFlowAnItemGaveStaysInTheHerosFlow) {
  cFlowCmd change;
  change.m_cGroup = CMDGROUP_ITEM;
  change.m_cKind = ITEMCMD_FLOW_CHANGE;
  change.Validate();
  change.m_Params = {0, 0};  // add
  change.m_Flows.push_back(ArrangedMove());
  cItemData item;
  item.m_sPicture = 1;
  item.m_wX = 15;
  item.m_wY = 10;
  item.m_Cmds.push_back(change);
  g_PlayStage.m_Items.push_back(item);
  g_PlayStage.m_ItemPalette.assign(1, item);
  play.Start();
  play.world.Row(0, 19, 3);
  ASSERT_EQ(g_Items.size(), 1u);
  cHero& hero = *FirstHero();
  hero.m_Vars[0] = 7;
  const struct {
    const char* what;
    const cFlow& given;  // the flow as the item holds it
    void (*give)(cHero&);
  } cases[] = {
      {"a placed item", g_Items.front().OwnData().m_Cmds.at(0).m_Flows.at(0),
       [](cHero& h) { h.RunItemCmds(g_Items.front().Cmds()); }},
      {"the stage palette's item", g_PlayStage.m_ItemPalette.at(0).m_Cmds.at(0).m_Flows.at(0),
       [](cHero& h) {
         cFlowCmd get = scenariotest::Command(CMD_GET_ITEM);
         get.m_Params = {1, 0};  // the stage palette, item 0
         CmdGetItem(h, get);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const size_t flows = hero.m_Data.m_Flows.size();
    c.give(hero);
    ASSERT_EQ(hero.m_Data.m_Flows.size(), flows + 1);
    play.Frames(2);
    EXPECT_EQ(Angle(hero.m_Data.m_Flows.back()), 7);
    EXPECT_EQ(Angle(c.given), kStoredAngle) << "the item's flow";
    EXPECT_EQ(Angle(g_PlayStage.m_Items.at(0).m_Cmds.at(0).m_Flows.at(0)), kStoredAngle) << "the stage's record";
    c.give(hero);
    ASSERT_EQ(hero.m_Data.m_Flows.size(), flows + 2);
    EXPECT_EQ(Angle(hero.m_Data.m_Flows.back()), kStoredAngle) << "the next gift";
  }
}
