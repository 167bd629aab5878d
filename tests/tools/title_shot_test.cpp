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

// Runs the player in game without a stage file; its frame `frame` (by default 60: the
// fade-in from black is over, the cursor on the first entry) is written under dir as
// shot_<frame>.bmp.  The exit status.  input: a scripted input file, or "".
int RunTitle(const tool_test::SampleCopy& game, const std::string& dir, const std::string& input = "",
             int frame = 60) {
  const tool_test::Run run = tool_test::RunCommand(
      "mkdir -p '" + dir + "' && chmod 700 '" + dir + "' && cd '" + game.path() + "' && env " +
      (input.empty() ? std::string() : "PLAYER_INPUT='" + input + "' ") +
      "PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_FRAMES=" + std::to_string(frame + 1) +
      " PLAYER_SHOT_FRAME=" + std::to_string(frame) + " PLAYER_SHOT_DIR='" + dir + "' PLAYER_LOCK_DIR='" + dir +
      "' timeout -s KILL 300 '" + tool_test::ToolPath("player") + "' 2>/dev/null");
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

// Down and button 1 choose the continue entry: the list of the first ten save slots,
// 320 x 160 at (160, 160) in a one-dot frame, covers the title picture, and nothing else
// does.
TEST(TitleShot, ContinueShowsTheSaveSlotList) {
  tool_test::SampleCopy game;
  testing_support::WriteFileBytes(game / "list.input", "0 -\n40 DOWN\n42 -\n44 Z\n46 -\n");
  ASSERT_EQ(RunTitle(game, game / "shots", game / "list.input"), 0);
  const std::vector<uint32_t> shot = Pixels(game / "shots/shot_60.bmp");
  const std::vector<uint32_t> title = Pixels(game / "bmp/Title.bmp");
  ASSERT_EQ(shot.size(), title.size());
  int outside = 0, covered = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t at = static_cast<size_t>(y) * kW + x;
      const bool inList = x >= 159 && x < 481 && y >= 159 && y < 321;  // with the box frame
      (inList ? covered : outside) += shot[at] == title[at] ? 0 : 1;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(covered, 320 * 160 / 2);
}

// In 8-bit full screen (DirectDraw) the options' colour scheme recolours what is shown:
// back on the title after choosing scheme 0 every dot outside the menu is the title
// picture's, after scheme 3 most of them are not.
TEST(TitleShot, EightBitColourSchemesRecolourTheTitle) {
  tool_test::SampleCopy game;
  const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
  const std::string windowed = "Direct3D=1\nWindowMode=1\nBpp=0\n";
  ASSERT_EQ(ini.rfind(windowed, 0), 0u);
  testing_support::WriteFileBytes(game / "System.ini", "Direct3D=0\nWindowMode=0\nBpp=8\n" + ini.substr(windowed.size()));
  const std::vector<uint32_t> title = Pixels(game / "bmp/Title.bmp");
  std::vector<uint32_t> shots[2];
  for (int scheme : {0, 3}) {
    // Five steps down to the options, decide, decide on the scheme row, up `scheme`
    // times, decide, cancel back to the title.
    std::string input = "0 -\n";
    for (int f = 100; f <= 140; f += 10) input += std::to_string(f) + " DOWN\n" + std::to_string(f + 2) + " -\n";
    input += "160 Z\n162 -\n300 Z\n302 -\n";
    for (int k = 0; k < scheme; ++k) input += std::to_string(320 + 20 * k) + " UP\n" + std::to_string(322 + 20 * k) + " -\n";
    input += "380 Z\n382 -\n440 X\n442 -\n";
    const std::string file = game / ("scheme" + std::to_string(scheme) + ".input");
    testing_support::WriteFileBytes(file, input);
    const std::string dir = game / ("shots" + std::to_string(scheme));
    ASSERT_EQ(RunTitle(game, dir, file, 560), 0);
    shots[scheme ? 1 : 0] = Pixels(dir + "/shot_560.bmp");
    ASSERT_EQ(shots[scheme ? 1 : 0].size(), title.size()) << "scheme " << scheme;
  }
  int plain = 0, recoloured = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (InMenu(x, y)) continue;
      const size_t at = static_cast<size_t>(y) * kW + x;
      ++outside;
      plain += shots[0][at] == title[at] ? 0 : 1;
      recoloured += shots[1][at] != shots[0][at] ? 1 : 0;
    }
  EXPECT_EQ(plain, 0) << "dots of scheme 0 that are not the title picture";
  EXPECT_GT(recoloured, outside / 2) << "dots scheme 3 recolours";
}

// Button 1 on the title's first entry: its fade-out (frames 62 to 70, the screen not
// drawn again meanwhile) darkens each shown frame by the same share on both back ends.
TEST(TitleShot, TheTitleFadesOutAlikeOnBothBackEnds) {
  tool_test::SampleCopy game;
  testing_support::WriteFileBytes(game / "start.input", "0 -\n60 Z\n61 -\n");
  const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
  std::vector<double> shares[2];
  for (int d3d : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "Direct3D=" << d3d);
    testing_support::WriteFileBytes(game / "System.ini", "Direct3D=" + std::to_string(d3d) + ini.substr(10));
    const std::string dir = game / ("fade" + std::to_string(d3d));
    const tool_test::Run run = tool_test::RunCommand(
        "mkdir -p '" + dir + "' && chmod 700 '" + dir + "' && cd '" + game.path() + "' && env PLAYER_INPUT='" +
        game / "start.input" + "' PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_UNPACED=1 " +
        "PLAYER_FRAMES=71 PLAYER_SHOWN_SHOTS=60,62,63,64,65,66,67,68,69 PLAYER_SHOT_DIR='" + dir +
        "' PLAYER_LOCK_DIR='" + dir + "' timeout -s KILL 300 '" + tool_test::ToolPath("player") + "' 2>/dev/null");
    ASSERT_EQ(run.status, 0);
    double before = 0;
    for (int frame : {60, 62, 63, 64, 65, 66, 67, 68, 69}) {
      const std::vector<uint32_t> shot = Pixels(dir + "/shown_" + std::to_string(frame) + ".bmp");
      ASSERT_EQ(shot.size(), static_cast<size_t>(kW) * kH) << frame;
      double sum = 0;
      for (uint32_t p : shot) sum += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
      if (frame == 60) before = sum;
      else shares[d3d].push_back(sum / before);
    }
  }
  ASSERT_EQ(shares[0].size(), 8u);
  ASSERT_EQ(shares[1].size(), 8u);
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(shares[1][i], shares[0][i], 0.03) << "step " << i + 1;
  EXPECT_LT(shares[0][7], 0.3) << "the picture has faded";
}

}  // namespace
