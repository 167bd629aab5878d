// The sound font's load and the program's end: a load given up leaves no sound font, and
// a program that ends while the load runs ends in order, however far the load has come.
// Each case runs in a fresh process of its own (the synthesiser is one per process).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/snd/midi/gm_synth.h"

namespace {
class GmSynthExit : public testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child processes start with the synthesiser untouched.
    if (!testing::internal::InDeathTestChild() && !plat::snd::WaitGmSynthLoaded())
      GTEST_SKIP() << "no General MIDI sound font installed";
  }
};
}  // namespace

TEST_F(GmSynthExit, ALoadGivenUpBeforeItsStartLeavesNoSoundFont) {
  EXPECT_EXIT(
      {
        plat::snd::CancelGmSynthLoad();
        plat::snd::PreloadGmSynth();
        const bool loaded = plat::snd::WaitGmSynthLoaded();
        std::fprintf(stderr, "%s [%s]\n", loaded ? "loaded" : "none", plat::snd::GmSynthFontPath().c_str());
        std::exit(0);
      },
      testing::ExitedWithCode(0), "none \\[\\]");
}

TEST_F(GmSynthExit, TheProgramEndsInOrderWhileTheSoundFontLoads) {
  // Ends at once, mid-load, or (on a slow machine) before the loader ran at all.
  EXPECT_EXIT(
      {
        plat::snd::PreloadGmSynth();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}
