// Screenshots of the three sample stages taken by the headless runner at 16 bits, on the
// DirectDraw and the Direct3D back end, against the same frames at 32 bits: the same
// simulation, and every dot of the backgrounds, blocks, characters, items and status
// within what channels of 5 and 6 bits can keep.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/shot_files.h"
#include "tools/tool_run.h"

namespace {

constexpr int kW = 640, kH = 480;

struct Shot {
  std::vector<uint32_t> dots;
  std::string lines;  // the runner's frame lines
};

// Frame 120 of the live stage: the fade is over and the stage's banners show.
Shot Take(const std::string& game, const char* backEnd, const char* bpp) {
  const std::string png = "/tmp/stage_depth_" + std::to_string(::getpid()) + ".png";
  const auto run = tool_test::RunTool("headless", {game, "--stage", "data\\stgz\\c01-1.stgz", "--frames", "121", "--shot", "120:" + png, "--bpp", bpp,
                                                   *backEnd ? backEnd : "--digest"});
  EXPECT_EQ(run.status, 0) << run.errors;
  Shot shot{tool_test::ReadShot(png), run.output};
  std::remove(png.c_str());
  return shot;
}

int ChannelDistance(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// Each stage's opening message, a window of 16-dot cells and lines centred 150 dots
// above the screen's centre: "ステージ１　はじめの草原" (12 cells), "ステージ２　こうもりの洞くつ"
// (14) and the castle's two lines of 12.  With Direct3D the grey edges of its text,
// blended into the message's surface, leave that surface partly transparent there at
// 32 bits (its alpha is blended too), while a 16-bit surface has one alpha bit and stays
// opaque: those dots are left out.
bool InOpeningMessage(const std::string& stage, bool d3d, int x, int y) {
  const int cells = stage == "c02-1" ? 14 : 12, lines = stage == "c03-1" ? 2 : 1;
  const int w = 16 * cells + 2, h = 16 * lines + 2, cy = 240 - 150;
  return d3d && x >= 320 - w / 2 && x < 320 + w / 2 && y >= cy - h / 2 && y < cy + h / 2;
}

TEST(StageDepth, SixteenBitFramesShowWhatThirtyTwoBitFramesShow) {
  // A 5-bit channel read back loses up to 8 of 255, and a colour nudged off the
  // transparent colour one step more.
  constexpr int kTolerance = 17;
  for (const char* stage : {"c01-1", "c02-1", "c03-1"}) {
    tool_test::SampleCopy game;
    // The runner plays the first stage of the world map: the stage to take stands in for it.
    if (std::string(stage) != "c01-1")
      std::filesystem::copy_file(game / ("data/stgz/" + std::string(stage) + ".stgz_000"),
                                 game / "data/stgz/c01-1.stgz_000",
                                 std::filesystem::copy_options::overwrite_existing);
    for (const char* backEnd : {"", "--d3d"}) {
      SCOPED_TRACE(testing::Message() << stage << (*backEnd ? " Direct3D" : " DirectDraw"));
      const Shot full = Take(game.path(), backEnd, "32");
      const Shot high = Take(game.path(), backEnd, "16");
      ASSERT_EQ(full.dots.size(), static_cast<size_t>(kW) * kH);
      ASSERT_EQ(high.dots.size(), full.dots.size());
      EXPECT_EQ(high.lines, full.lines) << "the simulation does not depend on the depth";
      const std::set<uint32_t> colours(full.dots.begin(), full.dots.end());
      EXPECT_GT(colours.size(), 15u) << "the 32-bit frame shows the stage";
      int off = 0, worst = 0;
      for (size_t i = 0; i < full.dots.size(); ++i) {
        if (InOpeningMessage(stage, *backEnd != 0, static_cast<int>(i % kW), static_cast<int>(i / kW))) continue;
        const int d = ChannelDistance(full.dots[i], high.dots[i]);
        worst = std::max(worst, d);
        off += d > kTolerance;
      }
      EXPECT_EQ(off, 0) << "dots off their 32-bit colour; the worst by " << worst;
    }
  }
}

}  // namespace
