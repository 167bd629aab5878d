// The boot and window-placement records, their files and the checks after loading.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/save/option_data.h"
#include "shell/records/boot_data.h"
#include "shell/records/option_clamp.h"
#include "shell/records/window_data.h"
#include "support/test_support.h"

namespace {
using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// Turns hex text into raw bytes. It reads two digits and steps by three, so exactly one separator
// must stand between pairs; one after the last pair is optional. A pair that does not start with a
// hex digit makes std::stoi throw.
std::string Bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 3) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// The file is five little-endian 32-bit words, 20 bytes in all. The draw mode is the third word
// and the no-ask flag the fourth; changing both between the two saves shows which bytes belong to
// which field.
TEST(ShellRecords, BootFileLayoutRoundTrip) {
  ScopedTempDir dir;
  std::filesystem::create_directory("user_data");
  cBootData boot;
  EXPECT_EQ(boot.m_nDrawMode, 1);
  EXPECT_EQ(boot.m_bNoAsk, 0);
  ASSERT_EQ(boot.SaveFile("user_data\\Boot.dat"), 1);
  EXPECT_EQ(Hex(ReadFileBytes("user_data/Boot.dat")), "03 03 00 00 02 00 00 00 01 00 00 00 00 00 00 00 00 00 00 00");
  boot.m_nDrawMode = 0;
  boot.m_bNoAsk = 1;
  ASSERT_EQ(boot.SaveFile("user_data\\Boot.dat"), 1);
  EXPECT_EQ(Hex(ReadFileBytes("user_data/Boot.dat")), "03 03 00 00 02 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00");
  // A new record starts at 1 and 0, the reverse of what was saved, so the values checked below can
  // only come from the file.
  cBootData again;
  ASSERT_EQ(again.LoadFile("user_data\\Boot.dat"), 1);
  EXPECT_EQ(again.m_nDrawMode, 0);
  EXPECT_EQ(again.m_bNoAsk, 1);
}

// Eight little-endian words, 32 bytes. The third to seventh hold x, y, width, height and the
// maximised flag: 640 is 0x280 and is stored as 80 02 00 00.
TEST(ShellRecords, WindowFileLayoutRoundTrip) {
  ScopedTempDir dir;
  std::filesystem::create_directory("user_data");
  cWindowData window;
  window.Set(192, 144, 640, 480, 0);
  ASSERT_EQ(window.SaveFile("user_data\\Window.dat"), 1);
  const char* expected =
      "03 03 00 00 05 00 00 00 C0 00 00 00 90 00 00 00 80 02 00 00 E0 01 00 00 00 00 00 00 00 00 00 00";
  EXPECT_EQ(Hex(ReadFileBytes("user_data/Window.dat")), expected);
  cWindowData read;
  // The desktop size is passed because loading also settles the position. 640 x 480 at (192, 144)
  // fits 1920 x 1080, so the values come back unchanged.
  ASSERT_EQ(read.Load("user_data\\Window.dat", 1920, 1080), 1);
  EXPECT_EQ(read.m_nX, 192);
  EXPECT_EQ(read.m_nY, 144);
  EXPECT_EQ(read.m_nWidth, 640);
  EXPECT_EQ(read.m_nHeight, 480);
}

TEST(ShellRecords, WindowFileMissingOrShortPlacesNothing) {
  ScopedTempDir dir;
  cWindowData window;
  window.Set(5, 6, 7, 8, 1);
  EXPECT_EQ(window.Load("user_data\\Window.dat", 1920, 1080), 0);
  // Half of the 32-byte file: it ends after x and y. The load must fail as a whole, so the 192
  // present in the file may not replace the 5 already in the record.
  WriteFileBytes("Window.dat", Bytes("03 03 00 00 05 00 00 00 C0 00 00 00 90 00 00 00 "));
  EXPECT_EQ(window.Load("Window.dat", 1920, 1080), 0);
  EXPECT_EQ(window.m_nX, 5);
  EXPECT_EQ(window.m_bMaximized, 1);
}

// Each axis is limited to desktop minus window size, then to no less than 0: 1920 - 640 = 1280 and
// 1080 - 480 = 600. For a window 2000 wide the limit would be -80, and the lower bound wins with
// 0. The INT32 extremes require that the check does not overflow by adding the size to the
// position.
TEST(ShellRecords, WindowPositionIsKeptOnTheDesktop) {
  struct Case {
    int x, y, w, h;
    int desktopW, desktopH;
    int expectX, expectY;
  };
  const Case cases[] = {
      {-50, 10, 640, 480, 1920, 1080, 0, 10},
      {100, -1, 640, 480, 1920, 1080, 100, 0},
      {5000, 5000, 640, 480, 1920, 1080, 1280, 600},
      {1900, 100, 640, 480, 1920, 1080, 1280, 100},
      {300, 300, 2000, 1200, 1920, 1080, 0, 0},
      {INT32_MIN, INT32_MAX, 640, 480, 1920, 1080, 0, 600},
  };
  for (const Case& c : cases) {
    cWindowData window;
    window.Set(c.x, c.y, c.w, c.h, 0);
    window.ClampTo(c.desktopW, c.desktopH);
    EXPECT_EQ(window.m_nX, c.expectX) << c.x;
    EXPECT_EQ(window.m_nY, c.expectY) << c.y;
    // Only the position moves; a window wider than the desktop keeps its size here.
    EXPECT_EQ(window.m_nWidth, c.w);
  }
}

// The accepted ranges are 0 to 23 for the palette scheme, 0 or 1 for BGM, 0 to 10 for the volume
// and 0 to 3 for the ranking mode. Each value is judged alone: in the last row only the volume 99
// becomes 7. The result is 1 as soon as one value was replaced.
TEST(ShellRecords, OptionValuesOutsideTheirRangesTakeDefaults) {
  struct Case {
    int scheme, bgm, volume, mode;
    int expect[4];
    int changed;
  };
  const Case cases[] = {
      {23, 0, 10, 3, {23, 0, 10, 3}, 0},
      {0, 1, 0, 0, {0, 1, 0, 0}, 0},
      {24, 2, 11, 4, {0, 1, 7, 0}, 1},
      {-1, -1, -1, -1, {0, 1, 7, 0}, 1},
      {5, 1, 99, 2, {5, 1, 7, 2}, 1},
  };
  for (const Case& c : cases) {
    cOptionData o;
    o.m_nPaletteScheme = c.scheme;
    o.m_bBgm = c.bgm;
    o.m_nSoundVolume = c.volume;
    o.m_nRankingMode = c.mode;
    o.m_strRankingName = "xyz";
    EXPECT_EQ(ClampOptionData(o), c.changed);
    EXPECT_EQ(o.m_nPaletteScheme, c.expect[0]);
    EXPECT_EQ(o.m_bBgm, c.expect[1]);
    EXPECT_EQ(o.m_nSoundVolume, c.expect[2]);
    EXPECT_EQ(o.m_nRankingMode, c.expect[3]);
    EXPECT_EQ(o.m_strRankingName, "xyz");
  }
}

}  // namespace
