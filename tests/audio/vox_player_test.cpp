// The Ogg music player over its stream objects.
#include <gtest/gtest.h>

#include <filesystem>

#include "audio/vox_player.h"
#include "foundation/globals.h"
#include "platform/snd/snd_support.h"
#include "platform/win/msgbox.h"
#include "platform/text/sjis.h"
#include "platform/win/msgqueue.h"
#include "support/test_support.h"

using namespace snd_support;

namespace {
// Length of the test tone in frames. Tests pull three times this, 6615 frames, so a tone played
// once ends inside the pull and a looping one fills it.
constexpr int kToneFrames = 2205;

class VoxPlayerTest : public testing::Test {
 protected:
  // The tone is made at the mixer's own rate, so its length in the mix can be compared with
  // kToneFrames directly. Message boxes are answered with IDOK and their text is kept in boxes.
  void SetUp() override {
    std::filesystem::create_directory("bgm");
    WriteFile("bgm/Title.ogg", Ogg(static_cast<uint32_t>(MixerRate()), 2, kToneFrames));
    WriteFile("bgm/Title.mid", "MThd");
    plat::SetMessageBoxScript([this](const plat::MessageBoxRecord& box) {
      boxes.push_back(plat::Utf8ToSjis(box.text));
      return IDOK;
    });
  }
  // The box script captures this fixture and must be gone before it is destroyed. Some tests swap
  // the stream factory, so the real one is put back.
  void TearDown() override {
    plat::SetMessageBoxScript(nullptr);
    SetVoxFactoryForTests(RealVoxFactory());
  }
  testing_support::ScopedTempDir dir;
  testing_support::RecordingMainWindow window;
  NoDevice noDevice;
  std::vector<std::string> boxes;
};

// A factory that is present but yields no stream: Init succeeds with it and Create is where the
// failure shows.
plat::snd::cVox* NoVox() { return nullptr; }
}  // namespace

TEST_F(VoxPlayerTest, PlaysOneChannelEndlesslyForLoopOneAndOnceOtherwise) {
  cVoxPlayer player;
  ASSERT_TRUE(player.Init());
  ASSERT_TRUE(player.Create(2));
  // The value 2 shows that looping needs exactly 1, not just a nonzero value.
  for (int loop : {1, 0, 2}) {
    EXPECT_TRUE(player.Play(1, "bgm\\title.ogg", loop));
    EXPECT_EQ(player.m_nPlaying, 1);
    const auto mix = Pull(kToneFrames * 3);
    // The mix holds two samples per frame, so size / 2 is its length in frames.
    if (loop == 1)
      EXPECT_EQ(Length(mix), mix.size() / 2);
    else
      EXPECT_NEAR(static_cast<double>(Length(mix)), kToneFrames, 40) << loop;
  }
  // Starting again restarts from the top on the other channel, the first one stops.
  EXPECT_TRUE(player.Play(1, "bgm\\title.ogg", 1));
  Pull(1000);
  // Channel 1 is still looping here. If it went on, the length below would be 6615 frames instead
  // of about 2205.
  EXPECT_TRUE(player.Play(0, "bgm\\title.ogg", 0));
  EXPECT_NEAR(static_cast<double>(Length(Pull(kToneFrames * 3))), kToneFrames, 40);
  player.Stop();
  EXPECT_EQ(player.m_nPlaying, -1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(VoxPlayerTest, AFileThatDoesNotOpenStopsTheMusicAndAnEmptyPathKeepsIt) {
  cVoxPlayer player;
  ASSERT_TRUE(player.Init());
  ASSERT_TRUE(player.Create(1));
  ASSERT_TRUE(player.Play(0, "bgm\\Title.ogg", 1));
  // Play returns false both here and for a bad file; m_nPlaying tells the two apart, staying 0
  // here and becoming -1 there.
  EXPECT_FALSE(player.Play(0, "", 1));
  EXPECT_EQ(player.m_nPlaying, 0);
  EXPECT_GT(Length(Pull(100)), 0u);
  for (const char* path : {"bgm\\Title.mid", "bgm\\none.ogg"}) {
    // Started anew in each pass, so that the failing call has music to stop.
    ASSERT_TRUE(player.Play(0, "bgm\\Title.ogg", 1));
    EXPECT_FALSE(player.Play(0, path, 1)) << path;
    EXPECT_EQ(player.m_nPlaying, -1);
    EXPECT_EQ(Length(Pull(100)), 0u) << path;
  }
  EXPECT_FALSE(player.Play(3, "bgm\\Title.ogg", 1)) << "no such channel";
}

TEST_F(VoxPlayerTest, ReleaseWhilePlayingIsSafeAndInitCanFollow) {
  cVoxPlayer player;
  ASSERT_TRUE(player.Init());
  ASSERT_TRUE(player.Create(1));
  ASSERT_TRUE(player.Play(0, "bgm\\Title.ogg", 1));
  Pull(100);
  player.Release();
  EXPECT_EQ(Length(Pull(100)), 0u);
  // Release drops the channels too: Play fails until both Init and Create have run again.
  EXPECT_FALSE(player.Play(0, "bgm\\Title.ogg", 1));
  ASSERT_TRUE(player.Init());
  ASSERT_TRUE(player.Create(1));
  EXPECT_TRUE(player.Play(0, "bgm\\Title.ogg", 1));
}

TEST_F(VoxPlayerTest, WithoutTheLibraryInitFailsWithItsBox) {
  SetVoxFactoryForTests(nullptr);
  cVoxPlayer player;
  EXPECT_FALSE(player.Init());
  EXPECT_EQ(boxes, std::vector<std::string>{"oggの初期化に失敗！"});
}

TEST_F(VoxPlayerTest, AStreamObjectThatCannotBeMadeEndsTheGame) {
  SetVoxFactoryForTests(NoVox);
  cVoxPlayer player;
  ASSERT_TRUE(player.Init());
  EXPECT_FALSE(player.Create(1));
  EXPECT_EQ(boxes, std::vector<std::string>{"メモリが不足しています！"});
  // Besides showing the box, the failed Create asks the main window to close, once.
  EXPECT_EQ(window.CountCloses(), 1);
}
