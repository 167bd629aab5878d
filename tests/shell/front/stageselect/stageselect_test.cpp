// The stage select: the rows it lists, paging through them, choosing a stage and
// leaving for the title.
#include <gtest/gtest.h>

#include <filesystem>

#include "shell/front/stageselect/mode_stageselect.h"
#include "shell/front/front_fixture.h"

namespace {

using fronttest::Requests;

using fronttest::kCancel;
using fronttest::kDecide;

// The tests fill in the challenge settings, run a fresh mode object on simulated input, and read
// the outcome from the mode, from g_Game and g_Progress, and from the recorded requests. These
// globals outlive a mode object, so a test sets them before the first frame.
class StageSelect : public fronttest::MenuModeTest {
 protected:
  void SetUp() override {
    MenuModeTest::SetUp();
    g_Game.m_nGameKind = GAMEKIND_CHALLENGE;
    g_Game.m_nSelectPos = 0;
    g_Game.m_nSelectTop = 0;
  }
  // The open number counts only while allOpen is 0: with 5 stages and 3 open the list has three
  // rows, with allOpen 1 it has five. Normalize comes last so that it works on the new values.
  void Challenges(int count, int allOpen, int open) {
    g_SystemData.m_nChallengeCount = count;
    g_SystemData.m_bChallengeAllOpen = allOpen;
    g_Progress.m_nChallengeOpen = open;
    g_Progress.Normalize();
  }
  const CURSORLEVEL& Cursor() const { return g_Cursor.Current(); }
};

TEST_F(StageSelect, ListsTheOpenStagesOrAllOfThem) {
  const struct {
    int count, allOpen, open, top, rows, visible;
  } cases[] = {
      {5, 0, 3, 0, 3, 3}, {5, 1, 3, 0, 5, 5}, {25, 1, 1, 0, 25, 10}, {25, 1, 1, 18, 25, 7}, {0, 1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    Challenges(c.count, c.allOpen, c.open);
    cModeStageSelect mode;
    // CountRows is called directly on a hand-set top, so no frame has to run. A page holds at most
    // ten rows and the end of the list shortens it: 25 rows from top 18 leave 25 - 18 = 7.
    mode.m_nListTop = c.top;
    mode.CountRows();
    EXPECT_EQ(mode.m_nRowCount, c.rows) << c.count << " " << c.allOpen;
    EXPECT_EQ(mode.m_nListRows, c.visible) << c.count << " " << c.allOpen;
  }
}

TEST_F(StageSelect, StageFileNamesAreNumberedFromOne) {
  std::string name;
  cModeStageSelect::StageFileName(name, 7);
  EXPECT_EQ(name, "data\\stgz\\c07-1.stgz");
  cModeStageSelect::StageFileName(name, 123);
  EXPECT_EQ(name, "data\\stgz\\c123-1.stgz");
}

TEST_F(StageSelect, TwentyFiveRowsPageByNine) {
  Challenges(25, 1, 1);
  cModeStageSelect mode;
  ASSERT_TRUE(RunUntil(mode, cModeStageSelect::STATE_SELECT));
  // Left and right move the row and the top by nine, each clamped on its own. From row 9, top 9,
  // right gives row 18 while the top stops at 25 - 10 = 15; the next press stops at the last row,
  // 24. On the way back the top would be 6 - 9, so it stays at 0.
  const struct {
    int dir, row, top;
  } steps[] = {{kDirRight, 9, 9}, {kDirRight, 18, 15}, {kDirRight, 24, 15}, {kDirLeft, 15, 6}, {kDirLeft, 6, 0},
               {kDirLeft, 0, 0}, {kDirUp, 0, 0}, {kDirDown, 1, 0}};
  for (const auto& s : steps) {
    Press(mode, s.dir);
    EXPECT_EQ(Cursor().nRow, s.row);
    EXPECT_EQ(mode.m_nListTop, s.top);
    EXPECT_EQ(Cursor().nX, 32);
    EXPECT_EQ(Cursor().nY, 160 + 32 * (s.row - s.top));
  }
  EXPECT_EQ(mode.m_nListRows, 10);
  EXPECT_EQ(g_Progress.m_strStageKey, "data\\stgz\\c02.");
}

TEST_F(StageSelect, ChoosingAStageStartsItWhereTheListWasLeft) {
  std::filesystem::create_directories("data/stgz");
  SaveStage("data\\stgz\\c02-1.stgz_000", 11);
  SaveStage("data\\stgz\\c02-1.stgz_004", 14);
  Challenges(3, 1, 1);
  g_SystemData.m_StartLives.At(1) = 3;
  g_SystemData.m_UnlimitedLives.At(1) = 0;
  cModeStageSelect mode;
  ASSERT_TRUE(RunUntil(mode, cModeStageSelect::STATE_SELECT));
  Press(mode, kDirDown);
  // Drops the requests made while moving the cursor, so that only the sound of the choice is
  // compared below.
  Requests().clear();
  Frame(mode, 0, kDecide);
  EXPECT_EQ(mode.m_nState, cModeStageSelect::STATE_FADEOUT);
  EXPECT_EQ(Sounds(), (std::vector<int>{1}));
  EXPECT_EQ(g_PlayStage.m_nWidth, 14) << "the highest numbered file";
  EXPECT_EQ(g_Progress.m_strStageKey, "data\\stgz\\c02.");
  EXPECT_EQ(g_Progress.m_nStageNo, 2);
  EXPECT_EQ(g_Progress.m_nSubStage, 1);
  EXPECT_EQ(g_Progress.m_bSubStage, 1);
  EXPECT_EQ(g_Progress.m_nStartLives, 3);
  EXPECT_EQ(g_Progress.m_nLives, 2);
  EXPECT_EQ(g_Game.m_nSelectPos, 1);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_STAGE);
  EXPECT_EQ(g_Game.m_nPrevMode, GAMEMODE_STAGESELECT);

  // Back from the stage the list opens on the same row.
  cModeStageSelect again;
  Frame(again);
  EXPECT_EQ(Cursor().nRow, 1);
}

TEST_F(StageSelect, AStageThatCannotBeLoadedKeepsTheList) {
  Challenges(3, 1, 1);
  cModeStageSelect mode;
  ASSERT_TRUE(RunUntil(mode, cModeStageSelect::STATE_SELECT));
  // No stage file was saved for this test, so the load fails. Emptying the box log first ties the
  // single box checked below to this choice.
  TakeBoxes();
  Requests().clear();
  Frame(mode, 0, kDecide);
  EXPECT_EQ(mode.m_nState, cModeStageSelect::STATE_SELECT);
  EXPECT_EQ(Sounds(), (std::vector<int>{3}));
  const std::vector<std::string> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("data\\stgz\\c01-1.stgz"), std::string::npos);
}

