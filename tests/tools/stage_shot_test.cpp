// Screenshots of the sample's first stage from the headless runner, on the DirectDraw
// and the Direct3D back end, against a reference the test builds from the stage's own
// block chips: every visible block cell away from the characters and items shows its
// chip of "bmp\Block.bmp" (cell n at column n / 15, row n % 15) wherever the chip is
// not transparent, in the same picture on both back ends.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/project/stage_data.h"
#include "data/records/game_refs.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "platform/gfx/bmp.h"
#include "tools/shot_files.h"
#include "tools/tool_run.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Reference {
  cStageData stage;
  plat::gfx::DibImage blocks, palette;
  bool ok = false;
};

void LoadReference(const std::string& game, Reference& r) {
  EXPECT_TRUE(tool_test::InGameFolder(game, [&] {
    const std::string file = FindNumberedFileStr("data\\stgz\\c01-1.stgz", "stgz");
    r.ok = !file.empty() && r.stage.LoadFile(file.c_str()) && plat::gfx::LoadBmpFile("bmp\\Block.bmp", r.blocks) &&
           plat::gfx::LoadBmpFile("bmp\\plt\\Palette.bmp", r.palette);
  }));
}

// The rows of the status bar's texts and of the caption at the bottom of the screen:
// text is rendered by each back end's own font (GDI without smoothing, the Direct3D
// font with grey edges).
bool InTextLine(int y) { return y < 20 || (y >= 456 && y < 472); }

// Cells (stage blocks) next to a placed character or item may be covered by it.
bool NearObject(const cStageData& s, int bx, int by) {
  auto near = [&](int x, int y) { return std::abs(x - bx) <= 1 && std::abs(y - by) <= 2; };
  for (const cCharaData& c : s.m_Charas)
    if (near(c.m_wX, c.m_wY)) return true;
  for (const cItemData& i : s.m_Items)
    if (near(i.m_wX, i.m_wY)) return true;
  return false;
}

TEST(StageShot, BothBackEndsDrawTheBlocksFromTheStagesChips) {
  const std::string game = tool_test::PristineSample();
  Reference ref;
  LoadReference(game, ref);
  ASSERT_TRUE(ref.ok);
  const std::string base = "/tmp/stage_shot_" + std::to_string(::getpid());
  // Frame 120: the fade is over and the banners show; the camera stands at the stage's
  // top-left corner (320, 320), so stage block (x, y) is at (32 x, 32 y) on the screen.
  std::vector<std::vector<uint32_t>> shots;
  for (const char* backEnd : {"", "--d3d"}) {
    const std::string png = base + (*backEnd ? "_d3d.png" : "_dd.png");
    const auto run = tool_test::RunTool(
        "headless", {game, "--stage", "data\\stgz\\c01-1.stgz", "--frames", "121", "--shot", "120:" + png, "--bpp", "32", *backEnd ? backEnd : "--digest"});
    ASSERT_EQ(run.status, 0) << run.errors;
    shots.push_back(tool_test::ReadShot(png));
    std::remove(png.c_str());
    ASSERT_EQ(shots.back().size(), static_cast<size_t>(kW) * kH) << backEnd;
  }
  const uint32_t keyA = ref.palette.ReadArgb(0, 0) | 0xFF000000u;
  int cells = 0;
  for (const cBlockData& b : ref.stage.m_Blocks) {
    if (b.m_sChip <= 0 || b.m_cGraphic != 0 || b.m_wX >= 20 || b.m_wY >= 15) continue;
    if (!b.m_Conds.empty() || NearObject(ref.stage, b.m_wX, b.m_wY)) continue;
    const int cx = (b.m_sChip / 15) * 32, cy = (b.m_sChip % 15) * 32;
    int compared = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        const uint32_t chip = ref.blocks.ReadArgb(cx + x, cy + y) | 0xFF000000u;
        if (chip == keyA) continue;  // transparent
        if (InTextLine(b.m_wY * 32 + y)) continue;
        const size_t at = static_cast<size_t>(b.m_wY * 32 + y) * kW + b.m_wX * 32 + x;
        ASSERT_EQ(shots[0][at], chip) << "DirectDraw, block (" << b.m_wX << ", " << b.m_wY << ") dot " << x << ", " << y;
        ASSERT_EQ(shots[1][at], chip) << "Direct3D, block (" << b.m_wX << ", " << b.m_wY << ") dot " << x << ", " << y;
        ++compared;
      }
    if (compared > 0) ++cells;
  }
  EXPECT_GT(cells, 10) << "blocks compared";
}

// The hero walking right is drawn from the sheet that shares the picture of the left
// facing one: Direct3D draws the frame in the same dots as DirectDraw, hero included.
// Frame 200: the hero walks on the first ground with the view scrolled; the stage's
// opening message, one line in a window 18 dots high centred 150 dots above the screen's
// centre, still shows and its text is a back end's own font as well.  The message stays
// where it was first shown while the view scrolls under it: its window (194 dots wide)
// still stands at the screen's centre.
TEST(StageShot, TheHeroFacingRightShowsOnBothBackEnds) {
  const std::string game = tool_test::PristineSample();
  const std::string base = "/tmp/stage_shot_hero_" + std::to_string(::getpid());
  const std::string input = base + ".input";
  if (FILE* f = std::fopen(input.c_str(), "w")) {
    std::fputs("0 RIGHT\n", f);
    std::fclose(f);
  }
  std::vector<std::vector<uint32_t>> shots;
  for (const char* backEnd : {"", "--d3d"}) {
    const std::string png = base + (*backEnd ? "_d3d.png" : "_dd.png");
    const auto run = tool_test::RunTool("headless", {game, "--stage", "data\\stgz\\c01-1.stgz", "--frames", "201", "--input", input, "--shot", "200:" + png,
                                                     "--bpp", "32", *backEnd ? backEnd : "--digest"});
    ASSERT_EQ(run.status, 0) << run.errors;
    shots.push_back(tool_test::ReadShot(png));
    std::remove(png.c_str());
    ASSERT_EQ(shots.back().size(), static_cast<size_t>(kW) * kH) << backEnd;
  }
  std::remove(input.c_str());
  auto inOpeningMessage = [](int y) { return y >= 240 - 150 - 9 && y < 240 - 150 + 9; };
  int differ = 0;
  for (size_t i = 0; i < shots[0].size(); ++i) {
    const int y = static_cast<int>(i) / kW;
    differ += !InTextLine(y) && !inOpeningMessage(y) && shots[0][i] != shots[1][i];
  }
  EXPECT_EQ(differ, 0) << "dots that differ between the back ends";
  auto windowDots = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x) n += shots[0][static_cast<size_t>(240 - 150 - 6) * kW + x] == 0xFF102070u;
    return n;
  };
  EXPECT_GT(windowDots(320 - 97, 320 + 97), 100) << "the window at the centre";
  EXPECT_EQ(windowDots(0, 320 - 97) + windowDots(320 + 97, kW), 0) << "window dots beside it";
}

}  // namespace
