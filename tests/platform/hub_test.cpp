// The message hub: thread queues, sends served by the owner thread, quit, timers,
// cooperative suspension and given-up threads.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"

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

// Takes every message now in the calling thread's queue.
std::vector<MSG> Drain() {
  std::vector<MSG> out;
  MSG m;
  while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) out.push_back(m);
  return out;
}

// Records what the window procedure receives and on which thread.
struct ProcLog {
  std::atomic<int> calls{0};
  std::atomic<DWORD> lastThread{0};
  std::atomic<UINT> lastMessage{0};
};
ProcLog g_proc;

LRESULT RecordingProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) return 0;
  g_proc.calls++;
  g_proc.lastThread = GetCurrentThreadId();
  g_proc.lastMessage = message;
  return static_cast<LRESULT>(wParam * 1000 + lParam);
}

class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_proc.calls = 0;
    g_proc.lastThread = 0;
    Drain();
  }
  void TearDown() override { plat::SetClockSource(nullptr); }
};

TEST_F(HubTest, PostsToAThreadArriveInOrderAndFiltersChooseWhatIsTaken) {
  std::atomic<DWORD> id{0};
  std::atomic<bool> ready{false}, go{false};
  std::vector<UINT> got;
  std::thread t([&] {
    id = GetCurrentThreadId();
    // No queue yet: the thread has not called a message function.
    ready = true;
    while (!go) Sleep(1);
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
    go = false;
    while (!go) Sleep(1);
    // A range filter skips what lies outside; WM_QUIT is taken whatever the filter.
    while (PeekMessage(&m, nullptr, WM_USER, WM_USER + 10, PM_REMOVE)) got.push_back(m.message);
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) got.push_back(m.message);
  });
  ASSERT_TRUE(WaitUntil([&] { return ready.load(); }));
  EXPECT_FALSE(PostThreadMessage(id, WM_USER, 0, 0));
  go = true;
  ASSERT_TRUE(WaitUntil([&] { return !go.load(); }));
  EXPECT_TRUE(PostThreadMessage(id, WM_USER + 1, 0, 0));
  EXPECT_TRUE(PostThreadMessage(id, WM_APP, 0, 0));
  EXPECT_TRUE(PostThreadMessage(id, WM_QUIT, 0, 0));
  EXPECT_TRUE(PostThreadMessage(id, WM_USER + 2, 0, 0));
  go = true;
  t.join();
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_QUIT, WM_USER + 2, WM_APP}));
  // The thread has ended: its queue is gone.
  EXPECT_FALSE(PostThreadMessage(id, WM_USER, 0, 0));
}

TEST_F(HubTest, WindowAndThreadPostsAreTakenByTheOwnerInPostingOrder) {
  HWND w = CreateHubWindow(RecordingProc);
  const DWORD self = GetCurrentThreadId();
  ASSERT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
  ASSERT_TRUE(PostThreadMessage(self, WM_USER + 2, 0, 0));
  ASSERT_TRUE(PostMessage(w, WM_USER + 3, 0, 0));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);  // not removed
  // A window filter takes only that window's messages.
  ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  ASSERT_TRUE(PeekMessage(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 3u);
  EXPECT_EQ(DispatchMessage(&m), 0);
  EXPECT_EQ(g_proc.lastMessage.load(), WM_USER + 3u);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(DispatchMessage(&m), 0);  // a thread message has no procedure
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  DestroyWindow(w);
}

// A close is underway from its post until the procedure has handled it, whichever way it
// is handed on; while the procedure runs it is still underway, and a second close posted
// keeps it so until that one is handled too.
std::atomic<int> g_underwayInClose{-1};
LRESULT CloseCheckingProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) g_underwayInClose = plat::CloseUnderway(hwnd) ? 1 : 0;
  return 0;
}

