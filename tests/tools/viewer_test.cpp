// The viewer without a display: it shows the title picture and the stage's block chips
// through the presenter and ends by itself; --shot keeps the last frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "foundation/globals.h"
#include "platform/gfx/bmp.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;

// The arguments are passed to the shell unchanged, so callers quote paths themselves. Error text
// is thrown away; these tests judge by the status and the shot.
std::string ViewerCommand(const std::string& args) {
  return "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + tool_test::ToolPath("viewer") + "' " + args + " 2>/dev/null";
}

plat::gfx::DibImage Picture(const std::string& osPath) {
  plat::gfx::DibImage image;
  FILE* f = std::fopen(osPath.c_str(), "rb");
  std::string bytes;
  if (f) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) bytes.append(buf, n);
    std::fclose(f);
  }
  // ASSERT cannot be used in a function that returns a value, so after a failed decode the caller
  // still gets an image and goes on.
  EXPECT_TRUE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image)) << osPath;
  return image;
}

TEST(Viewer, ShowsTheTitlePicture) {
  tool_test::SampleCopy copy;
  const std::string shot = copy / "title-shot.bmp";
  const tool_test::Run run = tool_test::RunCommand(ViewerCommand("'" + copy.path() + "' --frames 3 --shot '" + shot + "'"));
  ASSERT_EQ(run.status, 0);
  const plat::gfx::DibImage frame = Picture(shot), title = Picture(copy / "bmp/Title.bmp");
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  // Steps of 13 and 17 compare 37 rows by 38 columns, 1406 points spread over the picture, instead
  // of all 307200 pixels.
  for (int y = 0; y < 480; y += 13) {
    for (int x = 0; x < 640; x += 17) ASSERT_EQ(frame.ReadArgb(x, y), title.ReadArgb(x, y)) << x << "," << y;
  }
}

TEST(Viewer, ShowsTheBlockChipsOfAStage) {
  tool_test::SampleCopy copy;
  const std::string shot = copy / "stage-shot.bmp";
  const tool_test::Run run = tool_test::RunCommand(
      ViewerCommand("'" + copy.path() + "' --view stage --stage 'data\\stgz\\c01-1.stgz' --frames 3 --shot '" + shot + "'"));
  ASSERT_EQ(run.status, 0);
  // The placed blocks of the stage, read with the system's records.
  const fs::path old = fs::current_path();
  // The names loaded below are relative to the game folder, so the test enters it for the loading
  // and goes back afterwards.
  fs::current_path(copy.path());
  g_nDataVersion = kDataVersion;
  g_CommonPalette.LoadFile("data\\CommonPalette.cpltz");
  ASSERT_TRUE(g_PlayStage.LoadFile("data\\stgz\\c01-1.stgz_000"));
  fs::current_path(old);
  const plat::gfx::DibImage frame = Picture(shot), chips = Picture(copy / "bmp/Block.bmp"),
                            palette = Picture(copy / "bmp/plt/Palette.bmp");
  // The palette picture's top left pixel gives the colour that marks see-through pixels in the
  // chips.
  const uint32_t transparent = palette.ReadArgb(0, 0);
  int checked = 0, keyed = 0;
  for (const cBlockData& b : g_PlayStage.m_Blocks) {
    // The frame of 640 by 480 holds 20 by 15 blocks of 32 pixels; blocks beyond it would be read
    // outside the picture.
    if (b.m_sChip <= 0 || b.m_wX >= 20 || b.m_wY >= 15) continue;  // on the first screen
    // The chip sheet is numbered down its columns, 15 to a column: chip 17 is column 1, row 2, so
    // its corner is at 32, 64.
    const int sx = (b.m_sChip / 15) * 32, sy = (b.m_sChip % 15) * 32;
    for (int y = 0; y < 32; y += 5) {
      for (int x = 0; x < 32; x += 5) {
        const uint32_t chip = chips.ReadArgb(sx + x, sy + y);
        if (chip == transparent) {  // the stage's background shows through
          // What lies behind the block is not known here, so the test asks only that the key
          // colour itself is not drawn.
          ASSERT_NE(frame.ReadArgb(b.m_wX * 32 + x, b.m_wY * 32 + y), transparent) << b.m_wX << "," << b.m_wY;
          ++keyed;
          continue;
        }
        ASSERT_EQ(frame.ReadArgb(b.m_wX * 32 + x, b.m_wY * 32 + y), chip) << b.m_wX << "," << b.m_wY;
        ++checked;
      }
    }
  }
  // These floors keep the test from passing with almost nothing compared. A block gives 7 by 7
  // samples, so at least three blocks are needed to exceed 100.
  EXPECT_GT(checked, 100);
  EXPECT_GT(keyed, 10);
}

TEST(Viewer, EndsWithAnErrorForAFolderWithoutAGame) {
  const std::string empty = fs::temp_directory_path() / "player-viewer-empty";
  fs::create_directories(empty);
  const tool_test::Run run = tool_test::RunCommand(ViewerCommand("'" + empty + "' --frames 2"));
  // A crash would also be a failure to open the game, so the signal is checked apart from the
  // status.
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 1);
  fs::remove_all(empty);
}

}  // namespace
