// Screenshots of the sample's title screen from the player started without a stage
// file, on the DirectDraw and the Direct3D back end: outside the menu box every dot is
// the dot of "bmp\Title.bmp" on both; the menu box (seven default captions in the
// 32-dot font, 226 x 226 at (192, 240)) covers it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/project/system_data.h"
#include "platform/gfx/bmp.h"
#include "support/test_support.h"
#include "tools/shot_files.h"
#include "tools/tool_run.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kMenuX = 192, kMenuY = 240, kMenuW = 226, kMenuH = 226;

bool InMenu(int x, int y) { return x >= kMenuX && x < kMenuX + kMenuW && y >= kMenuY && y < kMenuY + kMenuH; }

std::vector<uint32_t> Pixels(const std::string& file) {
  plat::gfx::DibImage image;
  std::vector<uint32_t> out;
  if (!plat::gfx::LoadBmpFile(file, image) || image.width != kW || image.height != kH) return out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) out.push_back(image.ReadArgb(x, y) | 0xFF000000u);
  return out;
}

// Runs the player in game without a stage file; its frame 60 (the fade-in from black is
// over, the cursor on the first entry) is written under dir.  The exit status.
int RunTitle(const tool_test::SampleCopy& game, const std::string& dir) {
  const tool_test::Run run = tool_test::RunCommand(
      "mkdir -p '" + dir + "' && cd '" + game.path() +
      "' && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_FRAMES=61 PLAYER_SHOT_FRAME=60 "
      "PLAYER_SHOT_DIR='" + dir + "' PLAYER_LOCK_DIR='" + dir + "' timeout -s KILL 60 '" +
      tool_test::ToolPath("player") + "' 2>/dev/null");
  return run.status;
}

TEST(TitleShot, BothBackEndsShowTheTitlePictureWithItsMenu) {
  tool_test::SampleCopy game;
  const std::vector<uint32_t> title = Pixels(game / "bmp/Title.bmp");
  ASSERT_EQ(title.size(), static_cast<size_t>(kW) * kH);
  const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
  ASSERT_EQ(ini.rfind("Direct3D=1\n", 0), 0u);
  for (const char* d3d : {"0", "1"}) {
    SCOPED_TRACE(std::string("Direct3D=") + d3d);
    testing_support::WriteFileBytes(game / "System.ini", std::string("Direct3D=") + d3d + ini.substr(10));
    const std::string shots_dir = game / (std::string("shots") + d3d);
    ASSERT_EQ(RunTitle(game, shots_dir), 0);
    const std::vector<uint32_t> shot = Pixels(shots_dir + "/shot_60.bmp");
    ASSERT_EQ(shot.size(), title.size());
    int outside = 0, covered = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const size_t at = static_cast<size_t>(y) * kW + x;
        if (!InMenu(x, y)) {
          outside += shot[at] == title[at] ? 0 : 1;
        } else {
          covered += shot[at] == title[at] ? 0 : 1;
        }
      }
    EXPECT_EQ(outside, 0) << "dots outside the menu that are not the title picture";
    EXPECT_GT(covered, kMenuW * kMenuH / 2) << "the menu box covers the picture";
  }
}

// With the picture menu the rows of "bmp\GameMode.bmp" (256 wide) stand at x 160 + 32,
// one row of 32 dots per entry, and the cursor at x 160 left of them.
TEST(TitleShot, ThePictureMenuShowsTheGameModeRows) {
  tool_test::SampleCopy game;
  ASSERT_TRUE(tool_test::InGameFolder(game.path(), [] {
    cSystemData sys;
    ASSERT_EQ(sys.LoadFile("data\\System.dat"), 1);
    sys.m_bTitleMenuPicture = 1;
    ASSERT_EQ(sys.SaveFile("data\\System.dat"), 1);
  }));
  plat::gfx::DibImage rows;
  ASSERT_TRUE(plat::gfx::LoadBmpFile(game / "bmp/GameMode.bmp", rows));
  ASSERT_EQ(rows.width, 256);
  ASSERT_EQ(RunTitle(game, game / "shots"), 0);
  const std::vector<uint32_t> shot = Pixels(game / "shots/shot_60.bmp");
  ASSERT_EQ(shot.size(), static_cast<size_t>(kW) * kH);
  const uint32_t key = rows.ReadArgb(0, 0) | 0xFF000000u;
  int compared = 0, wrong = 0;
  for (int y = 0; y < rows.height; ++y)
    for (int x = 0; x < rows.width; ++x) {
      const uint32_t dot = rows.ReadArgb(x, y) | 0xFF000000u;
      if (dot == key) continue;  // transparent
      ++compared;
      wrong += shot[static_cast<size_t>(240 + y) * kW + 192 + x] == dot ? 0 : 1;
    }
  EXPECT_GT(compared, 256 * 7 * 16);
  EXPECT_EQ(wrong, 0);
  const uint32_t cursor = shot[static_cast<size_t>(240 + 16) * kW + 160 + 10];
  const std::vector<uint32_t> title = Pixels(game / "bmp/Title.bmp");
  EXPECT_NE(cursor, title[static_cast<size_t>(240 + 16) * kW + 160 + 10]) << "the cursor at (160, 240)";
}

}  // namespace
