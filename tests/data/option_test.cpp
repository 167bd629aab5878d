// The options record user_data\Option.dat.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/save/option_data.h"
#include "support/test_support.h"

using testing_support::Hex;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;

TEST(OptionData, DefaultFileBytes) {
  ScopedTempDir dir;
  std::filesystem::create_directory("user_data");
  cOptionData o;
  ASSERT_EQ(o.SaveFile("user_data\\Option.dat"), 1);
  // Little-endian words: 0x0303 is version 771, then a count of 4 integers (0, 1, 7, 0), a count
  // of 1 string, and its length 4, which includes the zero after "aaa".
  EXPECT_EQ(Hex(ReadFileBytes("user_data/Option.dat")),
            "03 03 00 00 04 00 00 00 00 00 00 00 01 00 00 00 07 00 00 00 00 00 00 00 01 00 00 00 04 00 00 00 61 61 61 00");
  // The temporary file must be gone once the save has succeeded.
  EXPECT_FALSE(std::filesystem::exists("user_data/Option.dat.tmp"));
}

TEST(OptionData, MissingFileKeepsDefaultsAndFileRoundTrips) {
  ScopedTempDir dir;
  cOptionData o;
  // With no file the load reports 0 and the constructor's defaults stay in place.
  EXPECT_EQ(o.LoadFile("user_data\\Option.dat"), 0);
  EXPECT_EQ(o.m_nPaletteScheme, 0);
  EXPECT_EQ(o.m_bBgm, 1);
  EXPECT_EQ(o.m_nSoundVolume, 7);
  EXPECT_EQ(o.m_nRankingMode, 0);
  EXPECT_EQ(o.m_strRankingName, "aaa");

  // Values outside the ranges (a hand-edited file) are kept as stored, and clamped
  // only where they index a table.
  o.m_nPaletteScheme = 12;
  o.m_bBgm = 0;
  o.m_nSoundVolume = 15;
  o.m_nRankingMode = -2;
  o.m_strRankingName = "ＡＢＣ";
  ASSERT_EQ(o.SaveFile("Option.dat"), 1);
  cOptionData back;
  ASSERT_EQ(back.LoadFile("Option.dat"), 1);
  EXPECT_EQ(back.m_nPaletteScheme, 12);
  EXPECT_EQ(back.m_bBgm, 0);
  EXPECT_EQ(back.m_nSoundVolume, 15);
  EXPECT_EQ(back.m_nRankingMode, -2);
  EXPECT_EQ(back.m_strRankingName, "ＡＢＣ");
  // The index helpers clamp their result, not the member: volume 15 gives 10 and mode -2 gives 0,
  // while the members still hold 15 and -2.
  EXPECT_EQ(back.VolumeIndex(), 10);
  EXPECT_EQ(back.RankingModeIndex(), 0);
  back.m_nSoundVolume = -1;
  back.m_nRankingMode = 9;
  EXPECT_EQ(back.VolumeIndex(), 0);
  EXPECT_EQ(back.RankingModeIndex(), 3);
}

TEST(OptionData, StepsWrapAround) {
  struct Case {
    int row, start, delta, want;
  };
  // Volume runs 0 to 10, scheme 0 to 23, ranking mode 0 to 3 and music 0 to 1; a step past either
  // end lands on the other, so volume 10 plus 1 is 0.
  for (const Case& c : {Case{cOptionData::kRowVolume, 10, 1, 0}, Case{cOptionData::kRowVolume, 0, -1, 10},
                        Case{cOptionData::kRowVolume, 7, 1, 8}, Case{cOptionData::kRowScheme, 0, -1, 23},
                        Case{cOptionData::kRowScheme, 23, 1, 0}, Case{cOptionData::kRowRankingMode, 3, 1, 0},
                        Case{cOptionData::kRowRankingMode, 0, -1, 3}, Case{cOptionData::kRowBgm, 1, 1, 0},
                        Case{cOptionData::kRowBgm, 0, -1, 1}}) {
    cOptionData o;
    int* member = c.row == cOptionData::kRowVolume   ? &o.m_nSoundVolume
                  : c.row == cOptionData::kRowScheme ? &o.m_nPaletteScheme
                  : c.row == cOptionData::kRowBgm    ? &o.m_bBgm
                                                     : &o.m_nRankingMode;
    *member = c.start;
    o.StepRow(c.row, c.delta);
    EXPECT_EQ(*member, c.want) << c.row << " " << c.start << " " << c.delta;
  }
  cOptionData o;
  // These two rows have no number to step, so the name must stay as it was.
  o.StepRow(cOptionData::kRowRankingName, 1);
  o.StepRow(cOptionData::kRowBack, 1);
  EXPECT_EQ(o.m_strRankingName, "aaa");
}
