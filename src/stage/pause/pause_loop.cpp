// The pause thread's frame loop and the hand-over to it.
#include "foundation/globals.h"
#include "foundation/request.h"
#include "foundation/thread.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/thread.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/startup/shell_state.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/set_stage.h"
#include "stage/pause/wait_helpers.h"
#include "stage/replay/replay_request.h"

namespace {

constexpr int kSoundDecide = 1;
constexpr int kSoundMessageEnd = 12;

// The copy of the input objects the loop reads: the global states, with input 0
// starting without history, direction or buttons.
cSafeVector<cInput> MakeInputCopy() {
  cSafeVector<cInput> copy = g_Inputs;
  if (!copy.empty()) {
    cInput& in = copy.At(0);
    in.ClearHistory();
    in.TrimEdgeLists();
    in.ClearDirection();
    in.ClearButtons();
  }
  return copy;
}

class cPauseLoop {
 public:
  explicit cPauseLoop(cModeStage& mode) : m(mode), w(mode.m_PauseWait) {}

  void Run();

 private:
  // True once the wait is over (this frame is not drawn).
  bool Step(cInput& in);

  cModeStage& m;
  cPauseWait& w;
  DWORD m_nQuitSeen = 0;
  bool m_bQuitSeen = false;
  // Button 1 at the wait's start: a held button must be let go before a press counts.
  bool m_bHeldAtStart = false;
  bool m_bFirstFrame = true;
};

bool cPauseLoop::Step(cInput& in) {
  const bool before = m_bFirstFrame ? m_bHeldAtStart : (in.GetPastValue(1, 1) & 1) != 0;
  int sound = 0;
  if (!StepPauseWait(w, before, (in.m_wButtons & 1) != 0, &sound)) return false;
  if (sound) {
    RequestSound(sound);
    m.m_bButtonLock = 1;
  }
  return true;
}

void cPauseLoop::Run() {
  cSafeVector<cInput> inputs = MakeInputCopy();
  m_bHeldAtStart = !g_Inputs.empty() && (g_Inputs.At(0).m_wButtons & 1) != 0;
  for (;;) {
    if (DropThreadMessages()) break;
    if (!g_bActive) {
      Sleep(1);
      continue;
    }
    // A close asked for (the main window sets m_bQuit once it takes the close): nothing
    // more is drawn, so the wait ends on the frame that asked; the loop waits for the
    // main window's quit message and gives itself one when that does not come.
    if (m.m_bQuit || plat::CloseUnderway(g_hWndMain.load())) {
      const DWORD now = timeGetTime();
      if (!m_bQuitSeen) {
        m_bQuitSeen = true;
        m_nQuitSeen = now;
      } else if (now - m_nQuitSeen >= kPauseQuitGraceMs) {
        PostThreadMessage(GetCurrentThreadId(), WM_QUIT, 0, 0);
      }
      Sleep(1);
      continue;
    }
    PaceLoopFrame();
    if (inputs.empty()) break;
    g_Game.ReadInput(inputs);
    cInput& in = inputs.At(0);
    in.RecordHistory();
    in.LatchButtons(0);
    if (CheckReplaySaveKeys(InReplayPlayback())) continue;
    const bool over = Step(in);
    m_bFirstFrame = false;
    if (over) break;
    m.DrawStage(0, 1, 0, 1);
    g_Game.Present();
  }
}

}  // namespace

void cPauseWait::Set(int mode, int waitButton, int duration, int noDelay) {
  m_nMode = mode;
  m_bWaitButton = waitButton;
  m_nDuration = duration;
  m_nCount = 0;
  m_nDelay = waitButton && mode == PAUSEWAIT_MESSAGE && !noDelay ? kMessageWaitDelay : 0;
}

bool StepPauseWait(cPauseWait& w, bool buttonBefore, bool buttonNow, int* endSound) {
  *endSound = 0;
  if (w.m_nDelay > 0) {
    --w.m_nDelay;
    return false;
  }
  if (w.m_bWaitButton) {
    if (buttonBefore || !buttonNow) return false;
    *endSound = w.m_nMode == PAUSEWAIT_MESSAGE ? kSoundMessageEnd : kSoundDecide;
    return true;
  }
  return --w.m_nDuration < 0;
}

unsigned PauseProc(void* arg) {
  cModeStage& mode = *static_cast<cModeStage*>(arg);
  if (mode.m_bQuit) return 0;
  cPauseLoop(mode).Run();
  return 1;
}

int WaitInPauseLoop(cModeStage& mode, bool postApp) {
  struct Waiting {
    int& count;
    explicit Waiting(int& c) : count(c) { ++count; }
    ~Waiting() { --count; }
  } waiting(mode.m_nWaits);
  if (!thPause.Start(PauseProc, &mode)) return 0;
  const HANDLE h = thPause.m_hThread.load();
  if (postApp) {
    // A loop that is over already takes no message.
    while (!PostThreadMessage(thPause.m_dwThreadId, WM_APP, 0, 0) && WaitForSingleObject(h, 0) == WAIT_TIMEOUT)
      Sleep(0);
  }
  // The game thread itself may be stopped meanwhile (a close that came before the
  // loop started): the loop is then ended as the main window would end it.
  while (WaitForSingleObject(h, 0) == WAIT_TIMEOUT) {
    if (!mode.m_bQuit && QuitPosted()) {
      mode.m_bQuit = 1;
      PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
    }
    Sleep(1);
  }
  thPause.Wait();
  return mode.m_bQuit ? 0 : 1;
}
