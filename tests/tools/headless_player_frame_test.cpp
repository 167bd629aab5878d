// The headless runner and the real player on the sample's castle stage, named on the
// command line: with the sample's System.ini (Direct3D, fonts not cached), with
// DirectDraw (fonts cached) in a window and in full screen at 8, 16 and 32 bits, a frame
// of the stage's first message is the same picture from both, and the message window shows the whole text.  A frame the player shows
// while the guide's word waits is written by its shown number.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gfx/bmp.h"
#include "support/test_support.h"
#include "tools/shot_files.h"
#include "tools/tool_run.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kFrame = 100;  // the start banner has gone, the opening message (3 s) shows
// The player counts the frames it has shown from 1, the headless runner numbers them
// from 0: the player's frame kFrame is the runner's frame kFrame - 1.
constexpr int kHeadlessFrame = kFrame - 1;
const char kStage[] = "data\\stgz\\c03-1.stgz";

// A picture the player wrote, by its path in the game folder: 640 x 480 opaque dots, or
// none when it cannot be read or has another size.
std::vector<uint32_t> BmpShot(const tool_test::SampleCopy& game, const std::string& file) {
  plat::gfx::DibImage shot;
  bool loaded = false;
  EXPECT_TRUE(tool_test::InGameFolder(game.path(), [&] { loaded = plat::gfx::LoadBmpFile(file, shot); }));
  std::vector<uint32_t> frame;
  if (!loaded || shot.width != kW || shot.height != kH) return frame;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) frame.push_back(shot.ReadArgb(x, y) | 0xFF000000u);
  return frame;
}

// The player on the castle's stage file in `game`, without a display and unpaced, with
// `env` (VAR=value words) added; its lock and pictures go to game/shots.  True when it
// ended with status 0.
bool PlayCastle(const tool_test::SampleCopy& game, const std::string& env) {
  const std::string shots = game / "shots";
  const tool_test::Run run = tool_test::RunCommand(
      "mkdir -p " + tool_test::Quote(shots) + " && chmod 700 " + tool_test::Quote(shots) + " && cd " + tool_test::Quote(game.path()) +
      " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_UNPACED=1 PLAYER_LOCK_DIR=" +
      tool_test::Quote(shots) + " PLAYER_SHOT_DIR=" + tool_test::Quote(shots) + " " + env + " timeout -s KILL 300 " +
      tool_test::Quote(tool_test::ToolPath("player")) + " " + tool_test::Quote(kStage) +
      " >/dev/null 2>&1; echo status=$?");
  EXPECT_NE(run.output.find("status=0"), std::string::npos) << run.output;
  return run.output.find("status=0") != std::string::npos;
}

std::vector<uint32_t> PlayerFrame(const tool_test::SampleCopy& game) {
  PlayCastle(game, "PLAYER_SEED=0 PLAYER_FRAMES=" + std::to_string(kFrame + 1) +
                       " PLAYER_SHOT_FRAME=" + std::to_string(kFrame));
  return BmpShot(game, "shots\\shot_" + std::to_string(kFrame) + ".bmp");
}

std::vector<uint32_t> HeadlessFrame(const tool_test::SampleCopy& game, bool d3d) {
  const std::string png = game / "headless.png";
  const tool_test::Run run =
      d3d ? tool_test::RunTool("headless", {game.path(), "--stage", kStage, "--d3d", "--frames",
                                            std::to_string(kFrame), "--shot", std::to_string(kHeadlessFrame) + ":" + png})
          : tool_test::RunTool("headless", {game.path(), "--stage", kStage, "--frames", std::to_string(kFrame),
                                            "--shot", std::to_string(kHeadlessFrame) + ":" + png});
  EXPECT_EQ(run.status, 0) << run.errors;
  return tool_test::ReadShot(png);
}

