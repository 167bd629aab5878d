// Loop commands of flows and item lists unrolled into the commands they enclose.
#include <gtest/gtest.h>

#include <climits>

#include "data/flow/flow_size.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "stage/chara/chara_flows.h"
#include "stage/chara/flows_support.h"
#include "stage/chara/stage_lists.h"
#include "stage/object/item.h"
#include "stage/object/object_calls.h"
#include "support/test_support.h"

namespace {
// "L<count>,<length>" is a loop command, "I<count>,<length>" an item-list loop; any
// other token a command labelled with it.
cSafeVector<cFlowCmd> Parse(const std::vector<std::string>& tokens) {
  cSafeVector<cFlowCmd> cmds;
  for (const std::string& t : tokens) {
    if (t[0] == 'L' || t[0] == 'I') {
      const bool item = t[0] == 'I';
      cFlowCmd c = flowtest::MakeCmd(item ? 0 : CMD_LOOP);
      c.m_cGroup = item ? CMDGROUP_ITEM : CMDGROUP_FLOW;
      c.m_cKind = static_cast<uint8_t>(item ? 24 : CMD_LOOP);
      const size_t comma = t.find(',');
      c.m_Params.assign({std::stoi(t.substr(1, comma - 1)), std::stoi(t.substr(comma + 1))});
      cmds.push_back(c);
    } else {
      cmds.push_back(flowtest::MakeCmd(CMD_WAIT, t));
    }
  }
  return cmds;
}

std::string Labels(const cSafeVector<cFlowCmd>& cmds) {
  std::string s;
  for (const cFlowCmd& c : cmds) s += c.m_cKind == CMD_WAIT ? c.m_strText : "?";
  return s;
}
}  // namespace

TEST(FlowLoops, Unrolled) {
  const struct {
    std::vector<std::string> tokens;
    const char* expected;
  } cases[] = {
      {{"L3,2", "A", "B", "C"}, "ABABABC"},
      {{"L0,2", "A", "B", "C"}, "ABC"},
      {{"L1,2", "A", "B", "C"}, "ABC"},
      {{"X", "L5,5", "A", "B"}, "XABABABABAB"},
      {{"A", "L4,0", "B"}, "AB"},
      {{"A", "L4,-1", "B"}, "AB"},
      {{"A", "L3,2"}, "A"},
      // Nested: the outer loop copies the inner one, which unrolls afterwards.
      {{"L2,3", "A", "L2,1", "B", "C"}, "ABBABBC"},
      {{"L2,2", "L3,1", "A", "B"}, "AAAAAAB"},
      {{"I2,1", "A", "B"}, "AAB"},
      // An inner loop whose length reaches past the copy of the outer one encloses what
      // follows it in the list as unrolled so far.
      {{"L2,2", "A", "L2,1", "B"}, "AAABB"},
      {{"L3,2", "L2,1", "A", "B"}, "AAAAAAB"},
  };
  for (const auto& c : cases) {
    cSafeVector<cFlowCmd> cmds = Parse(c.tokens);
    ExpandLoops(cmds);
    EXPECT_EQ(Labels(cmds), c.expected) << c.tokens[0];
    // The same as unrolling one loop at a time.
    cSafeVector<cFlowCmd> stepwise = Parse(c.tokens);
    while (ExpandLoopCmd(stepwise)) {
    }
    EXPECT_EQ(Labels(stepwise), c.expected) << c.tokens[0];
  }
}

class FlowLoopsBound : public testing::Test {
 protected:
  FlowLoopsBound() { plat::ForceHeadless(1); }
  ~FlowLoopsBound() override {
    plat::TakeMessageBoxLog();
    plat::ForceHeadless(-1);
  }
  testing_support::RecordingMainWindow window;
};

TEST_F(FlowLoopsBound, ALongLoopUnrollsWhole) {
  cSafeVector<cFlowCmd> cmds = Parse({"X", "L100000,2", "A", "B", "C"});
  ExpandLoops(cmds);
  ASSERT_EQ(cmds.size(), 200002u);
  EXPECT_EQ(Labels(cmds).substr(0, 5), "XABAB");
  EXPECT_EQ(Labels(cmds).substr(199997), "ABABC");
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
  EXPECT_EQ(window.CountCloses(), 0);
}