TEST_F(HubTest, ACloseIsUnderwayFromItsPostUntilTheProcedureHasHandledIt) {
  HWND w = CreateHubWindow(CloseCheckingProc);
  EXPECT_FALSE(plat::CloseUnderway(w));
  EXPECT_FALSE(plat::CloseUnderway(nullptr));
  std::thread([w] { PostMessage(w, WM_CLOSE, 0, 0); }).join();
  ASSERT_TRUE(PostMessage(w, WM_USER + 1, 0, 0));
  EXPECT_TRUE(plat::CloseUnderway(w));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(plat::CloseUnderway(w)) << "taken, not yet handled";
  ASSERT_TRUE(PostMessage(w, WM_CLOSE, 0, 0));
  DispatchMessage(&m);
  EXPECT_EQ(g_underwayInClose.load(), 1);
  EXPECT_TRUE(plat::CloseUnderway(w)) << "the second close waits";
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 1u);
  DispatchMessage(&m);
  EXPECT_TRUE(plat::CloseUnderway(w));
  EXPECT_EQ(plat::DispatchPosted(w), 1);
  EXPECT_FALSE(plat::CloseUnderway(w));
  ASSERT_TRUE(PostMessage(w, WM_CLOSE, 0, 0));
  EXPECT_EQ(plat::TakePostedMessages(w).size(), 1u);
  EXPECT_FALSE(plat::CloseUnderway(w)) << "taken away";
  ASSERT_TRUE(PostMessage(w, WM_CLOSE, 0, 0));
  DestroyWindow(w);
  EXPECT_FALSE(plat::CloseUnderway(w)) << "a destroyed window";
}

TEST_F(HubTest, GetMessageWaitsAndEndsOnQuitAfterThePostedMessages) {
  // On a thread of its own: a quit request stays with the thread.
  std::thread loop([] {
    const DWORD self = GetCurrentThreadId();
    Drain();
    std::thread poster([&] {
      Sleep(5);
      PostThreadMessage(self, WM_USER, 7, 0);
    });
    MSG m;
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.wParam, 7);
    poster.join();

    PostQuitMessage(3);
    PostThreadMessage(self, WM_USER + 1, 0, 0);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
    EXPECT_EQ(m.message, WM_USER + 1u);
    EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3);
  });
  loop.join();
}

// A thread that owns a window and serves it with GetMessage until told to stop.
class OwnerThread {
 public:
  explicit OwnerThread(WNDPROC proc, bool serve = true) {
    std::atomic<bool> made{false};
    m_thread = std::thread([this, proc, serve, &made] {
      m_id = GetCurrentThreadId();
      m_hwnd = CreateHubWindow(proc);
      made = true;
      if (serve) {
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
      } else {
        while (!m_stop) Sleep(1);
      }
      DestroyWindow(m_hwnd);
    });
    while (!made) Sleep(1);
  }
  ~OwnerThread() {
    m_stop = true;
    PostThreadMessage(m_id, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND hwnd() const { return m_hwnd; }
  DWORD id() const { return m_id; }

 private:
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  DWORD m_id = 0;
  HWND m_hwnd = nullptr;
};

TEST_F(HubTest, SendRunsTheProcedureOnTheOwnerThreadAndReturnsItsResult) {
  OwnerThread owner(RecordingProc);
  EXPECT_EQ(SendMessage(owner.hwnd(), WM_USER + 5, 19, 4), 19004);
  EXPECT_EQ(g_proc.lastThread.load(), owner.id());
  // Many senders at once are all served, each with its own result.
  std::vector<std::thread> senders;
  std::atomic<int> right{0};
  for (int i = 0; i < 8; ++i) {
    senders.emplace_back([&, i] {
      for (int k = 0; k < 50; ++k) {
        if (SendMessage(owner.hwnd(), WM_USER, i, k) == i * 1000 + k) right++;
      }
    });
  }
  for (auto& s : senders) s.join();
  EXPECT_EQ(right.load(), 400);

  // On the owner's own thread a send is a direct call.
  HWND mine = CreateHubWindow(RecordingProc);
  EXPECT_EQ(SendMessage(mine, WM_USER, 2, 1), 2001);
  EXPECT_EQ(g_proc.lastThread.load(), GetCurrentThreadId());
  DestroyWindow(mine);
}

TEST_F(HubTest, SendsFailOrAreReleasedWhenTheWindowGoes) {
  HWND gone = CreateHubWindow(RecordingProc);
  DestroyWindow(gone);
  EXPECT_EQ(SendMessage(gone, WM_USER, 1, 1), 0);
  EXPECT_EQ(SendMessage(nullptr, WM_USER, 1, 1), 0);

  // The owner never serves: the send waits until the window is destroyed.
  std::atomic<bool> made{false};
  std::atomic<bool> destroy{false};
  std::atomic<HWND> hwnd{nullptr};
  std::thread owner([&] {
    hwnd = CreateHubWindow(RecordingProc);
    made = true;
    while (!destroy) Sleep(1);
    DestroyWindow(hwnd);
  });
  ASSERT_TRUE(WaitUntil([&] { return made.load(); }));
  std::atomic<LRESULT> result{-1};
  std::thread sender([&] { result = SendMessage(hwnd, WM_USER, 5, 5); });
  Sleep(5);
  destroy = true;
  sender.join();
  owner.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_EQ(g_proc.calls.load(), 0);
}

TEST_F(HubTest, AWaitingSendIsReleasedWhenTheSenderIsAskedToQuit) {
  OwnerThread owner(RecordingProc, /*serve=*/false);
  std::atomic<DWORD> senderId{0};
  std::atomic<LRESULT> result{-1};
  std::atomic<int> quitTaken{0};
  std::thread sender([&] {
    senderId = GetCurrentThreadId();
    MSG m;
    PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);
    result = SendMessage(owner.hwnd(), WM_USER, 1, 1);
    // The quit message is still there for the thread's own loop.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) quitTaken++;
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return senderId.load() != 0; }));
  Sleep(5);
  ASSERT_TRUE(WaitUntil([&] { return PostThreadMessage(senderId, WM_QUIT, 0, 0) != 0; }));
  sender.join();
  EXPECT_EQ(result.load(), 0);
  EXPECT_GE(quitTaken.load(), 1);
  EXPECT_EQ(g_proc.calls.load(), 0);
}

