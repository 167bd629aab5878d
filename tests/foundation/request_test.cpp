/*
 * Runs the sound and music request functions against a hub window whose procedure records what it
 * receives, so both the sent values and the returned results can be compared. The fixture installs
 * that window in g_hWndMain and empties the record before each test. The record is written on the
 * thread that owns the window, even when a worker makes the request, so it needs no lock.
 */
#include "foundation/request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/globals.h"
#include "foundation/thread.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

namespace {
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  int musicArg;  // the loop value as the main window reads it while serving
  bool operator==(const Received&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Received& r) {
  return os << "{" << r.message << ", " << r.wParam << ", " << r.lParam << ", arg " << r.musicArg << "}";
}
std::vector<Received> g_received;

LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return 0;
  // Sampling the loop value during the send shows whether it was stored before the message went
  // out.
  g_received.push_back(Received{message, wParam, lParam, *MusicArgTarget()});
  // The answer identifies the message: wParam 5 gives 105. A result of 0 therefore means that this
  // procedure did not answer.
  return 100 + static_cast<LRESULT>(wParam);
}

class RequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_received.clear();
    // Even with null targets MusicArgTarget gives a writable int; it is zeroed so no earlier value
    // shows up in musicArg.
    SetMusicValueTargets(nullptr, nullptr);
    *MusicArgTarget() = 0;
    m_old = g_hWndMain;
    g_hWndMain = CreateHubWindow(RecordingProc);
  }
  void TearDown() override {
    if (IsWindow(g_hWndMain)) DestroyWindow(g_hWndMain);
    g_hWndMain = m_old;
    // The targets may point at locals of the test that just ended.
    SetMusicValueTargets(nullptr, nullptr);
  }
  HWND m_old = nullptr;
};
}  // namespace

TEST_F(RequestTest, SoundRequestsCarryTheRunTimeTableIndex) {
  EXPECT_EQ(RequestSound(5), 105);
  // User row 3 is sent as index 19, 16 higher, hence 119.
  EXPECT_EQ(RequestUserSound(3), 119);
  EXPECT_EQ(RequestUserSound(0), 0);  // row 0 is no sound: nothing is sent
  EXPECT_EQ(g_received, (std::vector<Received>{{WM_USER + 5, 5, 0, 0}, {WM_USER + 5, 19, 0, 0}}));
}

TEST_F(RequestTest, MusicRequestsStoreTheLoopValueFirst) {
  int progressMusicArg = 7;
  int progressMusicRow = 0;
  SetMusicValueTargets(&progressMusicArg, &progressMusicRow);
  EXPECT_EQ(RequestBgm(0, 1), 104);
  EXPECT_EQ(progressMusicArg, 1);
  EXPECT_EQ(RequestBgm(12, 0), 104);
  // The first argument travels as lParam; the loop value is seen only through the target.
  EXPECT_EQ(g_received, (std::vector<Received>{{WM_USER + 6, 4, 0, 1}, {WM_USER + 6, 4, 12, 0}}));
}

TEST_F(RequestTest, RequestsFromAWorkerAreServedByTheMainLoopInOrder) {
  struct Shared {
    std::atomic<int> done{0};
    std::vector<LRESULT> results;
  } shared;
  cThread worker;
  ASSERT_EQ(1, worker.Start(
                   [](void* arg) -> unsigned {
                     auto* s = static_cast<Shared*>(arg);
                     for (short i = 1; i <= 5; ++i) s->results.push_back(RequestUserSound(i));
                     s->results.push_back(RequestBgm(2, 1));
                     // Set after the last request: once the main loop sees it, no one serves
                     // further sends.
                     s->done = 1;
                     return 0;
                   },
                   &shared));
  // The main loop: it serves the worker's sends while it waits for messages.
  while (!shared.done) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    Sleep(1);
  }
  worker.Wait();
  EXPECT_EQ(shared.results, (std::vector<LRESULT>{117, 118, 119, 120, 121, 104}));
  ASSERT_EQ(g_received.size(), 6u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(g_received[i].wParam, 17 + i);
  EXPECT_EQ(g_received[5], (Received{WM_USER + 6, 4, 2, 1}));
}

TEST_F(RequestTest, ARequestAfterTheWindowIsGoneReturnsAtOnce) {
  HWND gone = g_hWndMain;
  DestroyWindow(gone);
  EXPECT_EQ(RequestSound(1), 0);
  EXPECT_EQ(RequestBgm(1, 1), 0);
  g_hWndMain = nullptr;  // cleared at WM_DESTROY
  EXPECT_EQ(RequestUserSound(2), 0);
  // From another thread as well.
  std::atomic<LRESULT> result{-1};
  // Puts the destroyed handle back, so the thread meets a stale window and not a null one.
  g_hWndMain = gone;
  std::thread t([&] { result = RequestSound(4); });
  t.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(g_received.empty());
}
