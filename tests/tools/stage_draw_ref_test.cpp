// Whole frames of the sample's first stage from the headless runner on both back ends,
// after the hero has walked right long enough for the view to scroll, checked against
// references built from the game's own pictures: the status window at the top of the
// screen, and the two background layers (sky with scroll factor 0.1 drawn opaque,
// hills with 0.4 drawn transparent over it) at their parallax offsets in empty rows
// of the stage.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>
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
constexpr int kShotFrame = 220;  // the hero walks on the first ground, the view scrolled

struct Pictures {
  cStageData stage;
  plat::gfx::DibImage status, sky, hills, palette;
  bool ok = false;
};

void LoadPictures(const std::string& game, Pictures& p) {
  EXPECT_TRUE(tool_test::InGameFolder(game, [&] {
    const std::string file = FindNumberedFileStr("data\\stgz\\c01-1.stgz", "stgz");
    p.ok = !file.empty() && p.stage.LoadFile(file.c_str()) && p.stage.m_BackLayers.size() == 2 &&
           plat::gfx::LoadBmpFile("bmp\\StatusWindow.bmp", p.status) &&
           plat::gfx::LoadBmpFile(p.stage.m_BackLayers[0].m_strPicture.c_str(), p.sky) &&
           plat::gfx::LoadBmpFile(p.stage.m_BackLayers[1].m_strPicture.c_str(), p.hills) &&
           plat::gfx::LoadBmpFile("bmp\\plt\\Palette.bmp", p.palette);
  }));
}

// The camera of frame k from the runner's line "frame k ... camera X Y".
bool Camera(const std::string& output, int k, double& x, double& y) {
  std::istringstream lines(output);
  const std::string head = "frame " + std::to_string(k) + " ";
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, head.size(), head) != 0) continue;
    const size_t at = line.find(" camera ");
    return at != std::string::npos && std::sscanf(line.c_str() + at, " camera %lf %lf", &x, &y) == 2;
  }
  return false;
}

int Offset(double camera, double factor) {
  return static_cast<int>((static_cast<int>(camera + 0.5) - 320) * factor);
}

int Wrap(int v, int m) { return ((v % m) + m) % m; }

TEST(StageDrawRef, BackgroundsScrollByTheirFactorsUnderTheStatusWindow) {
  const std::string game = tool_test::PristineSample();
  Pictures ref;
  LoadPictures(game, ref);
  ASSERT_TRUE(ref.ok);
  const std::string base = "/tmp/stage_draw_ref_" + std::to_string(::getpid());
  const std::string input = base + ".input";
  if (FILE* f = std::fopen(input.c_str(), "w")) {
    std::fputs("0 RIGHT\n", f);
    std::fclose(f);
  }
  const uint32_t key = ref.palette.ReadArgb(0, 0) | 0xFF000000u;
  for (const char* backEnd : {"", "--d3d"}) {
    const std::string png = base + (*backEnd ? "_d3d.png" : "_dd.png");
    const auto run = tool_test::RunTool("headless", {game, "--stage", "data\\stgz\\c01-1.stgz", "--frames", std::to_string(kShotFrame + 1), "--input", input,
                                                     "--shot", std::to_string(kShotFrame) + ":" + png,
                                                     "--bpp", "32", *backEnd ? backEnd : "--digest"});
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<uint32_t> shot = tool_test::ReadShot(png);
    std::remove(png.c_str());
    ASSERT_EQ(shot.size(), static_cast<size_t>(kW) * kH) << backEnd;
    double cx = 0, cy = 0;
    ASSERT_TRUE(Camera(run.output, kShotFrame, cx, cy)) << run.output.substr(0, 300);
    ASSERT_GT(cx, 380.0) << "the view has scrolled";
    auto at = [&](int x, int y) { return shot[static_cast<size_t>(y) * kW + x]; };

    // The status window's own dots on rows 0 to 2, above the items.
    int compared = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < kW; ++x) {
        const uint32_t s = ref.status.ReadArgb(x, y) | 0xFF000000u;
        if (s == key) continue;
        ASSERT_EQ(at(x, y), s) << backEnd << " status window dot " << x << ", " << y;
        ++compared;
      }
    EXPECT_GT(compared, 100) << backEnd;

    // Stage rows 0, 1 and 10 are empty where the view stands: screen rows 20 to 63 and
    // 320 to 351 (the hills' tops).
    const int skyX = Offset(cx, 0.1), skyY = Offset(cy, 0.1);
    const int hillX = Offset(cx, 0.4), hillY = Offset(cy, 0.2);
    for (int y = 20; y < 352; y = y == 63 ? 320 : y + 1)
      for (int x = 0; x < kW; ++x) {
        uint32_t want = ref.hills.ReadArgb(Wrap(x + hillX, ref.hills.width), Wrap(y + hillY, ref.hills.height)) |
                        0xFF000000u;
        if (want == key)
          want = ref.sky.ReadArgb(Wrap(x + skyX, ref.sky.width), Wrap(y + skyY, ref.sky.height)) | 0xFF000000u;
        ASSERT_EQ(at(x, y), want) << backEnd << " background dot " << x << ", " << y << " camera " << cx;
      }
  }
  std::remove(input.c_str());
}

}  // namespace
