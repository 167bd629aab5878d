/*
 * Keeps worker threads behind a stored handle that several callers may use at once. Start stores
 * the handle and id under the mutex. Wait, Suspend, Resume and Exit each take their own reference
 * through Hold, poll or signal it outside the lock, and give it back through Drop. Wait and Exit
 * also have Drop clear the stored handle.
 */
#include "foundation/thread.h"

#include "foundation/log.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"

cThread thGame;
cThread thPause;
cThread thRanking;
cThread thLoad;

cThread::cThread() : m_dwThreadId(0), m_hThread(nullptr) {}

cThread::~cThread() { Exit(); }

HANDLE cThread::Hold(DWORD* threadId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  HANDLE h = m_hThread.load();
  if (!h) return nullptr;
  // Read under the same lock as the handle, so the id belongs to that thread even if Start runs
  // next.
  if (threadId) *threadId = m_dwThreadId.load();
  return plat::RetainHandle(h);
}

void cThread::Drop(HANDLE held, bool release) {
  if (!held) return;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Fails when the other side has already cleared the handle or Start has stored a new one; then
    // only the caller's reference is closed.
    HANDLE expected = held;
    // Our own reference keeps the handle value from naming another thread meanwhile.
    if (release && m_hThread.compare_exchange_strong(expected, nullptr)) CloseHandle(held);
  }
  CloseHandle(held);
}

int cThread::Start(THREADPROC proc, void* arg) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (HANDLE old = m_hThread.exchange(nullptr)) {
    // A zero timeout only tests for the end, so Start never blocks here while holding the mutex.
    if (WaitForSingleObject(old, 0) != WAIT_OBJECT_0) {
      WriteLog("cThread::Start : thread %u still running, released", static_cast<unsigned>(m_dwThreadId.load()));
    }
    CloseHandle(old);
  }
  DWORD id = 0;
  HANDLE h = BeginThread(proc, arg, &id);
  if (!h) return 0;
  m_dwThreadId = id;
  m_hThread = h;
  return 1;
}

void cThread::Wait() {
  HANDLE h = Hold();
  if (!h) return;
  while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) Sleep(1);
  Drop(h, true);
}

bool cThread::Suspend() {
  HANDLE h = Hold();
  if (!h) return true;
  bool ok = SuspendThread(h) != 0xFFFFFFFF;
  if (ok && !plat::WaitUntilParked(h)) {
    WriteLog("cThread::Suspend : thread %u did not stop before shut-down", static_cast<unsigned>(m_dwThreadId.load()));
    ok = false;
  }
  Drop(h, false);
  return ok;
}

bool cThread::Resume() {
  HANDLE h = Hold();
  if (!h) return true;
  const bool ok = ResumeThread(h) != 0xFFFFFFFF;
  Drop(h, false);
  return ok;
}

void cThread::Exit() {
  DWORD id = 0;
  HANDLE h = Hold(&id);
  if (!h) return;
  // Resuming fails only for a handle the platform does not know; it is not retried
  // forever.
  for (int i = 0; i < kThreadExitTries && ResumeThread(h) == 0xFFFFFFFF; ++i) {
  }
  Trace("Exit A");
  PostThreadMessage(id, WM_QUIT, 0, 0);
  Trace("Exit B");
  Trace("Exit C");
  int passes = 0;
  // With a limit of 200, the loop gives up after 200 sleeps of 1 ms, roughly 0.2 s or more.
  while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    // Posted again: reaches a thread whose inner loop took out an earlier one.
    PostThreadMessage(id, WM_QUIT, 0, 0);
    if (++passes >= kThreadExitTries) {
      WriteLog("cThread::Exit : thread %u did not end after %d tries, left running", static_cast<unsigned>(id), passes);
      plat::AbandonThread(h);
      break;
    }
  }
  Trace("Exit D");
  // Also reached after giving up, so the object no longer holds a thread left running.
  Drop(h, true);
  Trace("Exit E");
}

void ExitGameThreads() {
  thLoad.Exit();
  thPause.Exit();
  thRanking.Exit();
  Trace("thPause.Exit()");
  thGame.Exit();
  Trace("thGame.Exit()");
}
