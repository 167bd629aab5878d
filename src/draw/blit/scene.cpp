#include "draw/blit/scene.h"

#include <cstdint>

#include "draw/blit/blit.h"
#include "foundation/frame_timing.h"
#include "foundation/log.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"

int DDBeginScene() {
  if (!lpDTCon || !lpDevice) return 0;
  if (lpDTCon->bSceneOpen) return 1;
  const HRESULT hr = lpDevice->BeginScene();
  if (FAILED(hr)) {
    WriteLog("BeginScene Err %x", static_cast<unsigned>(hr));
    return 0;
  }
  lpDTCon->bSceneOpen = 1;
  return 1;
}

void DDEndScene() {
  if (lpDTCon && lpDevice && lpDTCon->bSceneOpen) {
    lpDevice->EndScene();
    lpDTCon->bSceneOpen = 0;
  }
}

int DDSetRenderTarget(DDSURFACEDATA* lpSD) {
  if (!lpSD || !lpSD->lpDT || !lpSD->lpDT->bRenderTarget || !lpDevice) return 0;
  const HRESULT hr = lpDevice->SetRenderTarget(0, lpSD->lpDT->lpSurface);
  if (FAILED(hr)) {
    WriteLog("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), lpSD->szFile);
    return 0;
  }
  return 1;
}

int DDRestoreRenderTarget() {
  if (!lpDTCon) return 0;
  DDSURFACEDATA* lpRest = lpDTCon->lpRestTarget;
  // Without a resting surface (its creation failed) there is nothing to set back.
  if (!lpRest || !lpRest->lpDT || !lpRest->lpDT->lpSurface) return 1;
  return DDSetRenderTarget(lpRest);
}

void DDSetVirBackBuffer(int bOn) {
  if (!lpDTCon) return;
  if (lpDTCon->bVirBackBuffer && !bOn && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
    DDCopySurface(&BackBuffer, &VirBackBuffer);
  lpDTCon->bVirBackBuffer = bOn;
  lpDTCon->lpRestTarget = bOn ? &BackBuffer : &VirBackBuffer;
  DDRestoreRenderTarget();
}

int DDRedirectBackBuffer(DDSURFACEDATA** lplpSD) {
  if (lpDTCon && lpDTCon->bVirBackBuffer && *lplpSD == &BackBuffer) {
    *lplpSD = &VirBackBuffer;
    return 1;
  }
  return 0;
}

void DDCopySurface(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
  if (!lpDTCon) return;
  lpDTCon->bCopyVirBack = 1;
  DDSetAlphaOp(D3DTOP_DISABLE);
  DDBlt(lpDst, 0, 0, lpSrc->nWidth, lpSrc->nHeight, lpSrc, 0, 0, 0);
  DDResetAlphaOp();
  lpDTCon->bCopyVirBack = 0;
}

namespace {

// With vertical sync the device shows each presented frame at the display's next refresh;
// it is made for a display of this rate.
constexpr unsigned kVSyncHz = 60;

// Of the frames of a rate above the refresh rate, those that fall on a new refresh: frame
// n of each second is shown when n x refresh / fps reaches a new whole number.
unsigned g_nFastFrame = 0;

bool ShowsOnNewRefresh(unsigned nFps) {
  if (g_nFastFrame >= nFps) g_nFastFrame = 0;
  const unsigned n = g_nFastFrame++;
  return n == 0 || (static_cast<uint64_t>(n) * kVSyncHz) / nFps != (static_cast<uint64_t>(n - 1) * kVSyncHz) / nFps;
}

}  // namespace

int DDFlip(unsigned nFps) {
  if (!lpDTCon) return 1;
  if (lpDTCon->bVirBackBuffer) DDCopySurface(&BackBuffer, &VirBackBuffer);
  // A stage plays at its own frame rate.  Without vertical sync, and with it at a rate
  // other than the refresh rate, the clock paces the frames; with the sync a slower
  // stage's frame is then shown at the refresh after its time, and a faster stage shows
  // only the frames that fall on a new refresh (the others are drawn and not shown).
  if (!g_bVSync || (nFps != 0 && nFps != kVSyncHz)) {
    while (!ShowFPS(nFps)) Sleep(1);
  }
  if (g_bVSync && nFps > kVSyncHz && !ShowsOnNewRefresh(nFps)) {
    DDEndScene();
    return 1;
  }
  DDEndScene();
  const HRESULT hr = lpDevice->Present(nullptr, nullptr, nullptr, nullptr);
  if (hr == D3DERR_DEVICELOST) {
    // Full screen: the window goes to the task bar without taking the focus; the
    // recovery runs when it is activated again.
    if (g_nWindowMode == 0) ShowWindow(g_hWndDD, SW_SHOWMINNOACTIVE);
    return 0;
  }
  return 1;
}
