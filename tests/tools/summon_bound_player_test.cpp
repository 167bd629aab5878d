// The real player on copies of the sample whose square holds a bee that summons: its
// own row (the bee's copy in the stage palette, whose always-flow summons that row),
// once a step or three copies a summon, or a row of no flows.  Characters that summon
// themselves double at every step; they count toward the stage's bounds on flows and
// commands as flows that join do, so the summon past them is not made and the stage
// ends with the out-of-memory box.  A bee that summons a row of no flows plays on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../tools/sample_cmds.h"
#include "platform/text/sjis.h"
#include "tools/cave_flows.h"
#include "tools/changed_copy.h"

namespace {
using cave_test::Cmd;
using cave_test::FlowOf;
using sample_cmds::SummonRow;
using tool_test::SampleCopy;

constexpr const char* kSquare = "data\\stgz\\c04-1.stgz_000";
constexpr int kFrames = 120;
constexpr size_t kIdleCmds = 1000;

struct Case {
  const char* what;
  bool ownRow;  // the bee summons its own row (or a row of no flows)
  int copies;   // further copies the summoned row places
  bool box;     // the stage ends with the out-of-memory box
};

TEST(SummonBoundPlayer, ABeeThatSummonsItsOwnRowEndsTheStageAtTheBoundWithTheBox) {
  const Case cases[] = {
      {"the bee summons its own row once a step", true, 0, true},
      {"the bee summons its own row, which places three copies", true, 2, true},
      {"the bee summons a row of no flows once a step", false, 0, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SampleCopy game;
    tool_test::ChangeStage(game.path(), kSquare, [&](cStageData& s) {
      cCharaData* bee = nullptr;
      for (cCharaData& c : s.m_Charas)
        if (c.m_strName == "ハチ") bee = &c;
      ASSERT_NE(bee, nullptr);
      const int row = static_cast<int>(s.m_CharaPalette.size());
      cCharaData summoned = *bee;
      summoned.m_cCopies = static_cast<uint8_t>(k.copies);
      summoned.m_Flows.clear();
      bee->m_Flows.push_back(FlowOf({SummonRow(row)}));
      if (k.ownRow) {
        // Beside its summon, a flow that never runs holds its commands in play: the
        // stage's bounds are reached within a few steps, by some tens of characters.
        summoned.m_Flows.push_back(FlowOf({SummonRow(row)}));
        summoned.m_Flows.push_back(FlowOf(std::vector<cFlowCmd>(kIdleCmds, Cmd(CMD_WAIT, {})), TRIGGER_NONE));
      }
      s.m_CharaPalette.push_back(summoned);
    });
    const tool_test::Run run = tool_test::RunPlayer(game.path(), "PLAYER_UNPACED=1 PLAYER_FRAMES=" +
                                                                     std::to_string(kFrames),
                                                    "'data\\stgz\\c04-1.stgz'", 240);
    const std::string errors = tool_test::PlayerErrors(game.path());
    EXPECT_EQ(run.signal, 0) << errors.substr(0, 2000);
    const bool boxed = errors.find(plat::SjisToUtf8("メモリが不足しています！")) != std::string::npos;
    EXPECT_EQ(boxed, k.box) << errors.substr(0, 2000);
    // The out-of-memory box closes the player: a failed end.
    EXPECT_EQ(run.status, k.box ? 1 : 0) << errors.substr(0, 2000);
  }
}

}  // namespace
