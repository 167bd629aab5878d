// Stand-in for the pixel-effect frame until it lands.
#pragma once
#include <functional>

#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "draw/surface/lock.h"

namespace effect_tmp {

inline void Follow(DDSURFACEDATA** lpDst, DDSURFACEDATA** lpSrc) {
  DDFollowShare(lpDst);
  DDFollowShare(lpSrc);
  DDRedirectBackBuffer(lpDst);
  DDRedirectBackBuffer(lpSrc);
}

// Both surfaces must be non-null when lpDTCon is set, since their lpDT is read without a test.
inline bool UsesQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
  return lpDTCon && lpDst->lpDT && lpSrc->lpDT && lpDst->lpDT->bRenderTarget &&
         lpSrc->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

// Returns true on every path, so the result does not tell whether anything was drawn.
inline bool DrawQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, const DDVERTEX* v, const std::function<void()>& stages) {
  if (!DDWriteQuad(lpSrc, v)) return true;
  if (!DDBeginScene() || !DDSetRenderTarget(lpDst)) return true;
  // The target is already set here and the source texture is bound afterwards, so a texture that
  // stages puts in slot 0 is replaced.
  stages();
  lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
  lpDevice->SetStreamSource(0, lpSrc->lpDT->lpVB, 0, sizeof(DDVERTEX));
  lpDevice->SetFVF(DDFVF_VERTEX);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  DDRestoreRenderTarget();
  return true;
}

// work runs only while both locks are held and its result is passed on; false can also mean a null
// surface or a failed lock.
inline bool Locked(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc,
                   const std::function<bool(const cSurfaceLock&, const cSurfaceLock&)>& work) {
  if (!lpDst || !lpSrc) return false;
  cSurfaceLock d, s;
  if (!d.Lock(lpDst)) return false;
  if (!s.Lock(lpSrc)) return false;
  const bool r = work(d, s);
  s.Unlock();
  d.Unlock();
  return r;
}

}  // namespace effect_tmp
