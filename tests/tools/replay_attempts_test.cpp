// A replay of a later attempt, recorded in the headless runner with the keys held
// across every restart, plays back frame for frame as it was played.  The sample's
// jump key is made to need a hold of exactly 3 frames, so that key history left over
// from an earlier attempt would make the live attempt and its replay part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/flow/flow.h"
#include "data/flow/key_cond.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "foundation/globals.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::RunTool;
using tool_test::SampleCopy;

// Every flow of a hero definition that starts on button 1 held for any time now needs
// it held for exactly 3 frames.
int HoldJumpsForThreeFrames(cSafeVector<cCharaData>& charas) {
  int changed = 0;
  for (cCharaData& c : charas) {
    if (c.m_cSide != OBJKIND_PLAYER) continue;
    for (cFlow& f : c.m_Flows) {
      for (cKeyCond& k : f.m_KeyConds) {
        if (k.m_Keys.At(KEYPOS_BUTTON1) != KEYSTATE_PRESSED || !k.m_cAnyPress) continue;
        k.m_cAnyPress = 0;
        k.m_sMinPress = k.m_sMaxPress = 3;
        ++changed;
      }
    }
  }
  return changed;
}

void MakeJumpsNeedAHold(const std::string& game) {
  ASSERT_TRUE(tool_test::InGameFolder(game, [] {
    cCommonPalette palette;
    ASSERT_TRUE(palette.LoadFile("data\\CommonPalette.cpltz"));
    EXPECT_GT(HoldJumpsForThreeFrames(palette.m_Charas), 0);
    ASSERT_TRUE(palette.SaveFile("data\\CommonPalette.cpltz"));
    cStageData stage;
    ASSERT_TRUE(stage.LoadFile("data\\stgz\\c01-1.stgz_000"));
    HoldJumpsForThreeFrames(stage.m_Charas);
    ASSERT_TRUE(stage.SaveFile("data\\stgz\\c01-1.stgz_000"));
  }));
}

struct Frame {
  int mode = -1;
  std::string state;  // the line from its state on, without the frame number
};

std::vector<Frame> Frames(const std::string& output) {
  std::vector<Frame> frames;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    int frame = 0, mode = -1;
    unsigned long long state = 0, draws = 0;
    if (std::sscanf(line.c_str(), "frame %d state %llx draws %llu mode %d", &frame, &state, &draws, &mode) != 4)
      continue;
    frames.push_back({mode, line.substr(line.find(" state "))});
  }
  return frames;
}

// The play frames (mode 2) of each attempt in order.
std::vector<std::vector<std::string>> Attempts(const std::vector<Frame>& frames) {
  std::vector<std::vector<std::string>> attempts;
  bool playing = false;
  for (const Frame& f : frames) {
    if (f.mode == 2) {
      if (!playing) attempts.emplace_back();
      attempts.back().push_back(f.state);
    }
    playing = f.mode == 2;
  }
  return attempts;
}

TEST(ReplayAttempts, TheThirdAttemptPlaysBackWithKeysHeldAcrossTheRestarts) {
  SampleCopy game;
  MakeJumpsNeedAHold(game.path());
  const std::string dir = game / "run";
  fs::create_directories(dir);
  // Right and the jump key held from the first attempt on: the hero walks into its
  // death again and again, with both keys down through every restart.
  testing_support::WriteFileBytes(dir + "/hold.input", "0 -\n180 RIGHT Z\n");
  const std::string replay = dir + "/third.rplz_771";
  int frames = 0;
  std::vector<std::vector<std::string>> live;
  for (frames = 600; frames <= 6000; frames += 100) {
    const auto run = RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", std::to_string(frames), "--input",
                                          dir + "/hold.input", "--seed", "77", "--record", replay});
    ASSERT_EQ(run.status, 0);
    live = Attempts(Frames(run.output));
    if (live.size() >= 3 && live[2].size() > 20) break;
  }
  ASSERT_GE(live.size(), 3u) << "the hero did not die twice";
  const std::vector<std::string>& third = live[2];
  ASSERT_EQ(live.size(), 3u) << "the recording holds the attempt that was playing at the end";
  // The replay shows its banner first.
  const auto back =
      RunTool("headless", {game.path(), "--replay", replay, "--frames", std::to_string(third.size() + 300)});
  ASSERT_EQ(back.status, 0);
  const std::vector<std::vector<std::string>> played = Attempts(Frames(back.output));
  ASSERT_FALSE(played.empty());
  ASSERT_GE(played[0].size(), third.size());
  // The frame that enters play only draws: live it shows the keys held on the devices,
  // which the replay feeds only from the first play step on.
  size_t parted = third.size();
  for (size_t i = 1; i < third.size() && parted == third.size(); ++i)
    if (played[0][i] != third[i]) parted = i;
  EXPECT_EQ(parted, third.size()) << "the replay parts from play frame " << parted << " of " << third.size();
}

}  // namespace