TEST_F(StageSelect, CancelGoesBackToTheTitle) {
  Challenges(3, 1, 1);
  g_SystemData.m_BgmRows.At(2) = 5;
  // The current tune differs from row 5 configured for slot 2, so entering the screen has to
  // request that slot.
  g_Game.m_nCurMusic = 0;
  cModeStageSelect mode;
  ASSERT_TRUE(RunUntil(mode, cModeStageSelect::STATE_SELECT));
  EXPECT_EQ(MusicSlots(), (std::vector<int>{2}));
  Frame(mode, 0, kCancel);
  EXPECT_EQ(mode.m_nState, cModeStageSelect::STATE_FADEOUT);
  EXPECT_EQ(g_Game.m_nNextMode, GAMEMODE_TITLE);
  EXPECT_EQ(Sounds().back(), 2);
}

TEST_F(StageSelect, ButtonThreeWithoutARankingClearsThePanel) {
  Challenges(3, 1, 1);
  g_SystemData.m_Rankings.At(1).m_bUsed = 0;
  g_Progress.m_bRankingPanel = 1;
  cModeStageSelect mode;
  ASSERT_TRUE(RunUntil(mode, cModeStageSelect::STATE_SELECT));
  // Press also runs a released frame, so the button held further down counts as a new press.
  Press(mode, 0, 4);
  EXPECT_EQ(g_Progress.m_bRankingPanel, 0);
  g_SystemData.m_Rankings.At(1).m_bUsed = 1;
  Requests().clear();
  Frame(mode, 0, 4);
  Frame(mode, 0, 4);
  EXPECT_EQ(g_Progress.m_bRankingPanel, 1) << "held, it toggles once";
  EXPECT_EQ(Sounds(), (std::vector<int>{6}));
}

}  // namespace
