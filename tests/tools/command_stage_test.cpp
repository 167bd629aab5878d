// The sample's command stage c04-1: the sample's flows and item lists together use
// every flow command kind, and a recorded attempt at the stage plays back to the same
// frames on every run.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/flow_cmd.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "data/tables/cmd_kinds.h"
#include "flow/dispatch/cmd_params.h"
#include "foundation/globals.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;

void AddKinds(const cSafeVector<cFlowCmd>& cmds, std::set<int>& kinds);

void AddFlowKinds(const cSafeVector<cFlow>& flows, std::set<int>& kinds) {
  for (const cFlow& f : flows) AddKinds(f.m_Cmds, kinds);
}

void AddKinds(const cSafeVector<cFlowCmd>& cmds, std::set<int>& kinds) {
  for (const cFlowCmd& c : cmds) {
    kinds.insert(c.FlowKind());
    AddFlowKinds(c.m_Flows, kinds);
  }
}

template <class Defs>
void AddDefinitionKinds(const Defs& charas, std::set<int>& kinds) {
  for (const auto& c : charas) AddFlowKinds(c.m_Flows, kinds);
}

// The flow command kinds of the sample's characters (common palette, stage palettes,
// placed characters) and of its items' command lists (which map to flow kinds).
std::set<int> SampleKinds(const std::string& game) {
  std::set<int> kinds;
  EXPECT_TRUE(tool_test::InGameFolder(game, [&] {
    cCommonPalette palette;
    EXPECT_TRUE(palette.LoadFile("data\\CommonPalette.cpltz"));
    AddDefinitionKinds(palette.m_Charas, kinds);
    for (const cItemData& item : palette.m_Items) AddKinds(item.m_Cmds, kinds);
    int stages = 0;
    for (const auto& entry : fs::directory_iterator("data/stgz")) {
      const std::string name = entry.path().filename().string();
      if (name.find(".stgz_") == std::string::npos) continue;
      cStageData stage;
      EXPECT_TRUE(stage.LoadFile(("data\\stgz\\" + name).c_str())) << name;
      ++stages;
      AddDefinitionKinds(stage.m_Charas, kinds);
      AddDefinitionKinds(stage.m_CharaPalette, kinds);
      for (const cItemData& item : stage.m_Items) AddKinds(item.m_Cmds, kinds);
      for (const cItemData& item : stage.m_ItemPalette) AddKinds(item.m_Cmds, kinds);
    }
    EXPECT_EQ(stages, 5);  // the three of the world map, the command and movement stages
  }));
  return kinds;
}

TEST(CommandStage, TheSampleUsesEveryFlowCommandKind) {
  const std::set<int> used = SampleKinds(tool_test::PristineSample());
  std::string missing;
  for (int k = CMD_WAIT; k < CMD_KIND_COUNT; ++k)
    if (!used.count(k)) missing += " " + std::to_string(k);
  EXPECT_EQ(missing, "") << "command kinds no flow of the sample uses";
}