TEST_F(FlowLoopsBound, ALoopPastTheBoundIsRefusedAsOutOfMemory) {
  const struct {
    std::vector<std::string> tokens;
    const char* expected;
  } cases[] = {
      {{"L2147483647,1", "A", "B"}, "AB"},
      {{"L1048576,2", "A", "B"}, "AB"},
      // Each round copies the inner loop three times: it would never end.
      {{"L2,2", "A", "L3,5", "B", "C", "D"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tokens[0] + " " + c.tokens[1]);
    cSafeVector<cFlowCmd> cmds = Parse(c.tokens);
    ExpandLoops(cmds);
    if (c.expected) EXPECT_EQ(Labels(cmds), c.expected) << "its commands stay once";
    EXPECT_LE(cmds.size(), kMaxFlowCmds);
    EXPECT_EQ(Labels(cmds).find('?'), std::string::npos) << "no loop is left";
    const auto boxes = plat::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u) << "one box";
    EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
    EXPECT_EQ(window.CountCloses(), 1);
  }
  cSafeVector<cFlowCmd> cmds = Parse({"L1048576,2", "A", "B"});
  EXPECT_TRUE(ExpandLoopCmd(cmds));
  EXPECT_EQ(Labels(cmds), "AB") << "one loop at a time is refused the same way";
  EXPECT_EQ(plat::TakeMessageBoxLog().size(), 1u);
}

TEST(FlowLoops, OneLoopAtATime) {
  cSafeVector<cFlowCmd> cmds = Parse({"L2,1", "A", "L2,1", "B"});
  EXPECT_TRUE(ExpandLoopCmd(cmds));
  EXPECT_EQ(cmds.size(), 4u);  // A A L B
  EXPECT_TRUE(ExpandLoopCmd(cmds));
  EXPECT_EQ(Labels(cmds), "AABB");
  EXPECT_FALSE(ExpandLoopCmd(cmds));
  // The copies are commands of their own: changing one leaves the other alone.
  cmds[0].m_strText = "Z";
  EXPECT_EQ(Labels(cmds), "ZABB");
}

// Flows joining play (a summon, an added flow) unroll only while what the stage's
// characters and items hold stays within the stage bound; past it the out-of-memory box
// ends the player and the loops' commands stay once.
TEST_F(FlowLoopsBound, FlowsJoiningPlayStayWithinTheStageBound) {
  stagetest::StageWorld w;
  const size_t bound = kMaxStageFlowCmds;
  stagetest::PlainChara live;  // a character in play holding `held` run states
  g_Charas.push_back(&live);
  const struct {
    size_t held;
    int flows, repeat;
    bool fits;
  } cases[] = {
      {0, 12, static_cast<int>(bound / 8), false},  // each flow within the bound, all of them past it
      {0, 2, static_cast<int>(bound / 2) - 1, true},
      {bound - 1000, 1, 2000, false},
      {bound - 1000, 1, 999, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " " + std::to_string(c.flows) + "x" + std::to_string(c.repeat));
    live.m_FlowRuns.assign(1, cFlowRun());
    live.m_FlowRuns[0].m_Cmds.resize(c.held);
    stagetest::PlainChara ch;
    for (int f = 0; f < c.flows; ++f) {
      cFlow flow;
      flow.m_Cmds = Parse({"L" + std::to_string(c.repeat) + ",1", "A"});
      ch.m_Data.m_Flows.push_back(flow);
    }
    ch.SetupFlows(ch.m_Data.m_Flows, false, 0);
    size_t made = 0;
    for (const cFlowRun& run : ch.m_FlowRuns) made += run.m_Cmds.size();
    EXPECT_EQ(made, c.fits ? static_cast<size_t>(c.flows) * static_cast<size_t>(c.repeat) : static_cast<size_t>(c.flows));
    const auto boxes = plat::TakeMessageBoxLog();
    ASSERT_EQ(boxes.size(), c.fits ? 0u : 1u);
    if (!c.fits) EXPECT_EQ(plat::Utf8ToSjis(boxes[0].text), "メモリが不足しています！");
    EXPECT_EQ(window.CountCloses(), c.fits ? 0 : 1);
  }
  g_Charas.remove(&live);
  // Item lists alike.
  live.m_FlowRuns.clear();
  cItemData data;
  data.m_Cmds = Parse({"I" + std::to_string(bound + 1) + ",1", "A"});
  cItem item;
  item.Setup(0, data, 0);
  EXPECT_EQ(item.Data().m_Cmds.size(), 1u);
  EXPECT_EQ(plat::TakeMessageBoxLog().size(), 1u);
}
