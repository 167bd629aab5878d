#include "foundation/frame_timing.h"

#include <cstdint>

#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"

namespace {
// StartTimer / GetTimer
DWORD g_dwWorkStart = 0;
int g_nWorkTime = 0;

// CountFPS
bool g_bFpsStarted = false;
DWORD g_dwFpsStart = 0;
int g_nFpsCount = 0;
int g_nFpsLast = 0;

// FrameReady
bool g_bFrameStarted = false;
DWORD g_dwFrameDue = 0;

// ShowFPS
bool g_bShowStarted = false;
DWORD dwTime_OneSec = 0;
unsigned nFrameCt_OneSec = 0;

// SkipCount
unsigned g_nSkipCount = 0;

Direct3DActiveHook g_direct3DActive = nullptr;

// True when time a is before time b (their difference read as signed).
bool Before(DWORD a, DWORD b) { return static_cast<int32_t>(a - b) < 0; }
}  // namespace

void StartTimer() { g_dwWorkStart = timeGetTime(); }

int GetTimer(int update) {
  if (update) g_nWorkTime = static_cast<int>(timeGetTime() - g_dwWorkStart);
  return g_nWorkTime;
}

int CountFPS(int tick) {
  DWORD now = 0;
  bool haveNow = false;
  if (!g_bFpsStarted) {
    g_bFpsStarted = true;
    now = timeGetTime();
    haveNow = true;
    g_dwFpsStart = now;
  }
  if (tick) {
    if (!haveNow) now = timeGetTime();
    if (now - g_dwFpsStart > 999) {
      g_nFpsLast = g_nFpsCount;
      g_dwFpsStart = now;
      g_nFpsCount = 0;
      return g_nFpsLast;
    }
    ++g_nFpsCount;
  }
  return g_nFpsLast;
}

bool FrameReady(unsigned fps) {
  const DWORD now = timeGetTime();
  if (!g_bFrameStarted) {
    g_bFrameStarted = true;
    g_dwFrameDue = now;
  }
  if (fps == 0 || plat::gfx::Unpaced()) return true;
  if (Before(now, g_dwFrameDue)) return false;
  g_dwFrameDue = now + 1000 / fps;
  return true;
}

bool ShowFPS(unsigned fps) {
  if (!g_direct3DActive || !g_direct3DActive() || fps == 0 || plat::gfx::Unpaced()) return true;
  const DWORD now = timeGetTime();
  if (!g_bShowStarted) {
    g_bShowStarted = true;
    dwTime_OneSec = now;
  }
  // Due time of this frame, measured from the window's start.
  const double due = (1000.0 / fps) * nFrameCt_OneSec;
  if (Before(now, dwTime_OneSec)) return false;  // the window has not begun
  const DWORD elapsed = now - dwTime_OneSec;
  if (due > static_cast<double>(elapsed)) return false;
  if (++nFrameCt_OneSec >= fps) {
    // The next window starts when this one ends, so that each second holds fps periods;
    // a window that ended more than a period ago starts now (late frames do not catch up).
    nFrameCt_OneSec = 0;
    dwTime_OneSec += 1000;
    if (!Before(now, dwTime_OneSec) && static_cast<double>(now - dwTime_OneSec) >= 1000.0 / fps) dwTime_OneSec = now;
  }
  return true;
}

int SkipCount(int mode, unsigned n) {
  if (mode == 0) {
    g_nSkipCount = 0;
    return 0;
  }
  if (mode == 2) return g_nSkipCount == 0 ? 1 : 0;
  if (++g_nSkipCount >= n) {
    g_nSkipCount = 0;
    return 1;
  }
  return 0;
}

void SetDirect3DActiveHook(Direct3DActiveHook hook) { g_direct3DActive = hook; }

void ResetFrameTiming() {
  g_dwWorkStart = 0;
  g_nWorkTime = 0;
  g_bFpsStarted = false;
  g_dwFpsStart = 0;
  g_nFpsCount = 0;
  g_nFpsLast = 0;
  g_bFrameStarted = false;
  g_dwFrameDue = 0;
  g_bShowStarted = false;
  dwTime_OneSec = 0;
  nFrameCt_OneSec = 0;
  g_nSkipCount = 0;
}
