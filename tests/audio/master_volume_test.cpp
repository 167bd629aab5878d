// The master volume table of the sound layer.
#include <gtest/gtest.h>

#include "audio/wave_sound.h"

TEST(MasterVolume, MasterVolumeTable) {
  const int expected[] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(MasterVolume(i), expected[i]) << i;
}
