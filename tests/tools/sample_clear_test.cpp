// The sample's three stages cleared by scripted input in the headless runner: the
// script of each (tests/fixtures/clears/<stage>.input) plays its stage from the start
// to the result screen without losing a life, and a second run prints the same lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/mode/mode_stage.h"
#include "tools/headless_lines.h"

namespace {

struct Clear {
  const char* stage;
  int frames;  // enough for the clear and the result screen after it
};

class SampleClear : public testing::TestWithParam<Clear> {};

}  // namespace

TEST_P(SampleClear, TheStageIsClearedByItsScriptAndEveryRunIsTheSame) {
  const Clear& c = GetParam();
  tool_test::SampleStage game(c.stage);
  const std::string input = tool_test::FixturesDir() + "/clears/" + c.stage + ".input";
  const std::string frames = std::to_string(c.frames);
  const auto a = tool_test::RunTool("headless", {game.path(), "--frames", frames, "--input", input, "--digest"});
  ASSERT_EQ(a.status, 0) << c.stage << ": " << a.errors;
  const auto b = tool_test::RunTool("headless", {game.path(), "--frames", frames, "--input", input, "--digest"});
  EXPECT_EQ(a.output, b.output) << c.stage;

  const std::vector<tool_test::FrameLine> lines = tool_test::ParseFrameLines(a.output);
  ASSERT_EQ(lines.size(), static_cast<size_t>(c.frames)) << c.stage;
  // A lost life goes back to the ready state before play goes on.
  int played = -1, lost = -1, cleared = -1;
  for (const tool_test::FrameLine& l : lines) {
    if (l.mode == STAGE_PLAY && played < 0) played = l.frame;
    if (played >= 0 && cleared < 0 && lost < 0 && l.mode == STAGE_READY) lost = l.frame;
    if (l.mode == STAGE_RESULT && cleared < 0) cleared = l.frame;
  }
  EXPECT_GE(played, 0) << c.stage;
  EXPECT_EQ(lost, -1) << c.stage << ": a life lost";
  EXPECT_GT(cleared, played) << c.stage << " is not cleared";
}

INSTANTIATE_TEST_SUITE_P(Stages, SampleClear,
                         testing::Values(Clear{"c01-1", 1150}, Clear{"c02-1", 1150}, Clear{"c03-1", 750}),
                         [](const testing::TestParamInfo<Clear>& info) { return std::string("Stage") + info.param.stage[2]; });
