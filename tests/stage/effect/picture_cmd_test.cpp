// The picture command on a small stage with its pictures loaded from files: placement
// and drawing, erasing and replacing by ID, waiting pictures, and a file that cannot be
// loaded.
#include <gtest/gtest.h>

#include <climits>

#include <vector>

#include "data/flow/flow_cmd.h"
#include "data/project/database.h"
#include "draw/blit/fill.h"
#include "draw/surface/bitmaps.h"
#include "flow/cmds/pause_hook.h"
#include "flow/cmds/record_cmds.h"
#include "flow/cmds/show_cmds.h"
#include "platform/win/msgbox.h"
#include "shell/globals/shell_globals.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/draw/layer_ops.h"
#include "stage/effect/effect.h"
#include "support/test_support.h"

namespace {

// Drives CmdShowPicture with hand-built parameter lists against three rows of picture data, two
// with a small bitmap and one whose file does not exist. Show packs its arguments into a flow
// command; the command changes the mode's picture list and the matching surface and definition
// lists, and Rows reads the result while checking that the three agree. A hook records requested
// waits in g_waits, so a test can compare the request with what stays in the list afterwards.
struct Wait {
  int kind, button, frames;
  bool operator==(const Wait&) const = default;
};
std::vector<Wait> g_waits;

class PictureCmdTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    plat::ForceHeadless(1);
    m_saved = g_Database.m_Picture;
    g_Database.m_Picture.assign(4, cPictureData());
    g_Database.m_Picture[1].m_strFile = "a.bmp";
    g_Database.m_Picture[2].m_strFile = "b.bmp";
    g_Database.m_Picture[3].m_strFile = "missing.bmp";
    WriteBmp("a.bmp", 8, 8, [](int, int) { return 5; });
    WriteBmp("b.bmp", 16, 8, [](int, int) { return 6; });
    m_world->m_mode.m_nState = STAGE_PLAY;
    m_world->m_mode.m_ScrollX.m_dPos = 320;
    m_world->m_mode.m_ScrollY.m_dPos = 320;
    g_waits.clear();
    // The lambda captures nothing, hence the global g_waits. It runs inside the command, which
    // pins the order: the picture enters the list before the wait and leaves it afterwards.
    ResetPauseWaits([](const PAUSEWAITREQUEST& r) {
      g_waits.push_back({r.nMode, r.bButton, r.nDuration});
      // What the pause loop draws meanwhile: the picture is there.
      EXPECT_FALSE(g_pModeStage->m_Pictures.empty());
    });
  }
  void TearDown() override {
    ResetPauseWaits();
    m_world->m_mode.FreePictureSurfaces();
    g_Database.m_Picture = m_saved;
    plat::TakeMessageBoxLog();
    StageDrawTest::TearDown();
  }
  // "ピクチャーの表示" of row at view point (x, y) in dots.
  void Show(int row, int x, int y, int hasId = 0, int id = 0, int scale = 100, int durationKind = 1, int time = 0,
            int wait = 0, int oneFrame = 0) {
    cFlowCmd cmd;
    // The command reads its parameters by position, so this order must be kept. A row of 0 erases
    // instead of showing: the picture with the given ID, or all pictures when hasId is 0.
    cmd.m_Params.assign({row, 3, 0, 0, x, y, 0, scale, durationKind, time, wait, 0, hasId, id, oneFrame});
    CmdShowPicture(m_chara, cmd);
  }
  // Rows of the pictures in list order, with their surfaces' widths checked in step.
  std::vector<int> Rows() {
    std::vector<int> rows;
    EXPECT_EQ(g_PictureSurfaces.size(), m_world->m_mode.m_Pictures.size());
    EXPECT_EQ(g_PictureBmpDefs.size(), m_world->m_mode.m_Pictures.size());
    auto sd = g_PictureSurfaces.begin();
    for (const cPicture& p : m_world->m_mode.m_Pictures) {
      rows.push_back(p.m_nPicture);
      // Guards the walk when the lists differ in length: the size checks above do not stop the
      // test, and reading past the end would be undefined.
      if (sd != g_PictureSurfaces.end()) {
        EXPECT_EQ((sd++)->nWidth, p.m_nPicture == 1 ? 8 : 16);
      }
    }
    return rows;
  }
  stagetest::PlainChara m_chara;
  cSafeVector<cPictureData> m_saved;
};

