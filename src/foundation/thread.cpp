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

int cThread::Start(THREADPROC proc, void* arg) {
  if (m_hThread) {
    if (WaitForSingleObject(m_hThread, 0) != WAIT_OBJECT_0) {
      WriteLog("cThread::Start : thread %u still running, released", static_cast<unsigned>(m_dwThreadId));
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
  }
  DWORD id = 0;
  m_hThread = BeginThread(proc, arg, &id);
  if (!m_hThread) return 0;
  m_dwThreadId = id;
  return 1;
}

void cThread::Wait() {
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) Sleep(1);
  CloseHandle(m_hThread);
  m_hThread = nullptr;
}

bool cThread::Suspend() {
  if (!m_hThread) return true;
  return SuspendThread(m_hThread) != 0xFFFFFFFF;
}

bool cThread::Resume() {
  if (!m_hThread) return true;
  return ResumeThread(m_hThread) != 0xFFFFFFFF;
}

void cThread::Exit() {
  if (!m_hThread) return;
  // Resuming fails only for a handle the platform does not know; it is not retried
  // forever.
  for (int i = 0; i < kThreadExitTries && ResumeThread(m_hThread) == 0xFFFFFFFF; ++i) {
  }
  Trace("Exit A");
  PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
  Trace("Exit B");
  Trace("Exit C");
  int passes = 0;
  while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT) {
    Sleep(1);
    // Posted again: reaches a thread whose inner loop took out an earlier one.
    PostThreadMessage(m_dwThreadId, WM_QUIT, 0, 0);
    if (++passes >= kThreadExitTries) {
      WriteLog("cThread::Exit : thread %u did not end after %d tries, left running",
               static_cast<unsigned>(m_dwThreadId), passes);
      plat::AbandonThread(m_hThread);
      break;
    }
  }
  Trace("Exit D");
  CloseHandle(m_hThread);
  m_hThread = nullptr;
  Trace("Exit E");
}