TEST_F(HubTest, QuitOnTheOwnerThreadReleasesWaitingSendsAndRefusesNewOnes) {
  std::atomic<bool> made{false}, quit{false}, done{false};
  std::atomic<HWND> hwnd{nullptr};
  std::thread owner([&] {
    hwnd = CreateHubWindow(RecordingProc);
    made = true;
    while (!quit) Sleep(1);
    PostQuitMessage(0);
    while (!done) Sleep(1);
    DestroyWindow(hwnd);
  });
  ASSERT_TRUE(WaitUntil([&] { return made.load(); }));
  std::atomic<LRESULT> waiting{-1};
  std::thread sender([&] { waiting = SendMessage(hwnd, WM_USER, 3, 3); });
  Sleep(5);
  quit = true;
  sender.join();
  EXPECT_EQ(waiting.load(), 0);
  EXPECT_EQ(SendMessage(hwnd, WM_USER, 3, 3), 0);
  EXPECT_EQ(g_proc.calls.load(), 0);
  done = true;
  owner.join();
}

TEST_F(HubTest, TimersFireOnTheMillisecondClockWhenNothingElseIsQueued) {
  std::atomic<DWORD> now{5000};
  plat::SetClockSource([&] { return now.load(); });
  HWND w = CreateHubWindow(RecordingProc);
  ASSERT_EQ(SetTimer(w, 7, 10, nullptr), 7u);
  MSG m;
  now = 5009;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  now = 5010;
  PostMessage(w, WM_USER, 0, 0);
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);  // posted messages come first
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 7);
  EXPECT_EQ(m.hwnd, w);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // next one at 5020
  // Across the wrap of the millisecond clock.
  now = 0xFFFFFFFA;
  SetTimer(w, 7, 10, nullptr);
  now = 0x00000003;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  now = 0x00000004;
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  now = 0x00001000;
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // A thread timer gets an id of its own.
  const UINT_PTR id = SetTimer(nullptr, 0, 1, nullptr);
  EXPECT_NE(id, 0u);
  now = 0x00001001;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, static_cast<WPARAM>(id));
  EXPECT_TRUE(KillTimer(nullptr, id));
  DestroyWindow(w);
}

// A worker that counts its passes and peeks its queue every millisecond.
struct Worker {
  std::atomic<int> passes{0};
  std::atomic<bool> sawQuit{false};
};

unsigned CountingProc(void* arg) {
  auto* w = static_cast<Worker*>(arg);
  for (;;) {
    MSG m;
    if (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT) {
      w->sawQuit = true;
      return 5;
    }
    w->passes++;
    Sleep(1);
  }
}

