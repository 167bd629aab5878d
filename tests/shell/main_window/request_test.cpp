// The main window's sound and music requests as the game threads send them, and its
// close while a game thread keeps sending.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/bgm/bgm_probe.h"
#include "audio/sound_test_hooks.h"
#include "data/project/database.h"
#include "data/project/system_data.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/thread.h"
#include "platform/snd/snd_support.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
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
    sound_test_hooks::Reset();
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
    g_Database.m_Bgm.assign(3, cBgmData{});
    g_Database.m_Bgm.At(1).m_strFile = "bgm\\a.mid";
    g_Database.m_Bgm.At(2).m_strFile = "bgm\\b.ogg";
    // Menu slot 1 plays row 1 with looping; the others have no music.
    g_SystemData.m_BgmRows.assign({0, 1, 0, 0});
    g_SystemData.m_BgmLoop.assign({1, 1, 1, 1});
    m_old = g_hWndMain;
    g_hWndMain = CreateHubWindow(MainWndProc);
  }
  void TearDown() override {
    if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
    g_hWndMain = m_old;
    sound_test_hooks::Reset();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  std::string Log() { return ReadFileBytes(dir.path() + "/Report_Game.txt"); }
  ScopedTempDir dir;
  HWND m_old = nullptr;
};
}  // namespace

TEST_F(SoundRequestTest, UserSoundsPlayTheirRowSixteenEntriesOn) {
  RequestUserSound(3);
  RequestUserSound(0);  // no sound
  RequestUserSound(3);  // the next buffer of the set
  RequestUserSound(3);  // back to the first
  RequestSound(16);
  EXPECT_EQ(sound_test_hooks::TakeRecord(), (Lines{"play 19 buffer 0", "play 19 buffer 1", "play 19 buffer 0",
                                             "play 16 buffer 0"}));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(g_SoundSets.At(19).strName, "wave\\s19.wav");
  EXPECT_EQ(DS_GetVolume(g_SoundSets.At(19), 1), -700) << "master volume 0 keeps each sound's own volume";
}

TEST_F(SoundRequestTest, ABadSoundIndexIsReportedAndEntryZeroPlays) {
  EXPECT_EQ(RequestSound(40), 0);
  EXPECT_EQ(sound_test_hooks::TakeRecord(), (Lines{"play 0 buffer 0"}));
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
  bgm_probe::Probe probe;
  std::filesystem::create_directory("bgm");
  bgm_probe::WriteSong("bgm/a.mid");
  bgm_probe::WriteSong("bgm/WorldMap.mid");
  RequestBgm(1, 1);
  EXPECT_EQ(musicRow, 1);
  EXPECT_EQ(probe.midi[4], "bgm\\a.mid");
  EXPECT_EQ(g_Bgm.m_nCurrent, 4);
  ASSERT_TRUE(probe.MidiPlays());
  EXPECT_EQ(probe.Midi()->m_bLoop, 1);
  RequestBgm(0, 1);
  EXPECT_EQ(musicRow, 0);
  EXPECT_EQ(probe.midi[4], "");
  EXPECT_FALSE(probe.MidiPlays());
  SendMessage(g_hWndMain, WM_USER + 6, 1, 0);  // menu music slot 1
  EXPECT_EQ(g_Bgm.m_nCurrent, 1);
  RequestBgm(2, 0);
  EXPECT_EQ(probe.ogg[4], "bgm\\b.ogg");
  EXPECT_EQ(g_Bgm.m_SlotKinds.At(4), cBgm::kOgg);
  // A bad row is reported, and row 0's file is used.
  RequestBgm(9, 0);
  EXPECT_EQ(musicRow, 9);
  EXPECT_EQ(g_Bgm.m_SlotKinds.At(4), cBgm::kEither);
  EXPECT_EQ(Log().rfind("err V[9] ( 3 , ", 0), 0u);
  SetMusicValueTargets(nullptr, nullptr);
}

