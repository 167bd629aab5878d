// The music manager: which player a slot's file goes to, which slot plays, and the
// change-over between the players.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/bgm/bgm.h"
#include "audio/bgm/bgm_probe.h"
#include "audio/bgm/ogg_tone.h"
#include "foundation/log.h"
#include "support/test_support.h"

namespace {
class BgmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
    std::filesystem::create_directory("bgm");
    bgm_probe::WriteSong("bgm/Title.mid");
    bgm_probe::WriteSong("bgm/song.mid");
  }
  testing_support::ScopedTempDir dir;
};
}  // namespace

TEST_F(BgmTest, TheExtensionDecidesTheSlotsPlayer) {
  bgm_probe::Probe probe;
  const struct {
    const char* path;
    bool ok;
    int kind;
    const char* ogg;   // the slot's Ogg name afterwards
    const char* midi;  // and its MIDI name
  } cases[] = {
      {"bgm\\a.MID", true, cBgm::kMidi, "bgm\\Stage.ogg", "bgm\\a.mid"},
      {"bgm\\a.mid", true, cBgm::kMidi, "bgm\\Stage.ogg", "bgm\\a.mid"},
      {"bgm\\b.ogg", true, cBgm::kOgg, "bgm\\b.ogg", "bgm\\Stage.mid"},
      {"bgm\\b.OGG", true, cBgm::kOgg, "bgm\\b.OGG", "bgm\\Stage.mid"},
      {"bgm\\c.Mid", false, cBgm::kEither, "bgm\\c.Mid", "bgm\\c.Mid"},
      {"wave\\d.wav", false, cBgm::kEither, "wave\\d.wav", "wave\\d.wav"},
      {"bgm.v2\\song", false, cBgm::kEither, "bgm.v2\\song", "bgm.v2\\song"},  // a dot in a folder counts
      {"bgm\\none", false, cBgm::kEither, "", ""},
  };
  for (const auto& c : cases) {
    probe.ogg[4] = g_BgmOggFiles[4];
    probe.midi[4] = g_BgmMidiFiles[4];
    EXPECT_EQ(g_Bgm.SetFile(4, c.path), c.ok) << c.path;
    EXPECT_EQ(g_Bgm.m_SlotKinds.At(4), c.kind) << c.path;
    EXPECT_EQ(probe.ogg[4], c.ogg) << c.path;
    EXPECT_EQ(probe.midi[4], c.midi) << c.path;
  }
}

TEST_F(BgmTest, AMidiSlotPlaysOnTheMidiPlayerAndForceRestartsIt) {
  bgm_probe::Probe probe;
  ASSERT_TRUE(g_Bgm.SetFile(4, "bgm\\song.MID"));
  ASSERT_TRUE(g_Bgm.Play(0, 4, 2, 0, 1));
  EXPECT_EQ(g_Bgm.m_nCurrent, 4);
  EXPECT_EQ(g_Bgm.m_PlayingKinds.At(0), cBgm::kMidi);
  ASSERT_TRUE(probe.MidiPlays());
  EXPECT_EQ(probe.Midi()->m_bLoop, 2);  // any non-zero value loops
  cMidiStream* first = probe.Midi();
  EXPECT_TRUE(g_Bgm.Play(0, 4, 1, 0, 0));
  EXPECT_EQ(probe.Midi(), first) << "the slot that plays is not restarted without force";
  EXPECT_TRUE(g_Bgm.Play(0, 4, 1, 0, 1));
  EXPECT_TRUE(probe.MidiPlays());
  g_Bgm.Stop();
  EXPECT_EQ(probe.Midi()->State(), cMidiStream::kStopped);
}

TEST_F(BgmTest, NothingHappensUntilInitAndAfterRelease) {
  const int current = g_Bgm.m_nCurrent;
  EXPECT_TRUE(g_Bgm.SetFile(2, "bgm\\x.wav"));
  EXPECT_TRUE(g_Bgm.Play(0, 2, 1, 0, 1));
  EXPECT_EQ(g_Bgm.m_nCurrent, current);
  {
    bgm_probe::Probe probe;
    ASSERT_TRUE(g_Bgm.SetFile(4, "bgm\\song.mid"));
    ASSERT_TRUE(g_Bgm.Play(0, 4, 1, 0, 1));
  }
  EXPECT_EQ(g_Bgm.m_bInit, 0);
  EXPECT_TRUE(g_Bgm.m_Midi.m_Players.empty()) << "release deletes the MIDI players";
}

TEST_F(BgmTest, AnEitherSlotFallsBackToMidiAndAFileNeitherPlaysStopsAll) {
  if (bgm_probe::OggAcceptsAnything()) GTEST_SKIP() << "the Ogg player is a stand-in that accepts every file";
  bgm_probe::Probe probe;
  // The title slot: "bgm\Title.ogg" is missing, "bgm\Title.mid" plays.
  ASSERT_TRUE(g_Bgm.Play(0, 0, 1, 0, 1));
  EXPECT_EQ(g_Bgm.m_PlayingKinds.At(0), cBgm::kMidi);
  EXPECT_TRUE(probe.MidiPlays());
  // A wave file: the Ogg player refuses it, so does the MIDI player; all music stops.
  EXPECT_FALSE(g_Bgm.SetFile(1, "bgm\\x.wav"));
  EXPECT_FALSE(g_Bgm.Play(0, 1, 1, 0, 1));
  EXPECT_EQ(g_Bgm.m_nCurrent, -1);
  EXPECT_EQ(g_Bgm.m_PlayingKinds.At(0), 0);
  EXPECT_EQ(probe.Midi(), nullptr);
}

TEST_F(BgmTest, OggAndMidiTakeTurnsAndAnEitherSlotMayOnlyPauseTheMidiMusic) {
  testing_support::WriteFileBytes("bgm/Title.ogg", bgm_probe::OggTone(0.3));
  bgm_probe::Probe probe;
  ASSERT_TRUE(g_Bgm.SetFile(4, "bgm\\song.mid"));
  ASSERT_TRUE(g_Bgm.SetFile(1, "bgm\\Title.ogg"));
  const struct {
    int slot, pauseMidi;
    int playing;      // the channel's playing kind afterwards
    int midiState;    // the MIDI player's state afterwards
  } steps[] = {
      {4, 0, cBgm::kMidi, cMidiStream::kPlaying},
      {1, 1, cBgm::kOgg, cMidiStream::kStopped},  // an Ogg slot stops the MIDI music whatever pauseMidi says
      {4, 0, cBgm::kMidi, cMidiStream::kPlaying},
      {0, 1, cBgm::kOgg, cMidiStream::kPaused},   // the title slot (either kind) finds its Ogg file first
      {4, 0, cBgm::kMidi, cMidiStream::kPlaying},
      {0, 0, cBgm::kOgg, cMidiStream::kStopped},
  };
  for (const auto& s : steps) {
    ASSERT_TRUE(g_Bgm.Play(0, s.slot, 1, s.pauseMidi, 1)) << s.slot;
    EXPECT_EQ(g_Bgm.m_nCurrent, s.slot);
    EXPECT_EQ(g_Bgm.m_PlayingKinds.At(0), s.playing) << s.slot;
    ASSERT_NE(probe.Midi(), nullptr);
    EXPECT_EQ(probe.Midi()->State(), s.midiState) << s.slot;
  }
}
