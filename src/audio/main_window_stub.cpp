/*
 * Carries out, in the window procedure, what other threads ask for by message: a sound, a change
 * of music or the closing of the game. MainWindowProc hands requests to the two Serve functions,
 * which work on g_SoundSets and g_Bgm. Closing runs in steps: WM_CLOSE destroys the window only
 * once no pause thread exists, and that brings WM_DESTROY, which ends the message loop.
 */
#include "audio/main_window_stub.h"

#include <iterator>

#include "audio/bgm/bgm.h"
#include "audio/sound_stub.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/request.h"
#include "foundation/thread.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

cSafeVector<std::string> g_MusicFiles(1);
int g_nMenuMusicLoop[4] = {1, 1, 1, 1};

namespace {
StageCloseHook g_stageClose = nullptr;
}  // namespace

void SetStageCloseHook(StageCloseHook hook) { g_stageClose = hook; }

LRESULT ServeSoundRequest(WPARAM index) {
  DS_Play(g_SoundSets.At(static_cast<int>(index)), 0);
  return 0;
}

LRESULT ServeMusicRequest(WPARAM slot, LPARAM row) {
  // Menu slots index their own table; anything past the stage slot does nothing.
  static_assert(std::size(g_nMenuMusicLoop) == kStageMusicSlot);
  // WPARAM is unsigned, so a negative slot arrives as a huge number and matches neither branch.
  if (slot < std::size(g_nMenuMusicLoop)) {
    g_Bgm.Play(0, static_cast<int>(slot), g_nMenuMusicLoop[slot], 0, 1);
  } else if (slot == kStageMusicSlot) {
    *MusicRowTarget() = static_cast<int>(row);
    g_Bgm.SetFile(static_cast<int>(kStageMusicSlot), g_MusicFiles.At(static_cast<int>(row)).c_str());
    if (row == 0) {
      g_Bgm.Stop();
    } else {
      // Forced, because the slot number is the same for every row: without it a new row's file
      // would count as already playing.
      g_Bgm.Play(0, static_cast<int>(kStageMusicSlot), *MusicArgTarget(), 0, 1);
    }
  }
  return 0;
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_REQUEST_SOUND:
      return ServeSoundRequest(wParam);
    case WM_REQUEST_BGM:
      return ServeMusicRequest(wParam, lParam);
    case WM_CLOSE:
      if (thPause.m_hThread) {
        Trace("WM_CLOSE thPause.m_hThread");
        if (g_stageClose) g_stageClose();
        PostThreadMessage(thPause.m_dwThreadId, WM_QUIT, 0, 0);
        return 0;
      }
      Trace("WM_CLOSE 成功！");
      g_Bgm.Stop();
      ExitGameThreads();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: {
      Trace("WM_DESTROY");
      HWND expected = hwnd;
      // Clears the handle only if it still names this window; another window's handle stays.
      g_hWndMain.compare_exchange_strong(expected, nullptr);
      PostQuitMessage(0);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}
