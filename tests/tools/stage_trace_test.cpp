// The sample's first stage played by the headless runner: the hero's positions and the
// camera frame by frame against what the stage's own values give.
//   - Walking: the hero's flow moves it 30 tenths of a dot in the one sub-step a frame
//     its key flow starts in, so x grows by 3 / N a frame (N: sub-steps per frame).
//   - Camera: the view's left edge follows the hero, P = x - (320 - w / 2), but not
//     below the axis minimum (the stage's left margin, 320).
//   - Jumping: from the frame after the jump starts until the top, y changes by the
//     stage's gravity setting more each frame (gravity per sub-step squared times N x N).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {

struct TraceLine {
  int frame = 0, mode = 0;
  double x = 0, y = 0, camX = 0, camY = 0;
};

std::vector<TraceLine> Parse(const std::string& output) {
  std::vector<TraceLine> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    TraceLine t;
    char state[32], draws[32];
    if (std::sscanf(line.c_str(), "frame %d state %31s draws %31s mode %d hero %lf %lf camera %lf %lf", &t.frame,
                    state, draws, &t.mode, &t.x, &t.y, &t.camX, &t.camY) == 8)
      lines.push_back(t);
  }
  return lines;
}

// The first stage's values as the stage set-up derives them.
struct StageFacts {
  int subSteps = 0;
  double gravity = 0;
  int heroW = 0;
};

StageFacts ReadFacts(const std::string& game) {
  StageFacts f;
  EXPECT_TRUE(tool_test::InGameFolder(game, [&] {
    cStageData stage;
    const std::string file = FindNumberedFileStr("data\\stgz\\c01-1.stgz", "stgz");
    if (!file.empty() && stage.LoadFile(file.c_str())) {
      stage.SetHitLevel(stage.m_nHitLevel);
      f.subSteps = stage.m_nSubSteps;
      f.gravity = stage.m_dGravity;
      f.heroW = stage.m_nHeroBlockW;
    }
  }));
  return f;
}

TEST(StageTrace, TheHeroWalksJumpsAndTheCameraFollowsAsTheStageValuesGive) {
  const std::string game = tool_test::PristineSample();
  const StageFacts facts = ReadFacts(game);
  ASSERT_GT(facts.subSteps, 0);
  // Right held from frame 100 (play has begun by then), the jump button pressed at
  // frame 130 (open sky above) and held, everything let go at frame 160; then the walk
  // goes on from frame 190 until the hero is well past the view's middle, short of the
  // first gap.
  const std::string input = "/tmp/stage_trace_" + std::to_string(::getpid()) + ".input";
  testing_support::WriteFileBytes(input, "0 -\n100 RIGHT\n130 RIGHT Z\n160 -\n190 RIGHT\n");
  const auto run = tool_test::RunTool("headless", {game, "--stage", "data\\stgz\\c01-1.stgz", "--frames", "270", "--input", input, "--seed", "1"});
  std::remove(input.c_str());
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<TraceLine> t = Parse(run.output);
  ASSERT_EQ(t.size(), 270u);
  ASSERT_EQ(t[99].mode, 2) << "play has begun";

  // The walk flow's movement runs one sub-step a frame at 60 tenths of a dot a sub-step.
  const double step = 6.0 / facts.subSteps;
  int walked = 0, followed = 0;
  for (int k = 101; k < 270; ++k) {
    if (k >= 160 && k <= 191) continue;  // the keys let go
    const double dx = t[k].x - t[k - 1].x;
    if (std::fabs(dx) < 1e-9) break;  // something stops it
    EXPECT_DOUBLE_EQ(dx, step) << "frame " << k;
    ++walked;
    const double follow = t[k].x - (320 - (facts.heroW >> 1));
    EXPECT_DOUBLE_EQ(t[k].camX, std::max(320.0, follow)) << "frame " << k;
    if (follow > 320) ++followed;
  }
  EXPECT_GT(walked, 100);
  EXPECT_GT(followed, 10) << "the camera followed the hero";

  // The rise: the jump starts in frame 130 (y goes up); from then on until the top each
  // frame's change grows by the stage's gravity.
  ASSERT_LT(t[130].y, t[129].y);
  int rising = 0;
  for (int k = 132; k < 160 && t[k].y < t[k - 1].y; ++k, ++rising) {
    const double d1 = t[k].y - t[k - 1].y, d0 = t[k - 1].y - t[k - 2].y;
    EXPECT_NEAR(d1 - d0, facts.gravity, 2.5e-4) << "frame " << k;  // positions print with 4 decimals
  }
  EXPECT_GT(rising, 5);
}

}  // namespace
