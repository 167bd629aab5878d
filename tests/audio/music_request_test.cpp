// The main window's music requests: the slot is checked, and every request is served
// with the loop value its own sender stored.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "audio/bgm/bgm_probe.h"
#include "audio/main_window_stub.h"
#include "audio/sound_stub.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "support/test_support.h"

TEST(MusicRequest, ASlotOutsideTheTablesDoesNothing) {
  testing_support::ScopedTempDir dir;
  ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  sound_stub::Reset();
  ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
  bgm_probe::Probe probe;
  // A negative value as a sender may pass it, and values past the stage slot.
  for (WPARAM slot : {static_cast<WPARAM>(-1), static_cast<WPARAM>(-4), WPARAM{5}, WPARAM{1000}}) {
    EXPECT_EQ(0, ServeMusicRequest(slot, 1));
  }
  EXPECT_EQ(g_Bgm.m_nCurrent, -1);
  for (int slot = 0; slot < kBgmSlots; ++slot) EXPECT_EQ(g_Bgm.m_SlotKinds.At(slot), cBgm::kEither) << slot;
  EXPECT_EQ(probe.midi[4], g_BgmMidiFiles[4]);
  EXPECT_TRUE(sound_stub::TakeRecord().empty());
  sound_stub::Reset();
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