TEST_F(SoundRequestTest, WithoutASoundDeviceTheGameRunsSilently) {
  // Whatever an earlier test left of the music manager: here it was never started.
  g_Bgm.Release();
  sound_test_hooks::Reset();
  sound_test_hooks::SetDeviceAvailable(false);
  EXPECT_FALSE(DS_Init(nullptr, 22050, 8, 1));
  cSafeVector<DSSOUNDDEF> defs(20);
  EXPECT_EQ(DS_CreateSoundSets(g_SoundSets, defs, 0), 1);
  RequestUserSound(3);
  RequestSound(0);
  RequestBgm(1, 1);
  EXPECT_TRUE(sound_test_hooks::TakeRecord().empty());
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
  bgm_probe::Probe probe;
  std::filesystem::create_directory("bgm");
  bgm_probe::WriteSong("bgm/Title.mid");
  // The main loop on a thread of its own (its quit stays with that thread), with a
  // main window of its own.
  DestroyWindow(g_hWndMain);
  MSG last{};
  std::thread main([&last] {
    g_hWndMain = CreateHubWindow(MainWndProc);
    g_Bgm.Play(0, 0, 1, 0, 1);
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
  const Lines record = sound_test_hooks::TakeRecord();
  ASSERT_GE(record.size(), 10u);
  EXPECT_EQ(record.front(), "play 17 buffer 0");
  EXPECT_FALSE(probe.MidiPlays()) << "the close stopped the music";
  EXPECT_EQ(Log(), "") << "the game thread ended by its quit message";
}

TEST(MusicRequest, ASlotOutsideTheTablesDoesNothing) {
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  sound_test_hooks::Reset();
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  bgm_probe::Probe probe;
  // A negative value as a sender may pass it, and values past the stage slot.
  for (WPARAM slot : {static_cast<WPARAM>(-1), static_cast<WPARAM>(-4), WPARAM{5}, WPARAM{1000}}) {
    EXPECT_EQ(0, MainWndProc(nullptr, WM_REQUEST_BGM, slot, 1));
  }
  EXPECT_EQ(g_Bgm.m_nCurrent, -1);
  for (int slot = 0; slot < kBgmSlots; ++slot) EXPECT_EQ(g_Bgm.m_SlotKinds.At(slot), cBgm::kEither) << slot;
  EXPECT_EQ(probe.midi[4], g_BgmMidiFiles[4]);
  EXPECT_TRUE(sound_test_hooks::TakeRecord().empty());
  sound_test_hooks::Reset();
}

namespace {
struct Served {
  LPARAM row;
  int loop;
};
std::vector<Served> g_served;
LRESULT RecordingProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_REQUEST_BGM) g_served.push_back(Served{lParam, *MusicArgTarget()});
  return 0;
}
}  // namespace

TEST(MusicRequest, TwoSendersEachGetTheirOwnLoopValue) {
  g_served.clear();
  int musicArg = 0;
  int musicRow = 0;
  SetMusicValueTargets(&musicArg, &musicRow);
  const HWND old = g_hWndMain;
  // The main loop runs on a thread of its own: this test thread may have ended a
  // message loop of an earlier test already.
  std::atomic<int> running{2};
  std::atomic<bool> ready{false};
  std::thread mainLoop([&] {
    g_hWndMain = CreateHubWindow(RecordingProc);
    ready = true;
    while (running > 0) {
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      plat::WaitForInput(1);
    }
    DestroyWindow(g_hWndMain);
  });
  while (!ready) std::this_thread::yield();
  std::vector<std::thread> senders;
  for (int s = 0; s < 2; ++s) {
    senders.emplace_back([&, s] {
      // Sender 0 asks for even rows with loop 0, sender 1 for odd rows with loop 1.
      for (int i = 0; i < 200; ++i) RequestBgm(2 * i + s, s);
      running--;
    });
  }
  for (auto& t : senders) t.join();
  mainLoop.join();
  ASSERT_EQ(400u, g_served.size());
  for (const Served& s : g_served) EXPECT_EQ(static_cast<int>(s.row % 2), s.loop) << "row " << s.row;
  g_hWndMain = old;
  SetMusicValueTargets(nullptr, nullptr);
}
