#include "draw/fade/fade.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "draw/fade/fade_blend.h"
#include "draw/surface/lock.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

// Angles of the fades in degrees, kept between calls: a fade-out runs from 90 down to 0,
// a fade-in from 0 up to 90, each with its own angle per back end.
double g_dFadeOutD3D = 90.0;
double g_dFadeOutDD = 90.0;
double g_dFadeInD3D = 0.0;
double g_dFadeInDD = 0.0;

// Direct3D: the frame as it stood at a fade-out's first call.  Each later step puts it
// back before its quad, so that a screen that is not drawn again while it fades out
// darkens as on DirectDraw instead of step upon step.
struct cD3DSnapshot {
  std::vector<uint8_t> bytes;
  int rowBytes = 0, rows = 0;
};
cD3DSnapshot g_D3DSnapshot;

void TakeD3DSnapshot() {
  cD3DSnapshot& s = g_D3DSnapshot;
  s.rows = 0;
  cSurfaceLock lock;
  if (!lock.Lock(&BackBuffer)) return;
  s.rowBytes = lock.m_lpSD->nWidth * lock.m_nBytes;
  s.bytes.resize(static_cast<size_t>(s.rowBytes) * static_cast<size_t>(lock.m_lpSD->nHeight));
  for (int y = 0; y < lock.m_lpSD->nHeight; ++y)
    std::memcpy(s.bytes.data() + static_cast<size_t>(y) * s.rowBytes, lock.Row(y), static_cast<size_t>(s.rowBytes));
  s.rows = lock.m_lpSD->nHeight;
}

void PutBackD3DSnapshot() {
  const cD3DSnapshot& s = g_D3DSnapshot;
  if (s.rows == 0) return;
  cSurfaceLock lock;
  if (!lock.Lock(&BackBuffer)) return;
  // The target may have changed its size or depth since (a reset): then it stays as drawn.
  if (lock.m_lpSD->nWidth * lock.m_nBytes != s.rowBytes || lock.m_lpSD->nHeight != s.rows) return;
  for (int y = 0; y < s.rows; ++y)
    std::memcpy(lock.Row(y), s.bytes.data() + static_cast<size_t>(y) * s.rowBytes, static_cast<size_t>(s.rowBytes));
}

// Direct3D: a black quad over the whole (redirected) back buffer, alpha 255 minus the
// sine of the angle.  False when the scene or the render target cannot be set.
bool DrawD3DOverlay(double dAngle) {
  const int a = static_cast<int>(std::sin(dAngle * kDegree) * 255.0);
  const uint32_t color = static_cast<uint32_t>(255 - a) << 24;
  DDSURFACEDATA* lpTarget = &BackBuffer;
  DDRedirectBackBuffer(&lpTarget);
  if (!lpTarget->lpDT) return true;
  DDVERTEX v[4];
  const int w = lpTarget->nWidth, h = lpTarget->nHeight;
  DDMakeQuad(v, 0, 0, w, h, 0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), lpTarget->nTexWidth,
             lpTarget->nTexHeight, color);
  if (!DDWriteQuad(lpTarget, v)) return true;
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  if (!DDBeginScene() || !DDSetRenderTarget(lpTarget)) return false;
  lpDevice->SetStreamSource(0, lpTarget->lpDT->lpVB, 0, sizeof(DDVERTEX));
  lpDevice->SetFVF(DDFVF_VERTEX);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  return DDRestoreRenderTarget() != 0;
}

// DirectDraw: at 8 bits the palette entries blended toward the colour and sent to the
// display; at 16, 24 and 32 bits the snapshot blended into the back buffer.
void DrawDDStep(PALETTEENTRY* pal, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dAngle,
                const PALETTEENTRY* srcPal) {
  const int f = static_cast<int>(std::sin(dAngle * kDegree) * 256.0);
  if (g_nBpp == 8) {
    DDBlendPalette(pal, nFirst, nLast, f, bRed, bGreen, bBlue, srcPal);
    if (!DDClampPaletteRange(&nFirst, &nLast)) return;
    if (g_lpDDPalette)
      g_lpDDPalette->SetEntries(0, static_cast<DWORD>(nFirst), static_cast<DWORD>(nLast - nFirst + 1), pal + nFirst);
  } else if (g_nBpp == 16 || g_nBpp == 24 || g_nBpp == 32) {
    DDFade_UnPal(&BackBuffer, f, bRed, bGreen, bBlue, &ScreenCopySD);
  }
}

// The snapshot every DirectDraw step above 8 bits blends from, taken on a fade's first call.
void TakeSnapshot() {
  if (g_nBpp != 8) DDBlt(&ScreenCopySD, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &BackBuffer, 0, 0, 0);
}

// One call of a fade whose angle runs from dStart to dEnd: draws the step of the current
// angle, then moves the angle on; the call that finds it at the end puts it back to the
// start and reports the fade finished.
bool FadeStep(double& angle, double dStart, double dEnd, PALETTEENTRY* pal, int nFirst, int nLast, BYTE bRed,
              BYTE bGreen, BYTE bBlue, double dStep, const PALETTEENTRY* srcPal, BYTE bFinishNow) {
  if (lpDTCon) {
    const bool out = dEnd < dStart;
    if (out && angle == dStart) TakeD3DSnapshot();
    else if (out) PutBackD3DSnapshot();
    if (bFinishNow) angle = dEnd;
    // A scene or render target that cannot be set tries the same step on the next call.
    if (!DrawD3DOverlay(angle)) return false;
  } else {
    if (angle == dStart) TakeSnapshot();
    if (bFinishNow) angle = dEnd;
    DrawDDStep(pal, nFirst, nLast, bRed, bGreen, bBlue, angle, srcPal);
  }
  const bool down = dEnd < dStart;
  if (down ? angle > dEnd : angle < dEnd) {
    angle += down ? -dStep : dStep;
    if (down ? angle < dEnd : angle > dEnd) angle = dEnd;
    return false;
  }
  angle = dStart;
  return true;
}

}  // namespace

bool DDFadeOut(PALETTEENTRY* pal, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
               const PALETTEENTRY* srcPal, BYTE bFinishNow) {
  return FadeStep(lpDTCon ? g_dFadeOutD3D : g_dFadeOutDD, 90.0, 0.0, pal, nFirst, nLast, bRed, bGreen, bBlue, dStep,
                  srcPal, bFinishNow);
}

bool DDFadeIn(PALETTEENTRY* pal, int nFirst, int nLast, BYTE bRed, BYTE bGreen, BYTE bBlue, double dStep,
              const PALETTEENTRY* srcPal, BYTE bFinishNow) {
  return FadeStep(lpDTCon ? g_dFadeInD3D : g_dFadeInDD, 0.0, 90.0, pal, nFirst, nLast, bRed, bGreen, bBlue, dStep,
                  srcPal, bFinishNow);
}
