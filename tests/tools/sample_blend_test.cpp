// The sample's 8-bit blend tables: one per palette scheme, each pair's entry the steady
// colour nearest the pair's mean, never the transparent colour; an 8-bit DirectDraw start of
// the sample reads its table without a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/gfx/bmp.h"
#include "support/test_support.h"
#include "tools/tool_run.h"

namespace {
namespace fs = std::filesystem;
using tool_test::SampleCopy;

TEST(SampleBlendTables, OneForEverySchemeEachPairTheNearestSteadyColourToItsMean) {
  const std::string root = tool_test::PristineSample();
  for (int n = 0; n < 24; ++n) {
    char name[32];
    std::snprintf(name, sizeof(name), "/bmp/hbt/hbt%02d.dat", n);
    EXPECT_EQ(fs::file_size(root + name), 65536u) << name;
  }
  // Scheme 0 is the palette picture as it stands.
  plat::gfx::DibImage palette;
  const std::string bytes = testing_support::ReadFileBytes(root + "/bmp/plt/Palette.bmp");
  ASSERT_TRUE(plat::gfx::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), palette));
  ASSERT_EQ(palette.colors.size(), 256u);
  const std::string table = testing_support::ReadFileBytes(root + "/bmp/hbt/hbt00.dat");
  ASSERT_EQ(table.size(), 65536u);
  auto at = [&](int d, int s) { return static_cast<uint8_t>(table[static_cast<size_t>(256 * d + s)]); };
  for (int d = 1; d < 256; d += 3) {
    for (int s = 1; s < 256; s += 5) {
      const int e = at(d, s);
      ASSERT_EQ(e, at(s, d)) << d << " " << s;
      if (d == s) {
        EXPECT_EQ(e, d);
        continue;
      }
      EXPECT_NE(e, 0) << "a translucent dot never turns transparent: " << d << " " << s;
      // The nearest entry to the mean among those that hold a steady colour (not the
      // transparent colour, not the cycling box colours 208 to 239).
      const RGBQUAD &a = palette.colors[d], &b = palette.colors[s];
      auto distance = [&](int i) {
        const RGBQUAD& m = palette.colors[i];
        const int dr = m.rgbRed - (a.rgbRed + b.rgbRed) / 2, dg = m.rgbGreen - (a.rgbGreen + b.rgbGreen) / 2,
                  db = m.rgbBlue - (a.rgbBlue + b.rgbBlue) / 2;
        return dr * dr + dg * dg + db * db;
      };
      int best = 1 << 30;
      for (int i = 1; i < 256; ++i)
        if (i < 208 || i > 239) best = std::min(best, distance(i));
      EXPECT_EQ(distance(e), best) << d << " " << s;
      EXPECT_TRUE(e < 208 || e > 239) << d << " " << s;
    }
  }
}

TEST(SampleBlendTables, AnEightBitDirectDrawStartShowsNoBox) {
  SampleCopy game;
  // DirectDraw, full screen, 8 bits; the other settings as the sample has them.
  const std::string ini = testing_support::ReadFileBytes(game / "System.ini");
  std::string changed = "Direct3D=0\nWindowMode=0\nBpp=8\n";
  for (size_t at = 0, end; at < ini.size(); at = end + 1) {
    end = ini.find('\n', at);
    if (end == std::string::npos) end = ini.size();
    const std::string line = ini.substr(at, end - at);
    if (line.rfind("Direct3D=", 0) && line.rfind("WindowMode=", 0) && line.rfind("Bpp=", 0)) changed += line + "\n";
  }
  testing_support::WriteFileBytes(game / "System.ini", changed);
  fs::create_directories(game / ".lock");
  fs::permissions(game / ".lock", fs::perms::owner_all, fs::perm_options::replace);
  const tool_test::Run run = tool_test::RunCommand(
      "cd " + tool_test::Quote(game.path()) +
      " && env PLAYER_HEADLESS=1 SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy PLAYER_FRAMES=30 PLAYER_LOCK_DIR=\"$PWD/.lock\"" +
      " timeout -s KILL 300 " + tool_test::Quote(tool_test::ToolPath("player")) + " 2>&1");
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output.find("[message box]"), std::string::npos) << run.output;
  EXPECT_NE(testing_support::ReadFileBytes(game / "Report_Game.txt").find("Font16 : "), std::string::npos)
      << "the start-up went through to the end";
}

}  // namespace
