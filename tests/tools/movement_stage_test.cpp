// The sample's movement stage (m01-1, one character for each kind of movement command)
// played by the headless runner: the hero walks a little and stands; two runs print
// the same lines, and while the hero stands the state still changes every frame of
// play, since the characters go on moving by their flows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/mode/mode_stage.h"
#include "support/test_support.h"
#include "tools/headless_lines.h"

TEST(MovementStage, ItsScriptedRunIsTheSameEveryTimeAndTheCharactersKeepMoving) {
  tool_test::SampleStage game("m01-1");
  // Right from frame 175 (play has begun), left for a while, then nothing from 340 on.
  const std::string input = game / "moves.input";
  testing_support::WriteFileBytes(input, "0 -\n175 RIGHT\n260 -\n300 LEFT\n340 -\n");
  const auto a = tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "600", "--input", input, "--digest"});
  ASSERT_EQ(a.status, 0) << a.errors;
  const auto b = tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "600", "--input", input, "--digest"});
  EXPECT_EQ(a.output, b.output);

  const std::vector<tool_test::FrameLine> lines = tool_test::ParseFrameLines(a.output);
  ASSERT_EQ(lines.size(), 600u);
  int still = 0;
  for (size_t k = 401; k < lines.size(); ++k) {
    ASSERT_EQ(lines[k].mode, STAGE_PLAY) << "frame " << k;
    if (lines[k].heroX != lines[k - 1].heroX) continue;
    ++still;
    EXPECT_NE(lines[k].state, lines[k - 1].state) << "nothing moved in frame " << k;
  }
  EXPECT_GT(still, 150) << "the hero stands for most of the last 200 frames";
}
