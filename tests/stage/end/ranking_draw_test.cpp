// A ranking table and the result screen's status window drawn with the drawing layer
// open: where the values, the hint and the cursor go, which genres the status window
// shows, how wide it is, and the new-rank icons at their own genre's rows.
#include <gtest/gtest.h>

#include <cstdio>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "foundation/globals.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/ranking/ranking.h"
#include "stage/chara_effect/fx_layer.h"
#include "stage/mode/mode_progress.h"

namespace {

using fxtest::FxLayerTest;

constexpr int kBack = 16, kFrame = 240, kIcon = 128;  // the icon cell's colour at its middle

// Each test switches genres on with Genres(), draws into the back buffer and then probes the
// finished frame: Ink() tells whether a region was touched at all, At() checks a single dot
// against a known colour. SetUp provides the font, the genre labels and the story game kind, and
// the globals it changes are put back afterwards. The tests run once for each drawing backend.
class RankingDraw : public FxLayerTest {
 protected:
  void SetUp() override {
    FxLayerTest::SetUp();
    m_system = g_SystemData;
    m_genres = g_PlayStage.m_RankGenres;
    m_freeStart = g_bFreeStageStart;
    m_kind = g_Game.m_nGameKind;
    m_progress = g_Progress;
    FONTDATA d{};
    std::snprintf(d.szFace, sizeof(d.szFace), "%s", "ＭＳ ゴシック");
    d.nHeight = 16;
    // Each character takes a cell of 16 dots, so the positions checked below follow from counting
    // cells.
    d.nCellW = d.nCellH = 16;
    d.nColor = 241;
    d.nWindow = -1;
    d.nBorder = 1;
    d.nFill = kFrame;
    d.nSymbol = -1;
    d.nCacheMode = 1;
    // DDCreateFonts is given the address of the definition, so it is kept in the fixture; d ends
    // with SetUp.
    m_fontDef = d;
    DDCreateFonts(&g_Fonts[1], &m_fontDef, 1);
    // The list must be long enough before single texts are set by their number.
    g_SystemData.m_Texts.resize(29);
    const char* names[] = {"Score", "Time", "Clear", "HP", "SP"};
    // Texts 5 to 9 are the labels in genre order, so genre 2, the clear time, is labelled "Clear".
    for (int i = 0; i < 5; ++i) g_SystemData.m_Texts[5 + i] = names[i];
    g_SystemData.m_Texts[25] = "VV";
    g_Game.m_nGameKind = GAMEKIND_STORY;
    g_bFreeStageStart = 0;
  }
  void TearDown() override {
    g_Fonts[1].Release();
    g_SystemData = m_system;
    g_PlayStage.m_RankGenres = m_genres;
    g_bFreeStageStart = m_freeStart;
    g_Game.m_nGameKind = m_kind;
    g_Progress = m_progress;
    FxLayerTest::TearDown();
  }
  // Dots of the region that are not the background.
  int Ink(const std::vector<uint32_t>& f, int x, int y, int w, int h) const {
    // This counts touched dots only: 0 proves that nothing was drawn there, while a positive count
    // does not say what was.
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += At(f, i, j) != Shown(kBack);
    return n;
  }
  // The first list holds the switches of the game kind, the second those of the stage. They may
  // differ in length.
  void Genres(std::vector<uint8_t> enabled, std::vector<int32_t> stage) {
    cRankingSetting& r = g_SystemData.m_Rankings.At(GAMEKIND_STORY);
    r.m_bUsed = 1;
    r.m_Genres.assign(enabled.begin(), enabled.end());
    g_PlayStage.m_RankGenres.assign(stage.begin(), stage.end());
  }