TEST_F(PictureCmdTest, APictureIsLoadedPlacedAndDrawn) {
  Show(1, 10, 20);
  Show(2, 12, 20, 0, 0, 50);
  ASSERT_EQ(Rows(), (std::vector<int>{1, 2}));
  const cPicture& half = m_world->m_mode.m_Pictures.back();
  EXPECT_EQ(half.m_nWidth, 8);
  EXPECT_EQ(half.m_nHeight, 4);
  EXPECT_DOUBLE_EQ(half.m_dX, 320 + 12);
  EXPECT_EQ(g_PictureBmpDefs.back().bColorKey, 1);
  EXPECT_STREQ(g_PictureBmpDefs.back().szFile, "b.bmp");
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
  DrawPictures(m_world->m_mode, 0, 0);
  // The first picture covers x 10 to 17 and y 20 to 27, the second x 12 to 19 and y 20 to 23. The
  // probes hit the first alone, the overlap, the first again below the second, and the background.
  EXPECT_EQ(Screen(10, 20), 5u);
  EXPECT_EQ(Screen(12, 20), 6u) << "a new picture is drawn over the older one";
  EXPECT_EQ(Screen(12, 24), 5u) << "the half-size picture is 4 dots high";
  EXPECT_EQ(Screen(9, 20), 9u);
}

TEST_F(PictureCmdTest, TimesPastIntSaturate) {
  // The time is in tenths of a second at 6 frames each: 5 gives 30, while 1000000000 would give
  // 6000000000 and INT_MIN a value below int, so both stop at the limit they pass.
  const int cases[][2] = {{1000000000, INT_MAX}, {INT_MIN, INT_MIN}, {5, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    Show(1, 0, 0, 0, 0, 100, 2, c[0]);
    EXPECT_EQ(m_world->m_mode.m_Pictures.back().m_nCountdown, c[1]);
  }
}

TEST_F(PictureCmdTest, PicturesAreErasedAndReplacedByTheirId) {
  Show(1, 0, 0, 1, 7);
  Show(1, 0, 0);
  Show(1, 0, 0, 1, 8);
  Show(2, 0, 0, 1, 7);  // replaces the first in its place
  EXPECT_EQ(Rows(), (std::vector<int>{2, 1, 1}));
  EXPECT_EQ(m_world->m_mode.m_Pictures.front().m_nId, 7);
  Show(0, 0, 0, 1, 9);  // no such ID
  EXPECT_EQ(Rows(), (std::vector<int>{2, 1, 1}));
  Show(0, 0, 0, 1, 7);
  EXPECT_EQ(Rows(), (std::vector<int>{1, 1}));
  Show(0, 0, 0);
  EXPECT_EQ(Rows(), (std::vector<int>{}));
}

TEST_F(PictureCmdTest, WaitingPicturesWaitThenGo) {
  struct Case {
    const char* what;
    int durationKind, time, oneFrame;
    std::vector<Wait> waits;
    size_t left;
  } cases[] = {
      {"a timed picture: 6 frames a tenth", 2, 10, 0, {{3, 0, 60}}, 0},
      {"one frame", 2, 10, 1, {{3, 0, 1}}, 0},
      {"until the advance key: a new press of button 1", 0, 0, 0, {{3, 1, 0}}, 0},
      {"until the stage ends: nothing to wait for", 1, 0, 0, {}, 1},
  };
  for (const Case& c : cases) {
    // Empties the list left by the case before. The waits are cleared after both set-up calls, so
    // g_waits holds the request of the tested call alone.
    Show(0, 0, 0);
    Show(1, 0, 0);  // one that stays
    g_waits.clear();
    Show(2, 0, 0, 0, 0, 100, c.durationKind, c.time, 1, c.oneFrame);
    EXPECT_EQ(g_waits, c.waits) << c.what;
    EXPECT_EQ(Rows().size(), 1 + c.left) << c.what;
    EXPECT_EQ(m_world->m_mode.m_Pictures.front().m_nPicture, 1) << c.what;
  }
}

TEST_F(PictureCmdTest, AFileThatCannotBeLoadedLeavesNothingBehind) {
  testing_support::RecordingMainWindow window;
  Show(1, 0, 0, 1, 7);
  Show(3, 0, 0);
  Show(3, 0, 0, 1, 7);  // the picture it replaces is gone even so
  EXPECT_EQ(Rows(), (std::vector<int>{}));
  EXPECT_EQ(window.CountCloses(), 2);
  const std::vector<plat::MessageBoxRecord> boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].text.find("missing.bmp"), std::string::npos);
  // A failed load must leave no surface or definition either; a leftover entry would shift the
  // pairing, and Rows would report it here.
  Show(1, 0, 0);
  EXPECT_EQ(Rows(), (std::vector<int>{1})) << "later pictures pair with their surfaces";
}

TEST_F(PictureCmdTest, NothingIsShownWhileTheStageQuits) {
  m_world->m_mode.m_bQuit = 1;
  Show(1, 0, 0);
  EXPECT_TRUE(m_world->m_mode.m_Pictures.empty());
}

}  // namespace
