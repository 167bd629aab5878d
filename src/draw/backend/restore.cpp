#include "draw/backend/restore.h"

#include <cstring>
#include <vector>

#include "draw/backend/init.h"
#include "draw/blit/scene.h"
#include "draw/font/font_restore.h"
#include "draw/surface/copy_bitmap.h"
#include "draw/surface/create.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

namespace {

// A surface whose picture comes from a file (not an empty one).
bool HasPictureFile(const DDSURFACEDATA& sd) { return sd.szFile[0] != '\0' && std::strcmp(sd.szFile, "E") != 0; }

template <typename T>
void ReleaseInto(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// Lets go of everything the reset takes away: the video-memory textures of the listed
// surfaces and the back buffer.  System-memory textures, the system copies of render
// targets and the vertex buffers live through a reset.
void ReleaseDeviceSurfaces() {
  lpDevice->SetTexture(0, nullptr);
  for (const DDSURFACELISTENTRY& e : g_SurfaceList) {
    DTDATA* dt = e.lpSD ? e.lpSD->lpDT : nullptr;
    if (!dt || dt->nMemType == DTMEMORYTYPE_SYSTEM) continue;
    ReleaseInto(dt->lpTexture);
    ReleaseInto(dt->lpSurface);
  }
  DDFontListLost();
  if (BackBuffer.lpDT) ReleaseInto(BackBuffer.lpDT->lpSurface);
}

// Makes every listed surface again, in the order of creation: pictures from their
// files, empty surfaces empty and flagged.
void RecreateListedSurfaces() {
  std::vector<DDSURFACEDATA*> surfaces;
  for (const DDSURFACELISTENTRY& e : g_SurfaceList) surfaces.push_back(e.lpSD);
  for (DDSURFACEDATA* sd : surfaces) {
    DTDATA* dt = sd ? sd->lpDT : nullptr;
    if (!dt) continue;
    const int bShare = sd->lpShare != nullptr;
    if (HasPictureFile(*sd)) {
      char file[sizeof(sd->szFile)];
      std::memcpy(file, sd->szFile, sizeof(file));
      if (DDCreateSurfaceFromFile(sd, file, dt->bColorKey, g_nBpp, sd->nDDMem, dt->nMemType, bShare,
                                  dt->lpIndexMap != nullptr, sd->nMirrorW, sd->nMirrorH, 1) != DDCREATE_OK)
        Trace("Err");
    } else {
      if (!DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bColorKey, sd->nDDMem, dt->nMemType, bShare, 1))
        Trace("Err");
      sd->bLost = 1;
    }
  }
}

}  // namespace

int DDRestoreSurface() {
  if (!lpDTCon) {
    Trace("DDではDDRestoreSurfaceは未対応");
    return 1;
  }
  Trace("Restore In");
  if (!lpDevice) return 0;
  // A device that works keeps its surfaces, and one still lost is left for the next
  // request: only a device ready to be reset loses anything here.
  const HRESULT state = lpDevice->TestCooperativeLevel();
  if (state == D3D_OK) {
    Trace("Restore Out");
    return 1;
  }
  if (state != D3DERR_DEVICENOTRESET) {
    Trace("復旧失敗…リセット可能な状態ではありません…");
    return 0;
  }
  DDEndScene();
  ReleaseDeviceSurfaces();
  if (FAILED(lpDevice->Reset(&lpDTCon->d3dpp))) return 0;
  DDSetRenderStates();
  if (BackBuffer.lpDT) {
    DTDATA* back = BackBuffer.lpDT;
    lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back->lpSurface);
    if (back->lpSurface) back->lpSurface->GetDesc(&back->desc);
  }
  RecreateListedSurfaces();
  DDRestoreRenderTarget();
  DDFontListRestore();
  if (g_nWindowMode == 0) ShowWindow(g_hWndDD, SW_SHOWNORMAL);
  Trace("Restore Out");
  return 1;
}

bool DDRestore() {
  if (lpDTCon) {
    Trace("D3DではDDRestoreは未対応");
    return true;
  }
  IDirectDrawSurface7* primary = PrimarySD.lpDDPart ? PrimarySD.lpDDPart->lpDDS : nullptr;
  if (!primary || primary->IsLost() != DDERR_SURFACELOST) return true;
  primary->Restore();
  IDirectDrawSurface7* back = BackBuffer.lpDDPart ? BackBuffer.lpDDPart->lpDDS : nullptr;
  if (back && back->IsLost() == DDERR_SURFACELOST) back->Restore();
  for (int i = 0; g_lpSurfaceTable && i < g_nSurfaceCount; ++i) {
    DDSURFACEDATA& sd = g_lpSurfaceTable[i];
    IDirectDrawSurface7* s = sd.lpDDPart ? sd.lpDDPart->lpDDS : nullptr;
    if (!s || s->IsLost() != DDERR_SURFACELOST) continue;
    // A surface that stays lost cannot be refilled.
    if (FAILED(s->Restore())) continue;
    if (sd.nDDMem != 0) continue;
    if (HasPictureFile(sd)) {
      DDReloadBitmap(&sd, g_nBpp);
    } else {
      sd.bLost = 1;
    }
  }
  if (g_nBpp == 8 && g_lpDDPalette) g_lpDDPalette->SetEntries(0, 0, 256, g_PaletteCopy);
  DDFontListRestore();
  return true;
}

LRESULT RequestDeviceReset() { return SendMessage(g_hWndMain, WM_REQUEST_RESTORE, 0, 0); }

LRESULT ServeDeviceReset() {
  DDRestoreSurface();
  return 0;
}
