// Stage graphics: the three picture groups built from their tables (order, definitions,
// shared links, the trace lines of pictures that cannot be loaded), the shot cell
// sheets, and the darkness overlay of the hero's light.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "data/project/database.h"
#include "draw/surface/create.h"
#include "foundation/log.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/draw/draw_stage_support.h"
#include "stage/mode/mode_hooks.h"

namespace {

using drawtest::StageDrawFlavourTest;
using drawtest::StageDrawTest;

// Binary mode keeps the bytes of the trace unchanged for the comparison. A file that cannot be
// opened reads as an empty string.
std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Counts occurrences, not whole lines, and overlapping ones too, as the search moves on by one
// byte after each match.
int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

class GraphicsTest : public StageDrawFlavourTest {
 protected:
  // The base SetUp has to run first, because WriteBmp needs its folder. The whole database is
  // saved before the tables are replaced, and TearDown puts it back.
  void SetUp() override {
    StageDrawFlavourTest::SetUp();
    m_saved = g_Database;
    // Cells 32 wide with a mark in the first column of each.
    WriteBmp("c1.bmp", 64, 32, [](int x, int) { return x % 32 == 0 ? 9 : 3; });
    // Row 0 of the character and effect tables yields no surfaces, so the rows under test start at
    // 1. The sword table uses its row 0 as well.
    g_Database.m_BmpCharaExc.assign(3, cBmpCharaExcData());
    g_Database.m_BmpCharaExc[1].m_strFile = "c1.bmp";
    // This file is never written, so the row tests a failed load. Its giant size 2 also doubles
    // the mirror cell width to 64.
    g_Database.m_BmpCharaExc[2].m_strFile = "gone.bmp";
    g_Database.m_BmpCharaExc[2].m_bGiant = 1;
    g_Database.m_BmpCharaExc[2].m_nGiantSize = 2;
    g_Database.m_SwordType.assign(1, cSwordTypeData());
    g_Database.m_SwordType[0].m_strFileA = "c1.bmp";
    g_Database.m_Effect.assign(1, cEffectData());
    SetTrace(1, "trace.txt");
    RestartTraceRunForTests();
  }
  void TearDown() override {
    SetTrace(0, nullptr);
    g_Database = m_saved;
    StageDrawFlavourTest::TearDown();
  }
  cDatabase m_saved;
};

// Rows 1 and 2 give four records each. Within a row, odd records are mirrored, the last two have
// nDDMem set, and the first is the one the others link to.
TEST_P(GraphicsTest, GroupsAreBuiltRowByRowWithTheirLinks) {
  cModeStage& mode = m_world->m_mode;
  mode.LoadCharaBitmaps();
  mode.LoadSwordBitmaps();
  mode.LoadEffectBitmaps();
  const int share = lpDTCon ? 1 : 0;

  ASSERT_EQ(g_CharaSurfaces.size(), 8u);
  ASSERT_EQ(g_CharaBmpDefs.size(), 8u);
  const int mirror[8] = {0, 32, 0, 32, 0, 64, 0, 64};
  for (int i = 0; i < 8; ++i) {
    const DDBMPDEF& d = g_CharaBmpDefs[static_cast<size_t>(i)];
    EXPECT_STREQ(d.szFile, i < 4 ? "c1.bmp" : "gone.bmp") << i;
    EXPECT_EQ(d.bColorKey, 1) << i;
    EXPECT_EQ(d.nMirrorW, mirror[i]) << i;
    EXPECT_EQ(d.nDDMem, i % 4 >= 2 ? 1 : 0) << i;
    // The share flag depends on lpDTCon, but the lpShare link below is expected in either case.
    // Record 6 links to 6 / 4 * 4 = 4.
    EXPECT_EQ(d.bShare, i % 4 == 0 ? 0 : share) << i;
    EXPECT_EQ(g_CharaSurfaces[static_cast<size_t>(i)].lpShare, i % 4 == 0 ? nullptr : &g_CharaSurfaces[i / 4 * 4])
        << i;
    // A picture that failed to load keeps its record with width 0, so the positions of later
    // records do not shift.
    EXPECT_EQ(g_CharaSurfaces[static_cast<size_t>(i)].nWidth, i < 4 ? 64 : 0) << i;
  }
  // Only without lpDTCon does the mirror hold turned pixels of its own, and only at 8 bits does Px
  // give a palette index.
  if (!lpDTCon && g_nBpp == 8) {
    // The mirror is turned cell by cell: the mark moves to each cell's last column.
    EXPECT_EQ(Px(&g_CharaSurfaces[1], 31, 0), 9u);
    EXPECT_EQ(Px(&g_CharaSurfaces[1], 63, 0), 9u);
    EXPECT_EQ(Px(&g_CharaSurfaces[1], 0, 0), 3u);
  }

  // One sword row gives file A, file B, then A and B again, so records 2 and 3 link back by two.
  // File B is empty here, hence width 0 in record 1.
  ASSERT_EQ(g_SwordSurfaces.size(), 4u);
  EXPECT_EQ(g_SwordSurfaces[0].nWidth, 64);
  EXPECT_EQ(g_SwordSurfaces[1].nWidth, 0);
  EXPECT_EQ(g_SwordSurfaces[2].lpShare, &g_SwordSurfaces[0]);
  EXPECT_EQ(g_SwordSurfaces[3].lpShare, &g_SwordSurfaces[1]);
  EXPECT_EQ(g_SwordBmpDefs[3].nDDMem, 1);
  EXPECT_STREQ(g_SwordBmpDefs[3].szFile, "");
  EXPECT_TRUE(g_EffectSurfaces.empty()) << "a table with only its row 0";

  const std::string trace = ReadAll("trace.txt");
  EXPECT_EQ(Count(trace, "専用bmp gone.bmp 読み込み失敗！"), 4) << trace;
  // The two spaces enclose the empty file name. Both records of file B report it, and each of the
  // four records of the missing character picture reports its own failure.
  EXPECT_EQ(Count(trace, "ソード  読み込み失敗！"), 2) << trace;
  EXPECT_EQ(Count(trace, "専用bmp c1.bmp"), 0) << trace;
}

// An effect row has two records and no mirrored ones: row 1 takes records 0 and 1, row 2 takes 2
// and 3.
TEST_P(GraphicsTest, EffectRowsTakeTwoSurfaces) {
  g_Database.m_Effect.assign(3, cEffectData());
  g_Database.m_Effect[1].m_strFile = "c1.bmp";
  g_Database.m_Effect[2].m_strFile = "c1.bmp";
  m_world->m_mode.LoadEffectBitmaps();
  ASSERT_EQ(g_EffectSurfaces.size(), 4u);
  EXPECT_EQ(g_EffectSurfaces[3].lpShare, &g_EffectSurfaces[2]);
  EXPECT_EQ(g_EffectBmpDefs[0].bOptional, 1);
  EXPECT_EQ(g_EffectBmpDefs[1].nDDMem, 1);
  EXPECT_EQ(g_EffectSurfaces[2].nWidth, 64);
}

TEST_P(GraphicsTest, RowsThatNameNoFileHoldNoRecordAndLaterRowsAreFound) {
  g_Database.m_BmpCharaExc.assign(4, cBmpCharaExcData());
  g_Database.m_BmpCharaExc[2].m_strFile = "c1.bmp";
  g_Database.m_SwordType.assign(3, cSwordTypeData());
  g_Database.m_SwordType[2].m_strFileB = "c1.bmp";
  g_Database.m_Effect.assign(4, cEffectData());
  g_Database.m_Effect[2].m_strFile = "c1.bmp";
  cModeStage& mode = m_world->m_mode;
  mode.LoadCharaBitmaps();
  mode.LoadSwordBitmaps();
  mode.LoadEffectBitmaps();
  // The first-record lists hold -1 for a row that names no file. Character and effect lists start
  // at table row 1, so row 2 is entry 1, while the sword list starts at row 0 and row 2 is entry
  // 2.
  const struct {
    const char* what;
    const std::vector<DDSURFACEDATA>& sds;
    const std::vector<int32_t>& first;
    std::vector<int32_t> expected;
    size_t records;
  } groups[] = {{"character pictures", g_CharaSurfaces, g_CharaRowFirst, {-1, 0, -1}, 4},
                {"swords", g_SwordSurfaces, g_SwordRowFirst, {-1, -1, 0}, 4},
                {"effects", g_EffectSurfaces, g_EffectRowFirst, {-1, 0, -1}, 2}};
  for (const auto& g : groups) {
    EXPECT_EQ(g.first, g.expected) << g.what;
    EXPECT_EQ(g.sds.size(), g.records) << g.what;
  }
  EXPECT_EQ(g_CharaSurfaces[3].lpShare, &g_CharaSurfaces[0]);
  // Only file B is named, yet the row keeps its four records, so the copy of B is still record 3
  // and links to record 1.
  EXPECT_EQ(g_SwordSurfaces[3].lpShare, &g_SwordSurfaces[1]);
  EXPECT_EQ(g_SwordSurfaces[1].nWidth, 64) << "the row's second picture";
  EXPECT_EQ(g_EffectSurfaces[1].lpShare, &g_EffectSurfaces[0]);
  const std::string trace = ReadAll("trace.txt");
  EXPECT_EQ(Count(trace, "専用bmp  読み込み失敗！"), 0) << trace;
  EXPECT_EQ(Count(trace, "エフェクト  読み込み失敗！"), 0) << trace;
  // A row without any name is skipped silently. A sword row with one name still loads both halves,
  // and the empty A fails in records 0 and 2.
  EXPECT_EQ(Count(trace, "ソード  読み込み失敗！"), 2) << "the named row's empty half; " << trace;
}

INSTANTIATE_TEST_SUITE_P(Flavours, GraphicsTest, ::testing::ValuesIn(drawtest::Flavours()), drawtest::FlavourName);

// Shot cell (e, c) of the 16 x 16 picture grid gets colour 1 + 8c + e, with a mark
// (colour 250) in its first column.
int ShotCell(int x, int y) { return x % 16 == 0 ? 250 : 1 + 8 * (y / 16) + x / 16; }

// The 8 x 30 cells of 16 dots go into cells of 32, which leaves a margin of (32 - 16) / 2 = 8 on
// each side.
TEST_F(StageDrawTest, CellSheetsCentreEachShotCellInThirtyTwoDots) {
  WriteBmp("shot.bmp", 128, 480, ShotCell);
  LoadSlot(20, "shot.bmp");
  LoadSlot(21, "shot.bmp", 16);
  // Filled with 5 beforehand, so a margin that reads 0 shows that BuildCellSheets cleared the
  // sheet. Slots 20 and 21 must be loaded before that call.
  MakeSlot(63, 256, 960, 5);
  MakeSlot(64, 256, 960, 5);
  BuildCellSheets();
  DDSURFACEDATA* sheet = &g_SurfaceTable[63];
  DDSURFACEDATA* mirror = &g_SurfaceTable[64];
  // First, second and last row. The highest cell colour is 1 + 8 * 29 + 7 = 240, so no cell can be
  // mistaken for the mark 250.
  for (int c : {0, 1, 29}) {
    for (int e = 0; e < 8; ++e) {
      const int x = 8 + 32 * e, y = 8 + 32 * c;  // pair e / 2, half e % 2
      const uint32_t colour = static_cast<uint32_t>(1 + 8 * c + e);
      EXPECT_EQ(Px(sheet, x, y), 250u) << c << " " << e;
      EXPECT_EQ(Px(sheet, x + 15, y + 15), colour) << c << " " << e;
      EXPECT_EQ(Px(sheet, x - 1, y), 0u) << c << " " << e;
      EXPECT_EQ(Px(sheet, x + 16, y + 16), 0u) << c << " " << e;
      // In the mirrored sheet the mark sits in the last column of the shot, 15 dots to the right,
      // while the margins stay the same.
      EXPECT_EQ(Px(mirror, x + 15, y), 250u) << c << " " << e;
      EXPECT_EQ(Px(mirror, x, y + 15), colour) << c << " " << e;
    }
  }
  EXPECT_EQ(Px(sheet, 0, 0), 0u);
  EXPECT_EQ(Px(sheet, 255, 959), 0u);
}

// One light of the hero, the expected size of the dark surface and four dots on it: index 0 is a
// hole, 16 is darkness.
struct LightCase {
  int radius, shape;
  int w, h;
  struct Dot {
    int x, y;
    uint32_t colour;
  } dots[4];
};

TEST_F(StageDrawTest, DarknessHasTheHolesOfTheLight) {
  // The surface grows by the radius on every side: 1280 + 2 * 8 = 1296 and 960 + 2 * 8 = 976, with
  // the centre at (648, 488). The hole of shape 3 starts at 648 - 8 = 640 and ends before 656.
  // Shapes 1 and 2 leave a corner of that square dark. Radius 0 gives no hole at the centre.
  const LightCase cases[] = {
      {0, 1, 1280, 960, {{640, 480, 16}, {0, 0, 16}, {1279, 959, 16}, {700, 500, 16}}},
      {8, 3, 1296, 976, {{648, 488, 0}, {640, 480, 0}, {639, 480, 16}, {656, 495, 16}}},
      {8, 4, 1296, 976, {{655, 495, 0}, {640, 495, 0}, {648, 479, 16}, {648, 496, 16}}},
      {8, 1, 1296, 976, {{648, 488, 0}, {644, 486, 0}, {640, 480, 16}, {648, 479, 16}}},
      {8, 2, 1296, 976, {{648, 488, 0}, {652, 490, 0}, {655, 495, 16}, {661, 488, 16}}},
  };
  cHero hero;
  // The global list holds a pointer to a local hero, so it has to be cleared before the test
  // returns.
  g_Heroes.push_back(&hero);
  for (const LightCase& c : cases) {
    hero.m_nSightPx = c.radius;
    hero.m_Data.m_cSightShape = static_cast<uint8_t>(c.shape);
    m_world->m_mode.CreateLightSurfaces(&g_SurfaceTable[65], &g_SurfaceTable[66]);
    DDSURFACEDATA* dark = &g_SurfaceTable[65];
    EXPECT_EQ(dark->nWidth, c.w) << c.radius << " " << c.shape;
    EXPECT_EQ(dark->nHeight, c.h) << c.radius << " " << c.shape;
    for (const auto& d : c.dots) EXPECT_EQ(Px(dark, d.x, d.y), d.colour) << c.shape << " at " << d.x << ", " << d.y;
  }
  g_Heroes.clear();
}

// The surface list, the definitions and the stage's pictures are filled with one entry each and
// must be emptied together.
TEST_F(StageDrawTest, FreeingPicturesTakesTheirSurfaces) {
  cModeStage& mode = m_world->m_mode;
  g_PictureSurfaces.emplace_back();
  g_PictureBmpDefs.emplace_back();
  ASSERT_TRUE(DDCreateSurface(&g_PictureSurfaces.back(), 8, 8, 1, 1, 0, 0, 0));
  mode.m_Pictures.emplace_back();
  mode.FreePictureSurfaces();
  EXPECT_TRUE(g_PictureSurfaces.empty());
  EXPECT_TRUE(g_PictureBmpDefs.empty());
  EXPECT_TRUE(mode.m_Pictures.empty());
}

}  // namespace
