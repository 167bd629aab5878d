// Option.dat as start-up reads it: values outside their ranges take their defaults at
// once, values inside stay, and a missing file leaves the options as they were.
#include <gtest/gtest.h>

#include "data/save/option_data.h"
#include "shell/records/option_clamp.h"
#include "support/test_support.h"

namespace {

TEST(OptionLoad, ValuesOutsideTheirRangesTakeTheirDefaultsOnLoad) {
  testing_support::ScopedTempDir dir;
  const cOptionData defaults;
  cOptionData bad;
  bad.m_nPaletteScheme = 99;
  bad.m_bBgm = 1;
  bad.m_nSoundVolume = -3;
  bad.m_nRankingMode = 2;
  ASSERT_TRUE(bad.SaveFile("Option.dat"));
  cOptionData read;
  EXPECT_EQ(LoadOptionData(read, "Option.dat"), 1);
  EXPECT_EQ(read.m_nPaletteScheme, defaults.m_nPaletteScheme);
  EXPECT_EQ(read.m_nSoundVolume, defaults.m_nSoundVolume);
  EXPECT_EQ(read.m_bBgm, 1);
  EXPECT_EQ(read.m_nRankingMode, 2);

  cOptionData kept;
  kept.m_nSoundVolume = 3;
  EXPECT_EQ(LoadOptionData(kept, "missing.dat"), 0);
  EXPECT_EQ(kept.m_nSoundVolume, 3);
}

}  // namespace
