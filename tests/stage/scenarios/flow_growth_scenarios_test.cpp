// Flows that multiply: the hero's flow gives an item whose list adds that flow again
// (with a long flow beside it), so that each frame doubles the hero's flows.  What the
// stage's characters hold in play stays within the stage's bound on commands: the flows
// that would pass it are not taken, and the player is told it is out of memory.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/flow/flow_size.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "stage/chara/chara_flows.h"
#include "stage/scenarios/play_scenario.h"

using scenariotest::Command;
using scenariotest::FlowOf;
using scenariotest::PlayScenario;

namespace {

constexpr int kFlowChangeAdd = 0;
constexpr int kLongFlowCmds = 2000;

cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait = true) {
  return scenariotest::CommandWith(kind, std::move(params), noWait);
}

TEST(FlowGrowth, FlowsAddedByAnItemTheyGiveStayWithinTheStageBound) {
  PlayScenario play(scenariotest::ViewSizedStage(1));
  // Stage item 0 adds the giving flow and a long flow to the hero's flows.
  const cFlow giver = FlowOf({Cmd(CMD_GET_ITEM, {1, 0})});
  std::vector<cFlowCmd> waits(kLongFlowCmds, Cmd(CMD_WAIT, {}, false));
  cFlowCmd add;
  add.m_cGroup = CMDGROUP_ITEM;
  add.m_cKind = ITEMCMD_FLOW_CHANGE;
  add.Validate();
  for (int32_t& p : add.m_Params) p = 0;
  add.m_Params.At(0) = kFlowChangeAdd;
  add.m_Flows.push_back(giver);
  add.m_Flows.push_back(FlowOf(waits));
  cItemData item;
  item.m_Cmds.push_back(add);
  g_PlayStage.m_ItemPalette.clear();
  g_PlayStage.m_ItemPalette.push_back(item);
  g_PlayStage.m_Charas.at(0).m_Flows.push_back(giver);
  plat::TakeMessageBoxLog();
  play.Start();
  for (int frame = 0; frame < 10; ++frame) {
    play.Frames(1);
    ASSERT_LE(LiveFlowCmds(), kMaxStageFlowCmds) << "frame " << frame;
  }
  // Told once, though the flows go on giving themselves: the stage ends.
  const auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
}

}  // namespace
