// The sample's first stage with a scroll window narrower or shorter than the screen,
// played by the headless runner while the hero walks right: the view stays at the
// window's first cell, where the hero and the ground are, for the whole attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "stage/mode/mode_stage.h"
#include "support/test_support.h"
#include "tools/game_folder.h"
#include "tools/tool_run.h"

namespace {

TEST(SmallWindowStage, TheViewStaysAtTheWindowsFirstCell) {
  struct Case {
    const char* name;
    int first, last;  // the limits' cells
    bool vertical;
  } cases[] = {{"columns 0 to 10", 0, 10, false}, {"rows 0 to 5", 0, 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tool_test::SampleCopy game;
    ASSERT_TRUE(tool_test::InGameFolder(game.path(), [&] {
      ASSERT_TRUE(g_CommonPalette.LoadFile("data\\CommonPalette.cpltz"));
      cStageData stage;
      ASSERT_EQ(stage.LoadFile("data\\stgz\\c01-1.stgz_000"), 1);
      if (c.vertical) {
        stage.m_bLimitTop = stage.m_bLimitBottom = 1;
        stage.m_nLimitTop = c.first;
        stage.m_nLimitBottom = c.last;
      } else {
        stage.m_bLimitLeft = stage.m_bLimitRight = 1;
        stage.m_nLimitLeft = c.first;
        stage.m_nLimitRight = c.last;
      }
      cFlowRefs* refs = SetFlowRefs(nullptr);
      ASSERT_EQ(stage.SaveFile("data\\stgz\\c01-1.stgz_000"), 1);
      SetFlowRefs(refs);
    }));
    const std::string input = game / "walk.input";
    testing_support::WriteFileBytes(input, "0 -\n175 RIGHT\n");
    const tool_test::Run run = tool_test::RunTool("headless", {game.path(), "--stage", "data\\stgz\\c01-1.stgz", "--frames", "500", "--input", input});
    ASSERT_EQ(run.status, 0) << run.errors;
    std::istringstream lines(run.output);
    int played = 0, moved = 0;
    double heroX = 0;
    std::string first;  // the first frame whose view left the window's first cell
    for (std::string line; std::getline(lines, line);) {
      int frame = 0, mode = 0;
      unsigned long long state = 0, draws = 0;
      double hx = 0, hy = 0, cx = 0, cy = 0;
      if (std::sscanf(line.c_str(), "frame %d state %llx draws %llu mode %d hero %lf %lf camera %lf %lf", &frame,
                      &state, &draws, &mode, &hx, &hy, &cx, &cy) != 8 ||
          mode != STAGE_PLAY)
        continue;
      ++played;
      heroX = std::max(heroX, hx);
      if ((c.vertical ? cy : cx) != 320 + c.first * 32 && !moved++)
        first = "frame " + std::to_string(frame) + ": the view at " + std::to_string(cx) + ", " + std::to_string(cy);
    }
    EXPECT_EQ(moved, 0) << first;
    EXPECT_GT(played, 100);
    EXPECT_GT(heroX, (10 + 12) * 32) << "the hero walked past the window's right end";
  }
}

}  // namespace
