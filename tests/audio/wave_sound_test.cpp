// Wave sound sets over the mixer: round-robin buffers, volumes, the cursor sound and
// the silent game without a device.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "audio/sound_test_hooks.h"
#include "audio/wave_sound.h"
#include "foundation/log.h"
#include "platform/snd/sample_budget.h"
#include "platform/snd/snd_support.h"
#include "support/test_support.h"

using namespace snd_support;

namespace {
constexpr int kFrames = 1000;

// Fixture with an initialized sound system over a temporary wave directory. Tests build
// g_SoundSets through Create, start sounds, then check the pulled mix or the record of plays kept
// by the test hooks.
class WaveSoundTest : public testing::Test {
 protected:
  // The hooks are reset before DS_Init so that no sets or records of an earlier test remain.
  // Besides the good file there are two bad ones: adpcm.wav has format tag 2 instead of PCM's 1,
  // and empty.wav is valid PCM with no samples.
  void SetUp() override {
    sound_test_hooks::Reset();
    std::filesystem::create_directory("wave");
    // Constant 16-bit mono at the mixer's rate: the mix shows its level and length.
    WriteFile("wave/a.wav", Wav16(static_cast<uint32_t>(MixerRate()), 1, std::vector<int16_t>(kFrames, 10000)));
    WriteFile("wave/adpcm.wav", Riff(Chunk("fmt ", FmtBody(2, 1, 22050, 4)) + Chunk("data", "abcd")));
    WriteFile("wave/empty.wav", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) + Chunk("data", "")));
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  }
  void TearDown() override { sound_test_hooks::Reset(); }
  // A table of sets from (file, count, volume) definitions.
  void Create(const std::vector<DSSOUNDDEF>& list, int master) {
    defs.assign(list.begin(), list.end());
    DS_CreateSoundSets(g_SoundSets, defs, master);
  }
  testing_support::ScopedTempDir dir;
  NoDevice noDevice;
  cSafeVector<DSSOUNDDEF> defs;
};
}  // namespace

TEST_F(WaveSoundTest, ASetOfThreeOverlapsAndTheFourthPlayRestartsTheFirst) {
  Create({{"wave\\a.wav", 3, 0}}, 0);
  DSSOUNDSET& set = g_SoundSets.At(0);
  ASSERT_EQ(set.nCount, 3);
  EXPECT_EQ(set.strName, "wave\\a.wav");
  // Each play takes the next buffer of the set, so three plays sound together: 3 * 10000 = 30000,
  // still within 16 bits.
  for (int i = 0; i < 3; ++i) DS_Play(set, 0);  // duplicates start at once
  EXPECT_EQ(Pull(10)[0], 30000);
  // Brings the position to frame 500, the middle of all three buffers.
  Pull(kFrames / 2 - 10);
  DS_Play(set, 0);  // buffer 0 again, from its start
  // Buffer 0 restarts with 1000 frames to go while buffers 1 and 2 have 500 left. Frame 510, at
  // index 1020 of the stereo mix, therefore holds one buffer's 10000. This pull also uses up
  // buffer 0, which is why the next one is silent.
  const auto mix = Pull(kFrames);
  EXPECT_EQ(mix[0], 30000);
  EXPECT_EQ(mix[2 * (kFrames / 2 + 10)], 10000) << "buffers 1 and 2 have ended, buffer 0 plays on";
  EXPECT_EQ(Length(Pull(kFrames)), 0u);
  EXPECT_EQ(sound_test_hooks::TakeRecord(),
            (std::vector<std::string>{"play 0 buffer 0", "play 0 buffer 1", "play 0 buffer 2", "play 0 buffer 0"}));
}

TEST_F(WaveSoundTest, ASetOfOneCutsItselfOff) {
  Create({{"wave\\a.wav", 1, 0}}, 0);
  DS_Play(g_SoundSets.At(0), 0);
  Pull(kFrames / 2);
  // With a single buffer the second play rewinds the one that is sounding. The level stays 10000
  // rather than 20000, and a full 1000 frames follow instead of the 500 that were left.
  DS_Play(g_SoundSets.At(0), 0);
  const auto mix = Pull(2 * kFrames);
  EXPECT_EQ(mix[0], 10000);
  EXPECT_EQ(Length(mix), static_cast<size_t>(kFrames));
}

TEST_F(WaveSoundTest, TheOptionsVolumeStepReachesTheMix) {
  // The expected volume is the set's own plus the step of the option: own -500 at option 4 gives
  // -800, so that step is worth -300. Option 0 reaches the floor of -10000.
  struct {
    int option;
    int own;
    int expected;  // volume of every buffer
  } cases[] = {{10, 0, 0}, {10, -500, -500}, {4, -500, -800}, {1, 0, -3000}, {0, 0, -10000}};
  for (const auto& c : cases) {
    // Creation skips sets that already have buffers, so the table must be cleared before the next
    // case or its volume would not be applied.
    sound_test_hooks::Reset();
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    Create({{"wave\\a.wav", 2, c.own}}, MasterVolume(c.option));
    DSSOUNDSET& set = g_SoundSets.At(0);
    EXPECT_EQ(DS_GetVolume(set, 0), c.expected) << c.option;
    EXPECT_EQ(DS_GetVolume(set, 1), c.expected) << c.option;
    DS_Play(set, 0);
    // Volumes are hundredths of a decibel, hence the division by 2000: -800 scales 10000 by
    // 10^-0.4 to about 3981. The tolerance of 1 covers rounding, and at -10000 the result is 0.1.
    EXPECT_NEAR(Pull(10)[10], 10000 * std::pow(10, c.expected / 2000.0), 1) << c.option;
  }
}

