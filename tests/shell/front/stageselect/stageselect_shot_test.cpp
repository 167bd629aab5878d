// The stage select's screen: the cleared badge on the rows of cleared stages only, after
// the row label, and the list cursor on the chosen row.
#include <gtest/gtest.h>

#include "shell/front/stageselect/mode_stageselect.h"
#include "shell/front/front_fixture.h"

namespace {

class StageSelectShot : public fronttest::MenuModeTest {};

TEST_F(StageSelectShot, BadgesMarkTheClearedRowsAndTheCursorTheChosenOne) {
  g_SystemData.m_nChallengeCount = 3;
  g_SystemData.m_bChallengeAllOpen = 1;
  g_SystemData.m_Texts.At(0) = "ワールド";
  g_Progress.Normalize();
  g_Progress.m_ChallengeRecords.At(1).m_bCleared = 1;
  g_Game.m_nSelectPos = 2;
  g_Game.m_nSelectTop = 0;
  cModeStageSelect mode;
  ASSERT_TRUE(RunUntil(mode, cModeStageSelect::STATE_SELECT));
  Frame(mode);
  const std::vector<uint32_t> dots = BackBufferDots();
  ASSERT_EQ(dots.size(), 640u * 480u);
  // Accessory-sheet dot (sx, sy) drawn at (x, y), for a w x h piece.
  auto shows = [&](int x, int y, int sx, int sy) {
    int same = 0;
    for (int dy = 0; dy < 32; ++dy)
      for (int dx = 0; dx < 32; ++dx)
        same += dots[(y + dy) * 640 + x + dx] == PalPx(100 + (sx + dx) / 16 + 8 * ((sy + dy) / 16));
    return same;
  };
  EXPECT_EQ(shows(256, 192, 96, 0), 32 * 32) << "badge on row 2";
  EXPECT_LT(shows(256, 160, 96, 0), 32 * 32) << "no badge on row 1";
  EXPECT_LT(shows(256, 224, 96, 0), 32 * 32) << "no badge on row 3";
  EXPECT_EQ(shows(32, 224, 0, 0), 32 * 32) << "cursor on row 3";
}

}  // namespace
