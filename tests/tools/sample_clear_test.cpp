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

}  // namespace

TEST(SampleClear, EachStageIsClearedByItsScriptAndEveryRunIsTheSame) {
  const Clear clears[] = {{"c01-1", 1150}, {"c02-1", 1150}, {"c03-1", 750}};
  for (const Clear& c : clears) {
    tool_test::SampleStage game(c.stage);
    const std::string input = tool_test::FixturesDir() + "/clears/" + c.stage + ".input";
    const std::string frames = std::to_string(c.frames);
    const auto a = tool_test::RunTool("headless", {game.path(), "--frames", frames, "--input", input, "--digest"});
    ASSERT_EQ(a.status, 0) << c.stage << ": " << a.errors;
    const auto b = tool_test::RunTool("headless", {game.path(), "--frames", frames, "--input", input, "--digest"});
    EXPECT_EQ(a.output, b.output) << c.stage;

    const std::vector<tool_test::FrameLine> lines = tool_test::ParseFrameLines(a.output);
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.frames)) << c.stage;
    int played = -1, cleared = -1;
    for (const tool_test::FrameLine& l : lines) {
      if (l.mode == STAGE_PLAY && played < 0) played = l.frame;
      // A lost life goes back to the ready state before play goes on.
      if (played >= 0 && cleared < 0) EXPECT_NE(l.mode, STAGE_READY) << c.stage << ": a life lost at frame " << l.frame;
      if (l.mode == STAGE_RESULT && cleared < 0) cleared = l.frame;
    }
    EXPECT_GE(played, 0) << c.stage;
    EXPECT_GT(cleared, played) << c.stage << " is not cleared";
  }
}
