/*
 * Turns the save keys and load requests into messages to the main window and holds the calling
 * thread until the request is marked done.
 */
#include "stage/replay/replay_request.h"

#include "data/project/system_data.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/input/keyboard.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "stage/replay/replay.h"

std::atomic<int> g_bRequestDone{0};
std::atomic<int> g_bRequestOk{0};
int g_nReplayRefuseWait = 0;

namespace {
constexpr int kSoundDecide = 1;
constexpr int kSoundRefuse = 3;
constexpr int kRefuseFrames = 60;

// Sends a file request and waits until it is served (or the main window is gone).
void SendFileRequest(UINT message, WPARAM wParam) {
  // Must be cleared before sending, or a completion set while the message is handled would be
  // wiped and the wait would go on.
  g_bRequestDone = 0;
  SendMessage(g_hMainWnd, message, wParam, 0);
  while (!g_bRequestDone && IsWindow(g_hMainWnd.load())) Sleep(1);
}
}  // namespace

bool CheckReplaySaveKeys(bool replayPlayback) {
  if (replayPlayback || !g_SystemData.m_bReplaySave) return false;
  // Counts calls, not time: holding a key on an empty log repeats the refusal sound every 60
  // calls.
  if (g_nReplayRefuseWait > 0) g_nReplayRefuseWait -= 1;
  WPARAM which;
  // A negative result means the key is down now; F1 wins when both are held.
  if (GetAsyncKeyState(VK_F1) < 0) {
    which = 0;
  } else if (GetAsyncKeyState(VK_F2) < 0) {
    which = 1;
  } else {
    return false;
  }
  const cReplay& log = which == 0 ? g_Replay : g_PrevReplay;
  if (log.m_DirValues.empty()) {
    if (g_nReplayRefuseWait <= 0) {
      RequestSound(kSoundRefuse);
      g_nReplayRefuseWait = kRefuseFrames;
    }
    return false;
  }
  RequestSound(kSoundDecide);
  SendFileRequest(WM_REQUEST_REPLAY_SAVE, which);
  return true;
}

bool RequestReplayLoad() {
  SendFileRequest(WM_REQUEST_REPLAY_LOAD, 0);
  return g_bRequestOk != 0;
}
