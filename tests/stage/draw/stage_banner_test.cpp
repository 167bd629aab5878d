// The stage banner: the number it shows beside its word is the sub-stage number of the
// progress record, not the world-map switch or challenge stage of the entered stage.
#include <gtest/gtest.h>

#include <vector>

#include "data/save/progress_data.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/mode/mode_progress.h"
#include "stage/mode/mode_stage.h"

namespace {

using drawtest::StageDrawTest;

TEST_F(StageDrawTest, TheStageBannerShowsTheSubStageNumber) {
  // The word picture: every dot of digit d's 32 x 32 cell at (32 d, 128) has index 10 + d.
  WriteBmp("word.bmp", 320, 160, [](int x, int y) { return y >= 128 ? 10 + x / 32 : 1; });
  LoadSlot(51, "word.bmp");
  const cProgressData saved = g_Progress;
  const int banner = g_PlayStage.m_bStageBanner;
  struct Case {
    int stageNo, subStage;
    std::vector<uint32_t> digits;
  } cases[] = {{7, 2, {12}}, {3, 14, {11, 14}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subStage);
    g_PlayStage.m_bStageBanner = 1;
    g_Progress.m_nStageNo = c.stageNo;
    g_Progress.m_nSubStage = c.subStage;
    cModeStage& mode = m_world->m_mode;
    mode.m_nBannerCount = 0;
    mode.Ready();
    for (size_t i = 0; i < c.digits.size(); ++i) {
      EXPECT_EQ(Screen(384 + 32 * static_cast<int>(i) + 16, 240), c.digits[i]) << "digit " << i;
    }
  }
  g_Progress = saved;
  g_PlayStage.m_bStageBanner = banner;
}

}  // namespace