  FONTDATA m_fontDef{};
  cSystemData m_system;
  cSafeVector<int32_t> m_genres;
  int m_freeStart = 0, m_kind = 0;
  cProgressData m_progress;
};

// The value column is as wide as the first value. 12345 takes five cells from x + 144 to x + 224,
// so the single digit 7 goes into the last of them, at 144 + 4 x 16 = 208.
TEST_P(RankingDraw, ValuesLineUpAtTheWidthOfTheFirst) {
  Genres({1, 0, 0, 0, 0}, {1, 1, 1, 1, 1});
  cRankingTable t;
  t.m_bHigherFirst = 1;
  t.Insert("ab", 12345);
  t.Insert("cd", 7);
  const int x = 100, y = 40;
  EXPECT_EQ(DrawRanking(t, &BackBuffer, x, y, kRankScore, -1), -1);
  const std::vector<uint32_t> f = Frame();
  EXPECT_GT(Ink(f, x + 144, y + 16, 16, 16), 0) << "12345 starts at x + 144";
  EXPECT_EQ(Ink(f, x + 144, y + 32, 64, 16), 0) << "nothing of 7 before x + 208";
  EXPECT_GT(Ink(f, x + 208, y + 32, 16, 16), 0) << "7 at x + 208";
  EXPECT_GT(Ink(f, x + 64, y + 32, 32, 16), 0) << "the name";
  EXPECT_GT(Ink(f, x + 16, y + 32, 16, 16), 0) << "the place";
  // Two of the twenty rows are filled. The other 18 start at y + 48 and end at y + 336, where the
  // hint's row begins. The region starts inside the frame, which would count as ink.
  EXPECT_EQ(Ink(f, x + 2, y + 48, 266, 16 * 18), 0) << "empty rows stay empty";
  EXPECT_EQ(Ink(f, x + 2, y + 336, 266, 16), 0) << "one genre: no hint";
}

TEST_P(RankingDraw, EmptyTablesDrawTheHintBelowTheirRowsAndTheCursor) {
  Genres({1, 1, 0, 0, 0}, {1, 1, 1, 1, 1});
  cRankingTable t;
  const int x = 100, y = 40;
  EXPECT_NE(DrawRanking(t, &BackBuffer, x, y, kRankTimeLeft, 3), -1);
  cRankingTable none;
  none.m_Entries.clear();
  // Records the requests to close the main window, so that a refused table would be noticed.
  testing_support::RecordingMainWindow window;
  // Drawn to the right of the first box, so that both can be checked in one frame.
  DrawRanking(none, &BackBuffer, 400, 40, kRankScore, -1);
  EXPECT_EQ(window.CountCloses(), 0) << "a table without entries is drawn, not refused";
  const std::vector<uint32_t> f = Frame();
  // One title row, twenty entry rows and the hint row make 22 rows of 16 dots above this line.
  EXPECT_EQ(At(f, x, y + 16 * 22), Shown(kFrame)) << "the box's bottom frame";
  EXPECT_GT(Ink(f, x + 120, y + 336, 32, 16), 0) << "the hint under twenty rows";
  // Rows count from 0 below the title: row 3 starts at y + 16 + 3 x 16 = y + 64, and 8 more dots
  // reach the middle of the icon.
  EXPECT_EQ(At(f, x + 8, y + 64 + 8), Shown(kIcon)) << "the cursor at row 3";
  EXPECT_EQ(Ink(f, x + 16, y + 16, 250, 16 * 20), 0) << "no entries drawn";
  EXPECT_GT(Ink(f, 400 + 120, 40 + 16, 32, 16), 0) << "no rows: the hint right under the title";
}

// A genre is shown when both the kind and the stage switch it on: {1,1,1,0,0} with {1,0,1,1,0}
// leaves genres 0 and 2. After a start with a stage file the kind's list is ignored. A switch
// missing from a short list counts as off.
TEST_P(RankingDraw, StatusWindowShowsTheGenresOfTheStageAndTheKind) {
  struct Case {
    const char* name;
    std::vector<uint8_t> enabled;
    std::vector<int32_t> stage;
    int freeStart;
    int rows;
  } cases[] = {
      {"both switch on", {1, 1, 1, 0, 0}, {1, 0, 1, 1, 0}, 0, 2},
      {"started with a stage file: the stage alone", {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, 1, 2},
      {"nothing shown", {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, 0, 0},
      {"short switch lists", {1, 1}, {1, 1, 1}, 0, 2},
  };
  const int none[5] = {-1, -1, -1, -1, -1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Genres(c.enabled, c.stage);
    g_bFreeStageStart = c.freeStart;
    // The window of the case before would otherwise still be in the buffer.
    DDFillPal(&BackBuffer, kBack);
    EXPECT_EQ(DrawStatusWindow(&BackBuffer, 336, 224, none), c.rows);
    const std::vector<uint32_t> f = Frame();
    if (c.rows == 0) {
      // The region begins 6 dots above and to the left of the window's place, so a stray frame
      // would be seen too.
      EXPECT_EQ(Ink(f, 330, 218, 300, 100), 0);
    } else {
      EXPECT_EQ(At(f, 340, 224 + 16 * c.rows), Shown(kFrame)) << "the bottom frame";
    }
  }
}

TEST_P(RankingDraw, StatusWindowWidthAndNewRankIcons) {
  g_Progress.m_nGameScore = 123;
  g_Progress.m_nTotalClearTime = 123456;
  Genres({0, 0, 1, 0, 0}, {1, 1, 1, 1, 1});
  const int x = 336, y = 224;
  // -1 means no new rank for that genre, so no icon is drawn.
  const int none[5] = {-1, -1, -1, -1, -1};
  DrawStatusWindow(&BackBuffer, x, y, none);
  std::vector<uint32_t> f = Frame();
  // Only the clear time: 16 x (8 + 5 + 3) wide.
  EXPECT_EQ(At(f, x + 256, y + 8), Shown(kFrame));
  // The width is 16 x 16 = 256, so the right frame is at x + 256 and the next dot is already
  // background.
  EXPECT_EQ(At(f, x + 257, y + 8), Shown(kBack));
  EXPECT_GT(Ink(f, x + 16 * 5 + 32, y, 64, 16), 0) << "the time after the label";

  Genres({1, 0, 1, 0, 0}, {1, 1, 1, 1, 1});
  DDFillPal(&BackBuffer, kBack);
  // The entries go by genre: index 2 is the clear time.
  const int clearTimeNew[5] = {-1, -1, 4, -1, -1};
  EXPECT_EQ(DrawStatusWindow(&BackBuffer, x, y, clearTimeNew), 2);
  f = Frame();
  // The icon follows the row on which its genre is shown. With genres 0 and 2 on, the clear time
  // is in the second row, at y + 16; counting by genre number would put it at y + 32.
  EXPECT_EQ(At(f, x + 8, y + 16 + 8), Shown(kIcon)) << "the clear time's row";
  EXPECT_NE(At(f, x + 8, y + 8), Shown(kIcon)) << "not the first row";
}

INSTANTIATE_TEST_SUITE_P(Backends, RankingDraw, ::testing::ValuesIn(fxtest::Backends()), fxtest::BackendName);

}  // namespace
