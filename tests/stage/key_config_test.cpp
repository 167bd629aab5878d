// user_data\KeyConfig.dat: the default record's bytes, whole and short files, and
// hostile counts.
#include "stage/input/key_config.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "foundation/log.h"
#include "support/test_support.h"

namespace {
using testing_support::Hex;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

std::string Bytes(const KEYCONFIG& c) { return std::string(reinterpret_cast<const char*>(&c), sizeof c); }

TEST(KeyConfig, DefaultIsTheKeyboardArrowsAndZXCVASDF) {
  KEYCONFIG c;
  std::memset(&c, 0x77, sizeof c);
  DefaultKeyConfig(c);
  const std::string b = Bytes(c);
  EXPECT_EQ(Hex(b.substr(0, 8)), "08 00 00 00 25 00 00 00");
  EXPECT_EQ(Hex(b.substr(32, 8)), "08 00 00 00 5A 00 00 00");
  EXPECT_EQ(Hex(b.substr(96, 12)), "0C 00 00 00 01 00 00 00 00 00 00 00");
  const uint16_t codes[12] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c.Assign[i].wCode, codes[i]) << i;
}

TEST(KeyConfig, AWholeFileIsReadByteForByte) {
  ScopedTempDir dir;
  KEYCONFIG want;
  DefaultKeyConfig(want);
  want.Assign[4] = {0, 0x10, 0};
  want.Assign[0] = {1, 256, 0};
  want.nAssignCount = 9;
  want.nJoyCount = 2;
  want.bUseAssign = 1;
  WriteFileBytes("KeyConfig.dat", Bytes(want));
  KEYCONFIG got{};
  ASSERT_TRUE(ReadKeyConfig("KeyConfig.dat", got));
  EXPECT_EQ(Bytes(got), Bytes(want));
  EXPECT_FALSE(ReadKeyConfig("Missing.dat", got));
  EXPECT_EQ(Bytes(got), Bytes(want));  // untouched
}

TEST(KeyConfig, HostileFilesLoadBounded) {
  ScopedTempDir dir;
  struct Case {
    int32_t entries, joysticks;
    int32_t wantEntries, wantJoysticks;
  };
  // A negative entry count would read no button: it becomes the default 12.
  for (const Case& c : {Case{13, 13, 12, 13}, Case{1000, 1000, 12, 16}, Case{-1, -1, 12, 0},
                        Case{INT32_MIN, INT32_MAX, 12, 16}}) {
    KEYCONFIG file;
    DefaultKeyConfig(file);
    file.nAssignCount = c.entries;
    file.nJoyCount = c.joysticks;
    WriteFileBytes("KeyConfig.dat", Bytes(file));
    KEYCONFIG got{};
    ASSERT_TRUE(ReadKeyConfig("KeyConfig.dat", got));
    EXPECT_EQ(got.nAssignCount, c.wantEntries) << c.entries;
    EXPECT_EQ(got.nJoyCount, c.wantJoysticks) << c.joysticks;
  }
  // A 3-byte file fills three bytes; the rest keeps the zeroed record.
  WriteFileBytes("KeyConfig.dat", std::string("\x08\x01\x02", 3));
  KEYCONFIG got{};
  ASSERT_TRUE(ReadKeyConfig("KeyConfig.dat", got));
  EXPECT_EQ(got.Assign[0].nDevice, 0x020108);
  EXPECT_EQ(Bytes(got).substr(3), std::string(105, '\0'));
  // An empty file reads nothing.
  WriteFileBytes("KeyConfig.dat", "");
  KEYCONFIG zero{};
  ASSERT_TRUE(ReadKeyConfig("KeyConfig.dat", zero));
  EXPECT_EQ(Bytes(zero), std::string(108, '\0'));
}
TEST(KeyConfig, ValuesOutsideTheKeyTableFallBackToTheDefaultsOfThoseKeys) {
  ScopedTempDir dir;
  ASSERT_EQ(OpenLog("Report_Game.txt"), 1);
  KEYCONFIG defaults;
  DefaultKeyConfig(defaults);
  // A damaged file: every byte 0xFF.
  WriteFileBytes("KeyConfig.dat", std::string(108, '\xFF'));
  KEYCONFIG got{};
  ASSERT_TRUE(ReadKeyConfig("KeyConfig.dat", got));
  EXPECT_EQ(Bytes(got).substr(0, 100), Bytes(defaults).substr(0, 100));
  EXPECT_NE(got.bUseAssign, 0);  // the assignments stay switched on, now with keys in them
  EXPECT_EQ(testing_support::ReadFileBytes("Report_Game.txt"),
            "KeyConfig.dat : キー設定の範囲外の値 13 個を既定値に戻しました\r\n");
  // Entries that name a key are kept, one of each kind of fault is replaced.
  KEYCONFIG mixed = defaults;
  mixed.Assign[0] = {8, 0x41, 0};    // the keyboard's A: kept
  mixed.Assign[1] = {3, 0x0004, 0};  // joystick 3, button 3: kept
  mixed.Assign[4] = {8, 0, 0};       // no key code
  mixed.Assign[5] = {8, 300, 0};     // past the virtual-key codes
  mixed.Assign[6] = {-1, 0x10, 0};   // no such device
  mixed.Assign[7] = {2, 0, 0};       // a joystick entry with nothing to test
  mixed.bUseAssign = 1;
  WriteFileBytes("KeyConfig.dat", Bytes(mixed));
  ASSERT_TRUE(ReadKeyConfig("KeyConfig.dat", got));
  EXPECT_EQ(got.Assign[0].wCode, 0x41);
  EXPECT_EQ(got.Assign[1].nDevice, 3);
  for (int i : {4, 5, 6, 7}) EXPECT_EQ(Bytes(got).substr(i * 8, 8), Bytes(defaults).substr(i * 8, 8)) << i;
  OpenLog("Report_Game.txt");
}
}  // namespace
