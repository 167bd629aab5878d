/*
 * Defines the process-wide run flags and suspends or resumes a fixed list of worker threads,
 * always in the list's order.
 */
#include "shell/startup/shell_state.h"

#include "foundation/thread.h"

std::atomic<int> g_bRunning{0};
std::atomic<int> g_bActive{0};
int g_bStartCancelled = 0;
int g_bWindowed = 0;

namespace {
cThread* const kWorkers[] = {&thGame, &thPause, &thRanking, &thLoad};
}  // namespace

int SuspendAllThreads() {
  for (cThread* t : kWorkers) t->Suspend();
  return 1;
}

int ResumeAllThreads() {
  for (cThread* t : kWorkers) t->Resume();
  return 1;
}
