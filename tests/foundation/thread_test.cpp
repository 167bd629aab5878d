#include "foundation/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "foundation/log.h"
#include "foundation/random.h"
#include "platform/fs/path.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "support/test_support.h"

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;

namespace {
// Polls cond every millisecond for up to two minutes (a bound against hangs, far above
// what a slow or busy machine takes, not a timing).
bool WaitUntil(const std::function<bool()>& cond) {
  for (int i = 0; i < 120000; ++i) {
    if (cond()) return true;
    Sleep(1);
  }
  return cond();
}

// A thread procedure as the contract asks: it peeks its queue every millisecond and
// returns on WM_QUIT.
struct Poller {
  std::atomic<int> passes{0};
  std::atomic<bool> sawQuit{false};
  std::atomic<int> firstDraw{-1};
};

unsigned PollingProc(void* arg) {
  auto* p = static_cast<Poller*>(arg);
  p->firstDraw = RandDraw();
  for (;;) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        p->sawQuit = true;
        return 1;
      }
    }
    p->passes++;
    Sleep(1);
  }
}

unsigned QuickProc(void*) { return 7; }

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTrace(0, kTraceFileName);
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
  }
  void TearDown() override { SetTrace(0, kTraceFileName); }
  std::string Log() { return ReadFileBytes(dir.path() + "/Report_Game.txt"); }
  std::string TraceLog() { return ReadFileBytes(dir.path() + "/EC_Game.txt"); }
  ScopedTempDir dir;
};
}  // namespace

TEST_F(ThreadTest, WithoutAThreadEverythingReturnsAtOnce) {
  SetTrace(1, kTraceFileName);
  cThread t;
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_TRUE(t.Suspend());
  EXPECT_TRUE(t.Resume());
  t.Wait();
  t.Exit();
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(Log(), "");
  EXPECT_FALSE(plat::fs::Exists("EC_Game.txt")) << "nothing was traced";
}

TEST_F(ThreadTest, ExitEndsAPollingThreadWithItsQuitMessage) {
  testing_support::WriteFileBytes(dir.path() + "/EC_Game.txt", "");
  SetTrace(1, kTraceFileName);
  Poller p;
  cThread t;
  ASSERT_EQ(1, t.Start(PollingProc, &p));
  ASSERT_NE(t.m_hThread, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return p.passes > 0; }));
  t.Exit();
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_TRUE(p.sawQuit) << "ended by its quit message, not given up";
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(TraceLog(), "Exit A\r\nExit B\r\nExit C\r\nExit D\r\nExit E\r\n");
  t.Exit();  // nothing held any more
  EXPECT_EQ(TraceLog(), "Exit A\r\nExit B\r\nExit C\r\nExit D\r\nExit E\r\n");
}

TEST_F(ThreadTest, ManyStartsAndExitsEndEveryThreadByItsQuit) {
  cThread t;
  for (int i = 0; i < 100; ++i) {
    Poller p;
    ASSERT_EQ(1, t.Start(PollingProc, &p));
    if (i % 2) t.Suspend();
    t.Exit();
    ASSERT_TRUE(p.sawQuit) << i;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(ThreadTest, ExitResumesASuspendedThreadFirst) {
  Poller p;
  cThread t;
  ASSERT_EQ(1, t.Start(PollingProc, &p));
  ASSERT_TRUE(WaitUntil([&] { return p.passes > 0; }));
  EXPECT_TRUE(t.Suspend());
  Sleep(5);  // parked at its next poll or sleep
  const int parked = p.passes;
  t.Exit();
  EXPECT_TRUE(p.sawQuit);
  EXPECT_LE(p.passes.load(), parked + 2);
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(Log(), "");
}

// A main loop whose window procedure stops the worker when it is asked to close,
// while the worker keeps sending requests to it.
struct MainLoop {
  cThread worker;
  HWND window = nullptr;
  std::atomic<int> served{0};
  std::atomic<int> sends{0};
  std::atomic<LRESULT> lastResult{-1};
  std::atomic<int> sendsStarted{0};
  std::atomic<bool> workerSawQuit{false};
};
MainLoop* g_loop = nullptr;

unsigned SendingProc(void*) {
  for (;;) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT) {
      g_loop->workerSawQuit = true;
      return 1;
    }
    g_loop->sendsStarted++;
    g_loop->lastResult = SendMessage(g_loop->window, WM_USER + 5, 3, 0);
    g_loop->sends++;
  }
}

