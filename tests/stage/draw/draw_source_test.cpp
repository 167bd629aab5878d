// Picture sources: which slot and cell each picture kind draws from, the fallback of
// character poses beyond their sheet, the checked special bitmaps, the set drawn from
// on each back end, and the surfaces the mode chooses at entry.
#include <gtest/gtest.h>

#include "data/project/database.h"
#include "draw/blit/fill.h"
#include "draw/surface/create.h"
#include "foundation/log.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/draw/draw_source.h"
#include "stage/draw/draw_stage_support.h"

namespace {

// Checks how a picture request, made of user, kind, number, pose and facing, is turned into source
// surfaces and a cell, and what is drawn from it. The fixture sets up two character sheets and two
// rows of special bitmaps; the tests then call SetupDrawSource, SelectSurfaces or DrawIcon and
// compare the result. SlotOf turns surface pointers into numbers the tables can state: the slot
// index, 1000 plus the entry for special bitmaps, or -1 for null.
int SlotOf(const DDSURFACEDATA* sd) {
  if (!sd) return -1;
  if (sd >= g_SurfaceTable && sd < g_SurfaceTable + kSurfaceSlots) return static_cast<int>(sd - g_SurfaceTable);
  return 1000 + static_cast<int>(sd - g_CharaSurfaces.data());  // special bitmaps: 1000 + entry
}

// One request and its expected source. The surface columns hold SlotOf numbers, and x, y is the
// cell's top left corner in dots: chip 17 on a sheet of 8 columns is column 1, row 2, so (32, 64).
struct Case {
  const char* what;
  int use, kind, n, pose, facing, extra;
  int first, firstOpp, second, x, y;
};

class DrawSourceTest : public drawtest::StageDrawTest {
 protected:
  void SetUp() override {
    StageDrawTest::SetUp();
    // Every character sheet 8 poses wide; Character1 and Character2 loaded.
    for (int k : {4, 5, 6, 7, 24, 25}) MakeSlot(k, 256, 480);
    // Two special rows of four entries each: left and right of the first set, then left and right
    // of the second. Row numbers count from 1, so row 2 starts at g_CharaRowFirst[1] = 4 and owns
    // entries 4 to 7.
    g_CharaSurfaces.assign(8, DDSURFACEDATA());
    g_CharaRowFirst = {0, 4};
    g_Database.m_BmpCharaExc.assign(3, cBmpCharaExcData());
    g_Database.m_BmpCharaExc[2].m_bGiant = 1;
    g_Database.m_BmpCharaExc[2].m_nGiantSize = 4;
    m_chara.m_nDir = 0;
  }
  void TearDown() override {
    g_CharaSurfaces.clear();
    g_CharaRowFirst.clear();
    g_Database.m_BmpCharaExc.assign(1, cBmpCharaExcData());
    // The flag is global and SelectSurfacesByBackEnd leaves it at 1, so it is cleared here for the
    // tests that follow.
    g_SystemIni.DD_VideoStretch = 0;
    StageDrawTest::TearDown();
  }
  stagetest::PlainChara m_chara;
};

TEST_F(DrawSourceTest, EachKindNamesItsSlotsAndCell) {
  // A sheet 480 dots high holds 15 pictures, so picture 17 is row 2 of the second sheet and
  // picture 45 needs the fourth. For a character, extra is added to the pose: 2 + 1 gives x 96,
  // while 7 + 1 is column 8, past the 256-dot width.
  const Case cases[] = {
      {"block chip 17", 0, 0, 17, 0, 0, 0, 2, 2, 3, 32, 64},
      {"character picture 17 is Character2, row 2", 1, 1, 17, 2, 0, 1, 6, 7, 24, 96, 64},
      {"facing right takes the right slot", 1, 1, 17, 2, 1, 0, 7, 6, 25, 64, 64},
      {"a pose beyond the sheet falls back to Character1 (0, 0)", 1, 1, 17, 7, 0, 1, 4, 4, 22, 0, 0},
      {"a block's character pose 20 and up faces right", 0, 1, 3, 21, 0, 0, 5, 4, 23, 32, 96},
      {"picture 360 lies past the slot table: fallback", 1, 1, 360, 0, 0, 0, 4, 4, 22, 0, 0},
      {"a sheet that is not loaded: fallback", 1, 1, 45, 0, 0, 0, 4, 4, 22, 0, 0},
      {"item 16, frame 1", 2, 2, 16, 0, 0, 1, 40, 40, 41, 96, 32},
      {"item frame of another use is ignored", 0, 2, 16, 0, 0, 1, 40, 40, 41, 64, 32},
      {"shot 31 facing right", 1, 3, 31, 0, 1, 0, 64, 63, 64, 64, 32},
      {"shot of a block", 0, 3, 31, 0, 1, 0, 63, 63, 63, 64, 32},
      {"special row 1, picture 17 facing right", 1, 4, 1, 16, 1, 1, 1001, 1000, 1003, 32, 32},
      {"special row 1 of a block", 0, 4, 1, 17, 1, 0, 1000, 1000, 1002, 32, 32},
      {"special row 2, cells of 4 blocks", 1, 4, 2, 5, 0, 0, 1004, 1005, 1006, 128, 128},
  };
  for (const Case& c : cases) {
    m_chara.m_nDir = c.facing;
    DRAWSOURCE src;
    SetupDrawSource(src, c.use, c.kind, c.n, c.pose, &m_chara, c.extra);
    EXPECT_EQ(SlotOf(src.pFirst), c.first) << c.what;
    EXPECT_EQ(SlotOf(src.pFirstOpposite), c.firstOpp) << c.what;
    EXPECT_EQ(SlotOf(src.pSecond), c.second) << c.what;
    EXPECT_EQ(src.x, c.x) << c.what;
    EXPECT_EQ(src.y, c.y) << c.what;
    EXPECT_EQ(src.nCellSize, c.kind == 4 && c.n == 2 ? 4 : 1) << c.what;
    EXPECT_EQ(src.pDraw, src.pSecond) << c.what;  // DirectDraw without video stretching
  }
}

TEST_F(DrawSourceTest, SpecialRowsOutsideTheListDrawNothingAndAreLoggedOnce) {
  testing_support::RecordingMainWindow window;
  ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
  // Rows 0, 3, -1 and 41 with the list of rows 1 and 2: entries -4, 11, -8 and 163.
  for (int frame = 0; frame < 3; ++frame) {
    for (int n : {0, 3, -1, 41}) {
      DRAWSOURCE src;
      SetupDrawSource(src, 1, 4, n, 0, &m_chara, 0);
      EXPECT_EQ(src.pFirst, nullptr) << n;
      EXPECT_EQ(src.pDraw, nullptr) << n;
      SetupDrawSource(src, 0, 4, n, 0, nullptr, 0);
      EXPECT_EQ(src.pDraw, nullptr) << n;
    }
    DrawIcon(&BackBuffer, 0, 0, 4, 0, 0);  // entry -2
  }
  EXPECT_EQ(window.CountCloses(), 0) << "the game goes on";
  const std::string log = testing_support::ReadFileBytes(m_dir->path() + "/Report_Game.txt");
  // A row starts at entry (n - 1) * 4. A row below the list is logged by its first entry, row 0 as
  // -4, and one above it by its last, row 3 as 8 + 3 = 11. The icon asks for the left entry of the
  // second set, -4 + 2 = -2.
  for (const char* line : {"err V[-4] ( 8 , ", "err V[11] ( 8 , ", "err V[-8] ( 8 , ", "err V[163] ( 8 , ",
                           "err V[-2] ( 8 , "}) {
    const size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << " is logged once";
  }
}

TEST_F(DrawSourceTest, DirectDrawWithVideoStretchingDrawsFromTheFirstSet) {
  g_SystemIni.DD_VideoStretch = 1;
  DRAWSOURCE src;
  SetupDrawSource(src, 1, 1, 17, 0, &m_chara, 0);
  EXPECT_EQ(SlotOf(src.pDraw), 6);
  EXPECT_EQ(SlotOf(src.pDrawOpposite), 7);
  g_SystemIni.DD_VideoStretch = 0;
  SetupDrawSource(src, 1, 1, 17, 0, &m_chara, 0);
  EXPECT_EQ(SlotOf(src.pDraw), 24);
  EXPECT_EQ(SlotOf(src.pDrawOpposite), 25);
}

TEST_F(DrawSourceTest, SelectSurfacesByBackEnd) {
  cModeStage& mode = m_world->m_mode;
  mode.SelectSurfaces();
  EXPECT_EQ(SlotOf(mode.m_pMarkSheet), 44);
  EXPECT_EQ(SlotOf(mode.m_pScratch), 68);
  EXPECT_EQ(SlotOf(mode.m_pScratch2), 68);
  g_SystemIni.DD_VideoStretch = 1;
  mode.SelectSurfaces();
  EXPECT_EQ(SlotOf(mode.m_pMarkSheet), 43);
  EXPECT_EQ(SlotOf(mode.m_pScratch), 67);
  EXPECT_EQ(SlotOf(mode.m_pCharaWorkB), 67);
}

// Icons are 16 x 16 at the given place: an item's cell of the small item picture as it
// is, a character's cell scaled down.
TEST_F(DrawSourceTest, IconsAreSixteenDotsOfTheirCell) {
  // Each cell is filled with its own index, so one dot tells which cell was read: (32, 16) holds 1
  // + 2 + 4 * 1 = 7, and (32, 32) of the character picture holds 20 + 1 + 2 * 1 = 23.
  WriteBmp("mini.bmp", 64, 32, [](int x, int y) { return 1 + x / 16 + 4 * (y / 16); });
  LoadSlot(42, "mini.bmp");
  WriteBmp("chara.bmp", 64, 64, [](int x, int y) { return 20 + x / 32 + 2 * (y / 32); });
  LoadSlot(22, "chara.bmp");
  DDFillRectPal(&BackBuffer, 0, 0, 640, 480, 9);
  DrawIcon(&BackBuffer, 100, 50, 2, 16, 0);  // cell (32, 16)
  EXPECT_EQ(Screen(100, 50), 7u);
  EXPECT_EQ(Screen(115, 65), 7u);
  EXPECT_EQ(Screen(116, 50), 9u);
  DrawIcon(&BackBuffer, 200, 50, 1, 1, 1);  // cell (32, 32) of Character1's second set
  EXPECT_EQ(Screen(200, 50), 23u);
  EXPECT_EQ(Screen(215, 65), 23u);
  EXPECT_EQ(Screen(216, 66), 9u);
}

}  // namespace