TEST(HeadlessPlayerFrame, TheCastlesFirstMessageIsTheSameFrameAndWhole) {
  // The drawing keys of System.ini; in DirectDraw's full screen the frame a flip shows is
  // the one the player writes, not the one the flip swapped away.
  const struct {
    const char* name;
    const char* keys;
  } configs[] = {
      {"Direct3D, the sample's System.ini", "Direct3D=1\nWindowMode=1\nBpp=0\n"},
      {"DirectDraw", "Direct3D=0\nWindowMode=1\nBpp=0\n"},
      {"DirectDraw full screen 8", "Direct3D=0\nWindowMode=0\nBpp=8\n"},
      {"DirectDraw full screen 16", "Direct3D=0\nWindowMode=0\nBpp=16\n"},
      {"DirectDraw full screen 32", "Direct3D=0\nWindowMode=0\nBpp=32\n"},
  };
  for (const auto& config : configs) {
    SCOPED_TRACE(config.name);
    const bool d3d = config.keys[9] == '1';
    tool_test::SampleCopy game;
    std::string ini = testing_support::ReadFileBytes(game / "System.ini");
    const std::string sample = "Direct3D=1\nWindowMode=1\nBpp=0\n";
    ASSERT_EQ(ini.rfind(sample, 0), 0u);
    testing_support::WriteFileBytes(game / "System.ini", config.keys + ini.substr(sample.size()));
    const std::vector<uint32_t> player = PlayerFrame(game);
    const std::vector<uint32_t> headless = HeadlessFrame(game, d3d);
    ASSERT_EQ(player.size(), static_cast<size_t>(kW) * kH);
    ASSERT_EQ(headless.size(), player.size());
    int differ = 0;
    for (size_t i = 0; i < player.size(); ++i) differ += player[i] != headless[i];
    EXPECT_EQ(differ, 0) << "dots that differ";

    // The hero's opening message, "ステージ３　ボスのお城" over "ボスのお城にやってきた。": a
    // window of 12 cells + 2 dots by 2 lines + 2 dots, centred 150 dots above the screen's
    // centre, the text 1 dot in; every cell holds light dots of the text (all but the first
    // line's full-width space), none lie right of the window.
    auto light = [&](int x0, int y0, int w, int h) {
      int n = 0;
      for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
          const uint32_t p = headless[static_cast<size_t>(y) * kW + x];
          n += ((p >> 16) & 255) > 160 && ((p >> 8) & 255) > 160 && (p & 255) > 160;
        }
      return n;
    };
    const int left = 320 - (16 * 12 + 2) / 2 + 1, top = 240 - 150 - (16 * 2 + 2) / 2 + 1;
    for (int k = 0; k < 11; ++k) {
      if (k == 5) continue;  // the full-width space
      EXPECT_GT(light(left + 16 * k, top, 16, 16), 3) << "first line, cell " << k;
    }
    EXPECT_EQ(light(left + 16 * 11, top, 16, 16), 0) << "the first line holds 11 cells";
    for (int k = 0; k < 12; ++k) EXPECT_GT(light(left + 16 * k, top + 16, 16, 16), 3) << "second line, cell " << k;
    EXPECT_EQ(light(left + 16 * 12 + 1, top, 24, 32), 0);
  }
}

// The guide's word waits for a button, so no frame of the game loop shows it; the
// frames shown meanwhile are numbered as the digest numbers them and can be written by
// that number: walking right from the start, the hero meets the guide and its window
// (two lines) stands at the screen's centre until button 1 at 200.
TEST(HeadlessPlayerFrame, AFrameShownWhileTheGuideSpeaksIsWrittenByItsShownNumber) {
  tool_test::SampleCopy game;
  testing_support::WriteFileBytes(game / "walk.input", "0 RIGHT\n200 Z\n202 -\n");
  ASSERT_TRUE(PlayCastle(game, "PLAYER_FRAMES=240 PLAYER_INPUT=walk.input PLAYER_DIGEST=1 PLAYER_SHOWN_SHOTS=80,190"));
  const std::string shots = game / "shots";
  const std::string digest = testing_support::ReadFileBytes(shots + "/digest.txt");
  EXPECT_NE(digest.find("frame 190 mode 4 state 2 wait "), std::string::npos) << "the game waits at 190";
  const std::vector<uint32_t> before = BmpShot(game, "shots\\shown_80.bmp");
  const std::vector<uint32_t> during = BmpShot(game, "shots\\shown_190.bmp");
  ASSERT_EQ(before.size(), static_cast<size_t>(kW) * kH);
  ASSERT_EQ(during.size(), before.size());
  int changed = 0;
  for (int y = 240 - 18; y < 240 + 18; ++y)
    for (int x = 200; x < 440; ++x) changed += before[static_cast<size_t>(y) * kW + x] != during[static_cast<size_t>(y) * kW + x];
  EXPECT_GT(changed, 240 * 36 / 2) << "dots of the centre the guide's window covers";
}

}  // namespace
