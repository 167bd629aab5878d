// The worker thread wrapper.
//
// A cThread holds at most one thread.  Its procedure must look into its message queue
// (PeekMessage with PM_REMOVE) about once a millisecond and return when it takes out
// WM_QUIT.  Exit stops the thread with a quit message repeated every millisecond; a
// thread that has not ended after 200 tries is given up (left running, logged), never
// killed, since it may be in the middle of anything.
//
// Suspension is cooperative: a suspended thread parks at its next message call, send
// or Sleep, and Suspend returns once it has (or once the caller is being shut down,
// which the log then says).  Waits poll with 1 ms sleeps, so the caller can serve its
// own messages between polls where it wants to.
//
// The handle may be stopped or waited for from two threads at once (the main window
// stops the loader, pause and ranking threads at shut-down while the game thread may
// be waiting for them): each side works on a reference of its own, the first to finish
// clears m_hThread and closes the handle, and the other only drops its reference.
#pragma once
#include <atomic>
#include <mutex>

#include "platform/win/thread.h"
#include "platform/win/types.h"

class cThread {
 public:
  cThread();
  ~cThread();
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;

  // Starts proc(arg) on a new thread with its own per-thread state (its own random
  // generator among it).  1, or 0 when the thread cannot be created (no handle then).
  // A thread still held from an earlier Start is released first: joined when it has
  // ended, else left running with a log line.
  int Start(THREADPROC proc, void* arg);
  // Polls every millisecond until the thread has ended, then releases the handle.
  void Wait();
  // True without a thread, or when the thread was suspended / resumed.
  bool Suspend();
  bool Resume();
  // Stops the thread (see above).  Nothing happens without a thread.
  void Exit();

  std::atomic<DWORD> m_dwThreadId;  // target of thread messages
  std::atomic<HANDLE> m_hThread;    // null while no thread is held

 private:
  // A reference of the caller's own to the held handle (and its thread id), or null.
  HANDLE Hold(DWORD* threadId = nullptr);
  // Drops a reference from Hold; with release, also lets go of the held handle when it
  // is still the one held.
  void Drop(HANDLE held, bool release);

  std::mutex m_mutex;  // guards taking a reference and letting go of the handle
};

// The number of quit messages after which Exit gives a thread up.
constexpr int kThreadExitTries = 200;

// The program's worker threads: the game loop, the frame loop of blocking commands
// and of the stage end, the ranking display, and the stage-file loader.
extern cThread thGame;
extern cThread thPause;
extern cThread thRanking;
extern cThread thLoad;

// The close of the main window: stops the loader, pause, ranking and game threads in
// that order, with the traces "thPause.Exit()" and "thGame.Exit()".
void ExitGameThreads();