LRESULT MainProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_USER + 5:
      g_loop->served++;
      return 1;
    case WM_CLOSE:
      // A send started and not served is blocked: this thread no longer serves it.
      WaitUntil([] { return g_loop->sendsStarted > g_loop->served; });
      g_loop->worker.Exit();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return 0;
  }
}

TEST_F(ThreadTest, ExitEndsAThreadBlockedInASendToTheClosingMainLoop) {
  MainLoop loop;
  g_loop = &loop;
  // The main loop runs on a thread of its own: its quit stays with that thread.
  std::thread main([&loop] {
    loop.window = CreateHubWindow(MainProc);
    ASSERT_EQ(1, loop.worker.Start(SendingProc, nullptr));
    // Takes a message without waiting, then sleeps 1 ms; sends are served meanwhile.
    bool closePosted = false;
    for (;;) {
      MSG m;
      if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) break;
        DispatchMessage(&m);
      }
      if (!closePosted && loop.served >= 3) {
        PostMessage(loop.window, WM_CLOSE, 0, 0);
        closePosted = true;
      }
      Sleep(1);
    }
  });
  main.join();
  EXPECT_TRUE(loop.workerSawQuit) << "the send was released and the thread saw its quit";
  EXPECT_EQ(loop.lastResult.load(), 0) << "the blocked send failed";
  EXPECT_EQ(loop.worker.m_hThread, nullptr);
  EXPECT_FALSE(IsWindow(loop.window));
  EXPECT_EQ(Log(), "") << "not given up";
  g_loop = nullptr;
}

std::atomic<bool> g_deafRelease{false};

// Never reads its queue.
unsigned DeafProc(void*) {
  while (!g_deafRelease) Sleep(1);
  return 0;
}

TEST_F(ThreadTest, AThreadThatIgnoresItsQueueIsGivenUpAfter200Tries) {
  g_deafRelease = false;
  cThread t;
  ASSERT_EQ(1, t.Start(DeafProc, nullptr));
  const DWORD id = t.m_dwThreadId;
  t.Exit();
  EXPECT_EQ(t.m_hThread, nullptr);
  std::string expected;
  FormatString(expected, "cThread::Exit : thread %u did not end after 200 tries, left running\r\n",
               static_cast<unsigned>(id));
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(plat::AbandonedThreadsRunning(), 1);
  g_deafRelease = true;
  EXPECT_TRUE(WaitUntil([] { return plat::AbandonedThreadsRunning() == 0; }));
}

TEST_F(ThreadTest, StartOverAnEndedThreadReleasesIt) {
  cThread t;
  ASSERT_EQ(1, t.Start(QuickProc, nullptr));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t.m_hThread, INFINITE));
  Poller p;
  ASSERT_EQ(1, t.Start(PollingProc, &p));
  ASSERT_TRUE(WaitUntil([&] { return p.passes > 0; }));
  EXPECT_EQ(Log(), "");

  // Over a thread that still runs: it is released with a log line and goes on.
  const DWORD oldId = t.m_dwThreadId;
  Poller q;
  ASSERT_EQ(1, t.Start(PollingProc, &q));
  EXPECT_NE(t.m_dwThreadId, oldId);
  std::string expected;
  FormatString(expected, "cThread::Start : thread %u still running, released\r\n", static_cast<unsigned>(oldId));
  EXPECT_EQ(Log(), expected);
  PostThreadMessage(oldId, WM_QUIT, 0, 0);
  EXPECT_TRUE(WaitUntil([&] { return p.sawQuit.load(); }));
  t.Exit();
  EXPECT_TRUE(q.sawQuit);
}

TEST_F(ThreadTest, AThreadThatCannotStartLeavesNoHandle) {
  plat::FailThreadStarts(1);
  cThread t;
  Poller p;
  EXPECT_EQ(0, t.Start(PollingProc, &p));
  EXPECT_EQ(t.m_hThread, nullptr);
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(t.m_hThread, 0));
  t.Wait();
  t.Exit();
  EXPECT_EQ(Log(), "");
}

TEST_F(ThreadTest, EveryNewThreadStartsItsOwnRandomGenerator) {
  SeedRandom(12345);
  RandDraw();
  for (int i = 0; i < 2; ++i) {
    Poller p;
    cThread t;
    ASSERT_EQ(1, t.Start(PollingProc, &p));
    ASSERT_TRUE(WaitUntil([&] { return p.firstDraw >= 0; }));
    EXPECT_EQ(p.firstDraw.load(), 41);
    t.Exit();
  }
}

