// Pixel access to a surface on either back end, the DirectDraw lock, and the dialog mode
// that lets a message box or dialog appear over a full-screen display.
#pragma once
#include "draw/surface/surface.h"

class cSurfaceLock {
 public:
  cSurfaceLock() = default;
  ~cSurfaceLock() { Unlock(); }
  cSurfaceLock(const cSurfaceLock&) = delete;
  cSurfaceLock& operator=(const cSurfaceLock&) = delete;

  bool Lock(DDSURFACEDATA* lpSD);
  int Unlock();

  DDSURFACEDATA* m_lpSD = nullptr;
  void* m_lpBits = nullptr;
  int m_nPitch = 0;  // in pixels
  int m_nBpp = 32;
  int m_nBytes = 4;

  // Pixel helpers over the locked memory (x, y inside the surface).
  uint8_t* Row(int y) const { return static_cast<uint8_t*>(m_lpBits) + static_cast<ptrdiff_t>(y) * m_nPitch * m_nBytes; }
  uint32_t Get(int x, int y) const;
  void Set(int x, int y, uint32_t v) const;

 private:
  enum { kNone, kD3DBack, kD3DTarget, kD3DTexture, kDD } m_kind = kNone;
};

bool DDLock(DDSURFACEDATA* lpSD, DDSURFACEDESC2* lpDesc, void** lplpBits, int nBpp);
int DDMesBox(const char* lpText, const char* lpCaption, UINT uType);
int DDSetDialogMode(int bOn);