// Every arrangement of the command stage changes a parameter that has an accessor, on
// the command that follows it: the sample shows an arrangement taking effect.
TEST(CommandStage, ItsArrangementsChangeTheCommandThatFollows) {
  const fs::path old = fs::current_path();
  fs::current_path(tool_test::PristineSample());
  g_nDataVersion = kDataVersion;
  SetFlowRefs(&g_GameRefs);
  cStageData stage;
  ASSERT_TRUE(stage.LoadFile("data\\stgz\\c04-1.stgz_000"));
  fs::current_path(old);
  BuildCmdParamTable();
  int arrangements = 0;
  for (const cCharaData& c : stage.m_Charas) {
    for (const cFlow& f : c.m_Flows) {
      for (size_t i = 0; i < f.m_Cmds.size(); ++i) {
        const cFlowCmd& a = f.m_Cmds.At(i);
        if (a.FlowKind() != CMD_ARRANGE) continue;
        ++arrangements;
        const int target = a.m_Params.At(0);
        ASSERT_TRUE(target >= 0 && target < kCmdParamKinds);
        EXPECT_NE(CmdParamSetTable[target], nullptr) << "kind " << target << " has no accessor";
        EXPECT_LT(a.m_Params.At(1), static_cast<int>(CmdParamTable.At(target).size()));
        size_t next = i + 1;
        while (next < f.m_Cmds.size() && f.m_Cmds.At(next).FlowKind() == CMD_ARRANGE) ++next;
        ASSERT_LT(next, f.m_Cmds.size());
        EXPECT_EQ(f.m_Cmds.At(next).FlowKind(), target) << "the arrangement would be discarded";
      }
    }
  }
  EXPECT_GE(arrangements, 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The frames in play (mode 2) without their numbers: a replay shows its banner first.
std::vector<std::string> PlayStates(const std::string& output) {
  std::vector<std::string> states;
  for (const std::string& line : Lines(output))
    if (line.find(" mode 2 ") != std::string::npos) states.push_back(line.substr(line.find(" state ")));
  return states;
}

// The runner plays the first stage the world map names: a copy whose c01-1 is c04-1.
class CommandStageRun : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(m_game / "data/stgz/c04-1.stgz_000", m_game / "data/stgz/c01-1.stgz_000",
                  fs::copy_options::overwrite_existing);
    // Right held through the host's show, a jump, on toward the goal.
    testing_support::WriteFileBytes(m_game / "walk.input", "0 -\n175 RIGHT\n400 RIGHT Z\n420 RIGHT\n");
  }
  tool_test::Run Live(const std::string& record) {
    return RunTool("headless", {m_game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "900", "--input", m_game / "walk.input", "--seed", "4",
                                "--record", m_game / record, "--digest"});
  }
  tool_test::Run Back(const std::string& replay, int frames) {
    return RunTool("headless", {m_game.path(), "--replay", m_game / replay, "--frames", std::to_string(frames),
                                "--digest"});
  }
  tool_test::SampleCopy m_game;
};

// Two runs of the same input give the same frames, the same digest and the same
// replay file, through the host's waits in the pause loop.
TEST_F(CommandStageRun, TheSameInputGivesTheSameFramesAndReplay) {
  const auto a = Live("a.rplz_771");
  ASSERT_EQ(a.status, 0) << a.errors;
  ASSERT_GT(PlayStates(a.output).size(), 400u);
  const auto b = Live("b.rplz_771");
  EXPECT_EQ(b.output, a.output);
  EXPECT_EQ(testing_support::ReadFileBytes(m_game / "b.rplz_771"),
            testing_support::ReadFileBytes(m_game / "a.rplz_771"));
  // Played back, the replay reaches the recorded states (up to the host's first wait,
  // see below) on every run.
  const auto back = Back("a.rplz_771", 120);
  ASSERT_EQ(back.status, 0) << back.errors;
  const std::vector<std::string> played = PlayStates(a.output), replayed = PlayStates(back.output);
  ASSERT_GT(replayed.size(), 20u);
  EXPECT_EQ(replayed, std::vector<std::string>(played.begin(), played.begin() + replayed.size()));
  EXPECT_EQ(Back("a.rplz_771", 120).output, back.output);
}

// The whole replay, through the host's blocking commands and their pause-loop waits.
TEST_F(CommandStageRun, TheWholeReplayPlaysBackTheRecordedFrames) {
  const auto live = Live("a.rplz_771");
  ASSERT_EQ(live.status, 0) << live.errors;
  const std::vector<std::string> played = PlayStates(live.output);
  const auto back = Back("a.rplz_771", 1000);
  ASSERT_EQ(back.status, 0) << back.errors;
  const std::vector<std::string> replayed = PlayStates(back.output);
  ASSERT_GE(replayed.size(), played.size());
  EXPECT_EQ(std::vector<std::string>(replayed.begin(), replayed.begin() + played.size()), played);
  EXPECT_EQ(Back("a.rplz_771", 1000).output, back.output);
}

}  // namespace