TEST_F(WaveSoundTest, SetVolumeClampsAndAddsWhenRelative) {
  Create({{"wave\\a.wav", 2, 0}}, 0);
  DSSOUNDSET& set = g_SoundSets.At(0);
  // The cases run in order on one set, so relative ones build on earlier results. Buffer 0 goes
  // from -300 by +500 to 200, which is clamped to 0; buffer 1 goes from 0 to -700 and then to
  // -600. An index outside the set returns 0 and changes neither buffer.
  struct {
    int n, volume, relative, result;
  } cases[] = {{0, -12000, 0, -10000}, {0, -300, 0, -300}, {0, 500, 1, 0}, {1, -700, 1, -700}, {1, 100, 1, -600},
               {2, -100, 0, 0},  // no such buffer
               {-1, -100, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(DS_SetVolume(set, c.n, c.volume, c.relative), c.result) << c.n;
  EXPECT_EQ(DS_GetVolume(set, 0), 0);
  EXPECT_EQ(DS_GetVolume(set, 1), -600);
  EXPECT_EQ(DS_GetVolume(set, 2), 0);
}

TEST_F(WaveSoundTest, FilesThatCannotBeReadLeaveTheirSetEmptyAndSilent) {
  SetTrace(1, "EC_Game.txt");
  RestartTraceRunForTests();
  // Five ways to end with an empty set: a format that is not PCM, a missing file, no samples, an
  // empty name and a count of 0. The last entry is good and shows that failures before it don't
  // stop the creation of the rest.
  Create({{"wave\\adpcm.wav", 1, 0}, {"wave\\missing.wav", 1, 0}, {"wave\\empty.wav", 1, 0}, {"", 1, 0},
          {"wave\\a.wav", 0, 0}, {"wave\\a.wav", 1, 0}},
         0);
  // Stops short of set 5, which would sound and spoil the check for silence.
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(g_SoundSets.At(i).Buffers.empty()) << i;
    EXPECT_EQ(g_SoundSets.At(i).nCount, 0) << i;
    DS_Play(g_SoundSets.At(i), 0);
  }
  EXPECT_EQ(Length(Pull(100)), 0u);
  EXPECT_EQ(g_SoundSets.At(5).nCount, 1) << "the game runs on with the other sounds";
  SetTrace(0, "EC_Game.txt");
  const std::string trace = testing_support::ReadFileBytes(dir.path() + "/EC_Game.txt");
  // Four lines for five failures: none is looked for in the case of the empty name. The count of 0
  // is reported as failed memory, although its file is good.
  for (const char* line : {"wave\\adpcm.wav読み込み失敗！", "wave\\missing.wav読み込み失敗！",
                           "wave\\empty.wav生成失敗！", "wave\\a.wavのメモリ確保失敗！"})
    EXPECT_NE(trace.find(line), std::string::npos) << line;
}

TEST_F(WaveSoundTest, CreatingSkipsSetsThatHaveBuffers) {
  Create({{"wave\\a.wav", 2, 0}}, 0);
  DS_Play(g_SoundSets.At(0), 0);
  Create({{"wave\\a.wav", 3, 0}}, 0);
  EXPECT_EQ(g_SoundSets.At(0).nCount, 2);
  // The play before the second Create moved nNext from 0 to 1. Finding it still 1 shows that the
  // set was left alone, not rebuilt with the same count.
  EXPECT_EQ(g_SoundSets.At(0).nNext, 1);
}

TEST_F(WaveSoundTest, TheCursorSoundPlaysOncePerAxisAsked) {
  Create({{"wave\\a.wav", 3, 0}}, 0);
  // Mask bit 1 asks about inputs 1 and 2, mask bit 2 about inputs 4 and 8. Input 1 | 8 with mask 3
  // hits both axes and plays twice; 2 | 4 with mask 1 plays once, because 4 belongs to the axis
  // not asked about.
  struct {
    DWORD input;
    int mask;
    int plays;
  } cases[] = {{1, 1, 1}, {2, 2, 0}, {4, 2, 1}, {8, 1, 0}, {1 | 8, 3, 2}, {16, 3, 0}, {2 | 4, 1, 1}};
  for (const auto& c : cases) {
    // Taking the record also empties it, so the count after the call covers this case alone.
    sound_test_hooks::TakeRecord();
    DS_PlayCursorSound(c.input, c.mask, 0);
    EXPECT_EQ(sound_test_hooks::TakeRecord().size(), static_cast<size_t>(c.plays)) << c.input << " " << c.mask;
  }
  DS_PlayCursorSound(1, 1, 5);  // no such set
  EXPECT_TRUE(sound_test_hooks::TakeRecord().empty());
}

TEST_F(WaveSoundTest, ReleasingAndUnInitWhilePlayingIsSafe) {
  Create({{"wave\\a.wav", 3, 0}, {"wave\\a.wav", 1, 0}}, 0);
  DS_Play(g_SoundSets.At(0), 0);
  DS_Play(g_SoundSets.At(1), 0);
  Pull(10);
  DS_ReleaseSoundSet(g_SoundSets.At(0));
  // Two sets were sounding at 10000 each. Releasing one in the middle of its play leaves exactly
  // the other's level.
  EXPECT_EQ(Pull(10)[0], 10000);
  DS_UnInit();
  EXPECT_EQ(Length(Pull(10)), 0u);
  EXPECT_TRUE(g_SoundSets.At(1).Buffers.empty());
  DS_Play(g_SoundSets.At(1), 0);
  EXPECT_EQ(DS_SetVolume(g_SoundSets.At(1), 0, -100, 0), 0);
}

TEST_F(WaveSoundTest, WithoutADeviceEveryCallDoesNothing) {
  // Undoes the DS_Init of SetUp, so that the failing one below decides the state.
  sound_test_hooks::Reset();
  sound_test_hooks::SetDeviceAvailable(false);
  EXPECT_FALSE(DS_Init(nullptr, 22050, 8, 1));
  Create({{"wave\\a.wav", 2, 0}}, 0);
  ASSERT_EQ(g_SoundSets.size(), 1u);
  EXPECT_EQ(g_SoundSets.At(0).nCount, 0);
  DS_Play(g_SoundSets.At(0), 0);
  DS_PlayCursorSound(15, 3, 0);
  EXPECT_EQ(DS_SetVolume(g_SoundSets.At(0), 0, -100, 0), 0);
  // Creating and loading report success without a device although they make nothing. A caller must
  // test the buffer itself and can't rely on the return value.
  EXPECT_TRUE(DS_CreateSoundSet(g_SoundSets.At(0), "wave\\a.wav", 1, 0));
  std::unique_ptr<plat::snd::cSoundBuffer> buffer;
  EXPECT_TRUE(DS_LoadBuffer(buffer, "wave\\a.wav"));
  EXPECT_FALSE(buffer);
  EXPECT_EQ(Length(Pull(100)), 0u);
  EXPECT_TRUE(sound_test_hooks::TakeRecord().empty());
}

TEST_F(WaveSoundTest, EntriesNamingOneFileShareItsSamplesWithinTheSampleBudget) {
  namespace budget = plat::snd::sample_budget;
  WriteFile("wave/b.wav", Wav16(static_cast<uint32_t>(MixerRate()), 1, std::vector<int16_t>(kFrames, 2000)));
  // Budget is counted in bytes: 1000 mono frames of 16 bits take 2000.
  const int64_t oneFile = int64_t{kFrames} * 2;
  std::vector<DSSOUNDDEF> list(40, DSSOUNDDEF{"wave\\a.wav", 1, 0});
  list[1].nVolume = -500;
  list.push_back({"wave\\b.wav", 2, 0});
  Create(list, 0);
  // The 40 entries on a.wav cost 2000 bytes together, and b.wav costs 2000 once despite its two
  // buffers: 4000 in all.
  EXPECT_EQ(budget::Held(), 2 * oneFile) << "each file decoded once";
  for (int i = 0; i < 40; ++i) ASSERT_EQ(g_SoundSets.At(i).nCount, 1) << i;
  EXPECT_EQ(DS_GetVolume(g_SoundSets.At(1), 0), -500);
  EXPECT_EQ(DS_GetVolume(g_SoundSets.At(2), 0), 0) << "a shared entry keeps its own volume";
  DS_Play(g_SoundSets.At(0), 0);
  DS_Play(g_SoundSets.At(2), 0);
  EXPECT_EQ(Pull(10)[0], 20000) << "entries on one file play side by side";
  sound_test_hooks::Reset();
  EXPECT_EQ(budget::Held(), 0);

  // Past the limit a file is refused as one that cannot be made; the others play on.
  budget::SetLimit(oneFile + oneFile / 2);
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  Create({{"wave\\a.wav", 1, 0}, {"wave\\b.wav", 1, 0}, {"wave\\a.wav", 1, 0}, {"wave\\b.wav", 1, 0}}, 0);
  // The limit is shared state outside the fixture, so it is restored as soon as the sets are made.
  budget::SetLimit(budget::kMaxBytes);
  EXPECT_EQ(budget::Held(), oneFile);
  EXPECT_EQ(g_SoundSets.At(0).nCount, 1);
  EXPECT_EQ(g_SoundSets.At(1).nCount, 0);
  EXPECT_EQ(g_SoundSets.At(2).nCount, 1);
  EXPECT_EQ(g_SoundSets.At(3).nCount, 0);
}