TEST_F(HubTest, ASuspendedThreadParksUntilResumed) {
  Worker w;
  DWORD id = 0;
  HANDLE h = BeginThread(CountingProc, &w, &id);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return w.passes.load() > 2; }));
  EXPECT_EQ(SuspendThread(h), 0u);
  EXPECT_EQ(SuspendThread(h), 1u);
  // It may finish the pass it is in, then it parks at its next poll or sleep.
  Sleep(5);
  const int parked = w.passes;
  Sleep(20);
  EXPECT_LE(w.passes.load(), parked + 1);
  EXPECT_EQ(ResumeThread(h), 2u);
  Sleep(5);
  EXPECT_LE(w.passes.load(), parked + 1);  // still suspended once
  EXPECT_EQ(ResumeThread(h), 1u);
  ASSERT_TRUE(WaitUntil([&] { return w.passes.load() > parked + 2; }));
  EXPECT_EQ(ResumeThread(h), 0u);
  DWORD code = 0;
  EXPECT_FALSE(GetExitCodeThread(h, &code));
  PostThreadMessage(id, WM_QUIT, 0, 0);
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeThread(h, &code));
  EXPECT_EQ(code, 5u);
  EXPECT_TRUE(w.sawQuit.load());
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
  EXPECT_EQ(SuspendThread(h), 0xFFFFFFFFu);
}

struct BlockedSender {
  HWND target = nullptr;
  std::atomic<bool> inSend{false};
  std::atomic<LRESULT> result{-1};
};

unsigned SendingProc(void* arg) {
  auto* s = static_cast<BlockedSender*>(arg);
  s->inSend = true;
  s->result = SendMessage(s->target, WM_USER, 1, 1);
  return 0;
}

TEST_F(HubTest, AGivenUpThreadIsReleasedFromItsSendAndEndsByItself) {
  OwnerThread owner(RecordingProc, /*serve=*/false);
  BlockedSender s;
  s.target = owner.hwnd();
  HANDLE h = BeginThread(SendingProc, &s, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return s.inSend.load(); }));
  Sleep(5);
  EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
  EXPECT_TRUE(plat::AbandonThread(h));
  EXPECT_EQ(WaitForSingleObject(h, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(s.result.load(), 0);
  EXPECT_EQ(plat::AbandonedThreadsRunning(), 0);
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(HubTest, ThreadStartsCanFailAndAClosedRunningThreadGoesOn) {
  plat::FailThreadStarts(1);
  Worker w;
  EXPECT_EQ(BeginThread(CountingProc, &w, nullptr), nullptr);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  DWORD id = 0;
  HANDLE h = BeginThread(CountingProc, &w, &id);
  ASSERT_NE(h, nullptr);
  // The queue exists from the start: the first post is accepted.
  EXPECT_TRUE(PostThreadMessage(id, WM_APP, 0, 0));
  EXPECT_TRUE(CloseHandle(h));
  ASSERT_TRUE(WaitUntil([&] { return w.passes.load() > 2; }));
  PostThreadMessage(id, WM_QUIT, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return w.sawQuit.load(); }));
}

}  // namespace

// WPARAM is unsigned, as the platform's own type is.
static_assert(std::is_unsigned_v<WPARAM> && sizeof(WPARAM) == sizeof(void*));

TEST_F(HubTest, WaitForInputEndsOnASendAPostAQuitOrAnOutsideWake) {
  HWND mine = CreateHubWindow(RecordingProc);
  const DWORD self = GetCurrentThreadId();
  EXPECT_FALSE(plat::WaitForInput(0));
  EXPECT_FALSE(plat::WaitForInput(2));
  const std::vector<std::function<void()>> arrivals = {
      [&] { EXPECT_EQ(SendMessage(mine, WM_USER, 3, 4), 3004); },
      [&] { PostMessage(mine, WM_USER + 1, 0, 0); },
      [&] { PostThreadMessage(self, WM_USER + 2, 0, 0); },
      [&] { plat::WakeInputWait(self); },
  };
  for (size_t i = 0; i < arrivals.size(); ++i) {
    std::atomic<bool> done{false};
    std::thread other([&] {
      arrivals[i]();
      done = true;
    });
    // The bound only guards against a hang.
    EXPECT_TRUE(plat::WaitForInput(10000)) << i;
    MSG m;
    while (!done) {
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      plat::WaitForInput(1);
    }
    other.join();
    Drain();
  }
  // A wake that comes before the wait is not lost; it is taken once.
  plat::WakeInputWait(self);
  EXPECT_TRUE(plat::WaitForInput(10000));
  EXPECT_FALSE(plat::WaitForInput(0));
  // A due timer ends it too.
  const UINT_PTR timer = SetTimer(nullptr, 0, 1, nullptr);
  EXPECT_TRUE(plat::WaitForInput(10000));
  KillTimer(nullptr, timer);
  DestroyWindow(mine);
  Drain();
}
