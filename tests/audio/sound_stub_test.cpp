// The sound stand-in and the main window's request end point.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/main_window_stub.h"
#include "audio/sound_stub.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/thread.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/snd/snd_support.h"
#include "platform/win/window.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using Lines = std::vector<std::string>;

namespace {
// The main window with a sound table of 17 system sounds and 3 rows of the sound
// table (entries 17 to 19), and a music table of 3 rows.
class SoundRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
    sound_stub::Reset();
    ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    std::filesystem::create_directory("wave");
    cSafeVector<DSSOUNDDEF> defs(20);
    for (int i = 0; i < 20; ++i) {
      FormatString(defs[i].strFile, "wave\\s%d.wav", i);
      snd_support::WriteFile("wave/s" + std::to_string(i) + ".wav",
                             snd_support::Wav16(22050, 1, std::vector<int16_t>(64, static_cast<int16_t>(100 * i))));
      defs[i].nCount = 2;
      defs[i].nVolume = i == 19 ? -700 : 0;
    }
    DS_CreateSoundSets(g_SoundSets, defs, MasterVolume(10));
    g_MusicFiles.assign({"", "bgm\\a.mid", "bgm\\b.ogg"});
    m_old = g_hWndMain;
    g_hWndMain = CreateHubWindow(MainWindowProc);
  }
  void TearDown() override {
    if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
    g_hWndMain = m_old;
    sound_stub::Reset();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  std::string Log() { return ReadFileBytes(dir.path() + "/Report_Game.txt"); }
  ScopedTempDir dir;
  HWND m_old = nullptr;
};
}  // namespace

TEST(SoundStub, MasterVolumeTable) {
  const int expected[] = {-10000, -3000, -2000, -1300, -800, -500, -300, -150, -80, -30, 0};
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(MasterVolume(i), expected[i]) << i;
}

TEST_F(SoundRequestTest, UserSoundsPlayTheirRowSixteenEntriesOn) {
  RequestUserSound(3);
  RequestUserSound(0);  // no sound
  RequestUserSound(3);  // the next buffer of the set
  RequestUserSound(3);  // back to the first
  RequestSound(16);
  EXPECT_EQ(sound_stub::TakeRecord(), (Lines{"play 19 buffer 0", "play 19 buffer 1", "play 19 buffer 0",
                                             "play 16 buffer 0"}));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(g_SoundSets.At(19).strName, "wave\\s19.wav");
  EXPECT_EQ(DS_GetVolume(g_SoundSets.At(19), 1), -700) << "master volume 0 keeps each sound's own volume";
}

TEST_F(SoundRequestTest, ABadSoundIndexIsReportedAndEntryZeroPlays) {
  EXPECT_EQ(RequestSound(40), 0);
  EXPECT_EQ(sound_stub::TakeRecord(), (Lines{"play 0 buffer 0"}));
  std::string expected;
  FormatString(expected, "err V[40] ( 20 , %d )\r\n", static_cast<int>(sizeof(DSSOUNDSET)));
  EXPECT_EQ(Log(), expected);
  int closes = 0;
  MSG m;
  while (PeekMessage(&m, g_hWndMain, 0, 0, PM_REMOVE)) closes += m.message == WM_CLOSE ? 1 : 0;
  EXPECT_EQ(closes, 1);
}

TEST_F(SoundRequestTest, MusicRequestsSetTheStageSlotThenPlayOrStop) {
  int musicArg = 0;
  int musicRow = -1;
  SetMusicValueTargets(&musicArg, &musicRow);
  RequestBgm(2, 1);
  EXPECT_EQ(musicRow, 2);
  RequestBgm(0, 1);
  EXPECT_EQ(musicRow, 0);
  SendMessage(g_hWndMain, WM_USER + 6, 1, 0);  // menu music slot 1
  EXPECT_EQ(sound_stub::TakeRecord(), (Lines{"music file 4 bgm\\b.ogg", "music play 4 loop 1", "music file 4 ",
                                             "music stop", "music play 1 loop 1"}));
  // A bad row is reported, row 0's file is used, and the stage slot still plays.
  RequestBgm(9, 0);
  EXPECT_EQ(musicRow, 9);
  EXPECT_EQ(sound_stub::TakeRecord(), (Lines{"music file 4 ", "music play 4 loop 0"}));
  EXPECT_EQ(Log().rfind("err V[9] ( 3 , ", 0), 0u);
  SetMusicValueTargets(nullptr, nullptr);
}

TEST_F(SoundRequestTest, WithoutASoundDeviceTheGameRunsSilently) {
  sound_stub::Reset();
  sound_stub::SetDeviceAvailable(false);
  EXPECT_FALSE(DS_Init(nullptr, 22050, 8, 1));
  cSafeVector<DSSOUNDDEF> defs(20);
  EXPECT_EQ(DS_CreateSoundSets(g_SoundSets, defs, 0), 1);
  RequestUserSound(3);
  RequestSound(0);
  RequestBgm(1, 1);
  g_Bgm.Play(0, 1);
  EXPECT_TRUE(sound_stub::TakeRecord().empty());
  EXPECT_EQ(Log(), "") << "the failure is a trace line";
}

namespace {
// A game loop that asks for a sound every pass, as the game thread does.
std::atomic<int> g_sent{0};
unsigned GameLoopProc(void*) {
  for (;;) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT) return 1;
    RequestUserSound(1);
    g_sent++;
  }
}
}  // namespace

TEST_F(SoundRequestTest, CloseStopsTheGameThreadAndEndsTheMessageLoop) {
  g_sent = 0;
  // The main loop on a thread of its own (its quit stays with that thread), with a
  // main window of its own.
  DestroyWindow(g_hWndMain);
  MSG last{};
  std::thread main([&last] {
    g_hWndMain = CreateHubWindow(MainWindowProc);
    ASSERT_EQ(1, thGame.Start(GameLoopProc, nullptr));
    // The player's main loop: take a message without waiting, then sleep 1 ms.
    bool closed = false;
    for (;;) {
      MSG m;
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
          last = m;
          break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
      }
      if (!closed && g_sent >= 10) {
        PostMessage(g_hWndMain, WM_CLOSE, 0, 0);
        closed = true;
      }
      Sleep(1);
    }
  });
  main.join();
  EXPECT_EQ(last.message, WM_QUIT);
  EXPECT_EQ(thGame.m_hThread, nullptr);
  EXPECT_EQ(g_hWndMain, nullptr);
  const Lines record = sound_stub::TakeRecord();
  ASSERT_GE(record.size(), 11u);
  EXPECT_EQ(record.front(), "play 17 buffer 0");
  EXPECT_EQ(record.back(), "music stop");
  EXPECT_EQ(Log(), "") << "the game thread ended by its quit message";
}