// The main window stops a worker while another thread waits for it: both work on the
// same cThread at once, and exactly one of them lets go of the handle.
//
// Exit gives a thread 200 quit tries, one a millisecond.  On a loaded machine a worker
// may not get to run for that long (seen with the sanitizers and many test processes at
// once), and Exit then gives it up with a log line: that is the timing of the machine,
// not a fault of the handle.  A given-up worker still ends by its quit, which waits in
// its queue, and its Poller must outlive it; nothing else may be logged.
TEST_F(ThreadTest, StoppingAndWaitingFromTwoThreadsAtOnceIsSafe) {
  cThread t;
  cThread other;
  for (int i = 0; i < 40; ++i) {
    Poller p;
    ASSERT_EQ(1, t.Start(PollingProc, &p));
    ASSERT_TRUE(WaitUntil([&] { return p.passes > 0; })) << i;
    std::atomic<bool> go{false};
    std::thread waiter([&] {
      while (!go) {
      }
      t.Wait();
    });
    std::thread stopper([&] {
      while (!go) {
      }
      t.Exit();
    });
    go = true;
    stopper.join();
    waiter.join();
    EXPECT_EQ(t.m_hThread, nullptr) << i;
    EXPECT_TRUE(WaitUntil([&] { return p.sawQuit.load(); })) << i;
    // A thread started next has a handle nobody else closes.
    Poller q;
    ASSERT_EQ(1, other.Start(PollingProc, &q));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(other.m_hThread, 0)) << i;
    ASSERT_TRUE(WaitUntil([&] { return q.passes > 0; })) << i;
    other.Exit();
    EXPECT_EQ(other.m_hThread, nullptr) << i;
    EXPECT_TRUE(WaitUntil([&] { return q.sawQuit.load(); })) << i;
  }
  EXPECT_TRUE(WaitUntil([] { return plat::AbandonedThreadsRunning() == 0; }));
  const std::string log = Log();
  size_t at = 0;
  while (at < log.size()) {
    const size_t end = log.find("\r\n", at);
    ASSERT_NE(end, std::string::npos) << log;
    const std::string line = log.substr(at, end - at);
    EXPECT_EQ(line.rfind("cThread::Exit : thread ", 0), 0u) << line;
    EXPECT_NE(line.find(" did not end after 200 tries, left running"), std::string::npos) << line;
    at = end + 2;
  }
}

namespace {
// Polls its queue, then works for a few milliseconds without a message call or sleep.
struct Worker {
  std::atomic<int> rounds{0};
  std::atomic<bool> stop{false};
};

unsigned BusyProc(void* arg) {
  auto* w = static_cast<Worker*>(arg);
  for (;;) {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) return 1;
    }
    const DWORD start = timeGetTime();
    while (timeGetTime() - start < 4) {
    }
    w->rounds++;
  }
}

// Never calls a message function: it cannot be parked.
unsigned SpinProc(void* arg) {
  auto* w = static_cast<Worker*>(arg);
  while (!w->stop) w->rounds++;
  return 0;
}
}  // namespace

TEST_F(ThreadTest, SuspendReturnsOnceTheThreadHasParked) {
  Worker w;
  cThread t;
  ASSERT_EQ(1, t.Start(BusyProc, &w));
  ASSERT_TRUE(WaitUntil([&] { return w.rounds > 0; }));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(t.Suspend());
    const int parked = w.rounds;
    Sleep(10);
    EXPECT_EQ(parked, w.rounds.load()) << "it ran on after Suspend returned";
    EXPECT_TRUE(t.Resume());
    ASSERT_TRUE(WaitUntil([&] { return w.rounds > parked; }));
  }
  t.Exit();
  EXPECT_EQ(Log(), "");
}

TEST_F(ThreadTest, SuspendGivesUpOnlyWhenTheCallerIsShutDown) {
  Worker w;
  cThread t;
  ASSERT_EQ(1, t.Start(SpinProc, &w));
  bool result = true;
  std::thread suspender([&] {
    // The caller is asked to end while it waits for a thread that never parks.
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    const DWORD self = GetCurrentThreadId();
    std::thread quitter([self] {
      Sleep(20);
      PostThreadMessage(self, WM_QUIT, 0, 0);
    });
    result = t.Suspend();
    quitter.join();
  });
  suspender.join();
  EXPECT_FALSE(result);
  EXPECT_NE(std::string::npos, Log().find("did not stop before shut-down"));
  w.stop = true;
  t.Wait();
}
