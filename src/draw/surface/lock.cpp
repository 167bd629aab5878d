/*
 * Maps a surface's pixels into memory under either back end, and switches a full-screen display so
 * that a message box can be seen. cSurfaceLock::Lock notes in m_kind which surface it mapped, and
 * Unlock reads that to undo the matching step, so Get and Set are valid only between the two.
 * DDMesBox puts MessageBox between DDSetDialogMode(1) and DDSetDialogMode(0).
 */
#include "draw/surface/lock.h"

#include <cstring>

#include "draw/blit/blit.h"
#include "draw/blit/scene.h"
#include "foundation/log.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"

uint32_t cSurfaceLock::Get(int x, int y) const {
  // With a pitch of 1024 pixels at 4 bytes each, (3, 2) lies 2 * 1024 * 4 + 3 * 4 = 8204 bytes in.
  const uint8_t* p = Row(y) + x * m_nBytes;
  switch (m_nBytes) {
    case 1: return *p;
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

void cSurfaceLock::Set(int x, int y, uint32_t v) const {
  uint8_t* p = Row(y) + x * m_nBytes;
  switch (m_nBytes) {
    // Narrow pixels keep the low bits: 0x12345678 is stored as 0x78 here and as 0x5678 at two
    // bytes.
    case 1: *p = static_cast<uint8_t>(v); break;
    case 2: {
      const uint16_t w = static_cast<uint16_t>(v);
      std::memcpy(p, &w, 2);
      break;
    }
    default: std::memcpy(p, &v, 4); break;
  }
}

bool cSurfaceLock::Lock(DDSURFACEDATA* lpSD) {
  // One object holds one lock at a time, so locking again first finishes the earlier one.
  Unlock();
  if (!lpSD) return false;
  if (lpDTCon) {
    // Both calls can replace lpSD, so they come before its lpDT is read and before it is compared
    // with BackBuffer.
    DDFollowShare(&lpSD);
    DDRedirectBackBuffer(&lpSD);
    m_nBpp = g_nBpp;
    m_nBytes = g_nBpp / 8;
    m_lpBits = nullptr;
    DTDATA* dt = lpSD->lpDT;
    if (!dt || !dt->lpSurface || !lpDevice) return false;
    D3DLOCKED_RECT lock{};
    if (lpSD != &BackBuffer && dt->bRenderTarget) {
      if (!dt->lpSystemSurface) return false;
      // A render target is not locked itself: its pixels are copied to the system-memory surface
      // and the caller works on that copy.
      if (FAILED(lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface))) {
        Trace("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
        return false;
      }
      if (FAILED(dt->lpSystemSurface->LockRect(&lock, nullptr, 0))) {
        Trace("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
        return false;
      }
      m_kind = kD3DTarget;
    } else {
      if (FAILED(dt->lpSurface->LockRect(&lock, nullptr, 0))) {
        DebugBoxF("%s", "FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
        return false;
      }
      m_kind = lpSD == &BackBuffer ? kD3DBack : kD3DTexture;
    }
    // Set only once the mapping has succeeded, because Unlock takes a non-null m_lpSD to mean that
    // something is locked.
    m_lpSD = lpSD;
    m_lpBits = lock.pBits;
    m_nPitch = lock.Pitch / m_nBytes;
    return true;
  }
  m_nBpp = g_nBpp;
  m_nBytes = g_nBpp / 8;
  DDSURFACEDESC2 desc{};
  void* bits = nullptr;
  if (!lpSD->lpDDPart || !lpSD->lpDDPart->lpDDS) return false;
  if (!DDLock(lpSD, &desc, &bits, g_nBpp) || !bits) return false;
  m_lpSD = lpSD;
  m_lpBits = bits;
  m_nPitch = desc.lPitch / m_nBytes;
  m_kind = kDD;
  return true;
}

int cSurfaceLock::Unlock() {
  if (!m_lpSD) return 0;
  DDSURFACEDATA* lpSD = m_lpSD;
  switch (m_kind) {
    case kD3DBack:
      if (FAILED(lpSD->lpDT->lpSurface->UnlockRect()))
        Trace("Back :: D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
      break;
    case kD3DTarget:
      if (FAILED(lpSD->lpDT->lpSystemSurface->UnlockRect()))
        Trace("D3D_OK != m_lpSD->lpDT->lpSystemSurface->UnlockRect();");
      // Carries the copy back to the render target, even after a lock that only read. The copy has
      // to be unlocked before this.
      if (FAILED(lpDevice->UpdateSurface(lpSD->lpDT->lpSystemSurface, nullptr, lpSD->lpDT->lpSurface, nullptr)))
        DebugBoxF("%s", "FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, NULL)");
      break;
    case kD3DTexture:
      if (FAILED(lpSD->lpDT->lpSurface->UnlockRect())) Trace("D3D_OK != m_lpSD->lpDT->lpSurface->UnlockRect();");
      break;
    case kDD: lpSD->lpDDPart->lpDDS->Unlock(nullptr); break;
    case kNone: break;
  }
  // Cleared even when a call above failed, so a second Unlock, or the destructor after it, returns
  // 0 and touches nothing.
  m_lpSD = nullptr;
  m_lpBits = nullptr;
  m_kind = kNone;
  return 1;
}

bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpBits, int nBpp) {
  if (lpDTCon) {
    Trace("D3DではDDLockは未対応");
    return true;
  }
  if (!lpSD || !lpSD->lpDDPart || !lpSD->lpDDPart->lpDDS) return false;
  std::memset(lpDesc, 0, sizeof(*lpDesc));
  // DirectDraw checks dwSize to recognise the structure, so it must be filled in before Lock.
  lpDesc->dwSize = sizeof(*lpDesc);
  if (FAILED(lpSD->lpDDPart->lpDDS->Lock(nullptr, lpDesc, DDLOCK_WAIT, nullptr))) return false;
  if (nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32) *lplpBits = lpDesc->lpSurface;
  return true;
}

namespace {
void HideCursor() {
  // ShowCursor lowers a counter and returns the new value; the cursor is hidden below zero. From 2
  // it takes three calls: 1, 0, -1.
  while (ShowCursor(FALSE) >= 0) {
  }
}
}  // namespace

int DDSetDialogMode(int bOn) {
  if (g_nWindowMode) return 1;
  if (lpDTCon && lpDevice) {
    if (bOn) {
      // Direct3D refuses dialog mode between BeginScene and EndScene, so an open scene is ended
      // first.
      DDEndScene();
      if (FAILED(lpDevice->SetDialogBoxMode(TRUE))) {
        Trace("D3D_OK != lpDevice->SetDialogBoxMode(TRUE)");
        return 0;
      }
      ShowCursor(TRUE);
    } else {
      HideCursor();
      if (FAILED(lpDevice->SetDialogBoxMode(FALSE))) return 0;
    }
  } else if (g_lpDD) {
    if (bOn) {
      if (FAILED(g_lpDD->FlipToGDISurface())) return 0;
      ShowCursor(TRUE);
    } else {
      HideCursor();
    }
  }
  return 1;
}

int DDMesBox(const char* lpText, const char* lpCaption, UINT uType) {
  if (!DDSetDialogMode(1)) {
    TraceF("DDMesBox 失敗! %s, %s", lpText, lpCaption);
    return 0;
  }
  // Blocks until the box is closed. The button pressed is not passed on: a result of 1 means only
  // that the box was attempted.
  MessageBox(g_hWndDD, lpText, lpCaption, uType);
  DDSetDialogMode(0);
  return 1;
}
