#include "foundation/request.h"

#include <mutex>

#include "foundation/globals.h"
#include "platform/win/msgqueue.h"

namespace {
int g_nOwnMusicArg = 0;
int g_nOwnMusicRow = 0;
int* g_pMusicArg = &g_nOwnMusicArg;
int* g_pMusicRow = &g_nOwnMusicRow;
// Held from the store of the loop value until its request has been served, so that a
// second sender cannot overwrite the value of a request still waiting.  A sender blocks
// here at most as long as the send before it, which shut-down ends.
std::mutex g_musicRequestMutex;
}  // namespace

LRESULT RequestSound(int index) { return SendMessage(g_hWndMain, WM_REQUEST_SOUND, index, 0); }

LRESULT RequestUserSound(short index) {
  if (index == 0) return 0;
  return RequestSound(index + kUserSoundOffset);
}

LRESULT RequestBgm(int row, int loop) {
  // The main thread reads the value while it serves the request.
  std::lock_guard<std::mutex> lock(g_musicRequestMutex);
  *g_pMusicArg = loop;
  return SendMessage(g_hWndMain, WM_REQUEST_BGM, kStageMusicSlot, row);
}

void SetMusicValueTargets(int* musicArg, int* musicRow) {
  g_pMusicArg = musicArg ? musicArg : &g_nOwnMusicArg;
  g_pMusicRow = musicRow ? musicRow : &g_nOwnMusicRow;
}

int* MusicArgTarget() { return g_pMusicArg; }
int* MusicRowTarget() { return g_pMusicRow; }
