/*
 * Makes, measures and releases surfaces for two back ends: Direct3D when lpDTCon is set,
 * DirectDraw otherwise. DDCreateSurface and DDCreateSurfaceFromFile choose the back end, whose
 * helper allocates its part of the record, makes the resources and fills in the sizes. With
 * bRestore the Direct3D helpers reuse the record's texture number, vertex buffer and list entry
 * and remake only what is needed. Pictures are checked against the picture budget before they are
 * made and held in it afterwards; DDReleaseSurfaceData gives the dots back along with the
 * resources.
 */
#include "draw/surface/create.h"

#include <algorithm>
#include <cstring>

#include "draw/surface/copy_bitmap.h"
#include "draw/surface/picture_budget.h"
#include "draw/blit/fill.h"
#include "draw/palette/palette.h"
#include "draw/blit/scene.h"
#include "draw/blit/blit.h"
#include "draw/blit/queue.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/d3d/d3dx9.h"
#include "platform/gfx/gdi/gdi.h"
#include "platform/win/window.h"

namespace {

void CopyName(char* dst, const char* src) {
  std::strncpy(dst, src, 259);
  dst[259] = '\0';
}

// A texture failure that leaves the program unusable: the user is told and the program
// ends in order.
void TextureFailure() {
  // The box appears only when an error text is set, but the program is closed either way. Callers
  // still return a failure after this.
  if (!lpDTCon->strTextureError.empty()) ErrorBoxF("%s", lpDTCon->strTextureError.c_str());
  CloseAfterError();
}

// New Direct3D record: name, file, memory type and key flag, and unless it is shared a
// texture number and its own vertex buffer.
HRESULT StartD3DRecord(DDSURFACEDATA* lpSD, const char* lpName, const char* lpFile, int bColorKey, int nMemType,
                       int bShare) {
  DTDATA* dt = lpSD->lpDT;
  CopyName(lpSD->szName, lpName);
  CopyName(lpSD->szFile, lpFile);
  dt->nMemType = static_cast<DTMEMORYTYPE>(nMemType);
  // The pointers are cleared without a release, so the record must own nothing when it arrives
  // here.
  dt->lpSurface = dt->lpSystemSurface = nullptr;
  dt->lpVB = nullptr;
  dt->lpTexture = nullptr;
  dt->lpIndexMap = nullptr;
  dt->bColorKey = bColorKey == 1;
  // A shared record stops here: it takes no texture number and its vertex buffer stays null.
  if (bShare) return D3D_OK;
  dt->nTextureNo = lpDTCon->nTextureCount++;
  // Four vertices make one quad. A managed buffer survives a device reset, so a restore does not
  // make it again.
  return lpDevice->CreateVertexBuffer(4 * sizeof(DDVERTEX), D3DUSAGE_WRITEONLY, DDFVF_VERTEX, D3DPOOL_MANAGED, &dt->lpVB,
                                      nullptr);
}

// The picture's size from its file's headers: the picture loads exactly when this is true.
bool PictureSize(const char* lpFile, int* w, int* h) { return plat::gfx::ReadBmpSize(lpFile, w, h); }

// Whether a new picture of w x h dots may be held with those held already; a refusal
// is logged.  (A picture made again for a lost device is held already.)
bool PictureFits(const char* lpFile, int w, int h) {
  if (picture_budget::Fits(w, h)) return true;
  WriteLog("%s : 絵の合計が %lld ドットを超えるため読み込みません (%d x %d)", lpFile,
           static_cast<long long>(picture_budget::Limit()), w, h);
  return false;
}

// Makes an empty Direct3D surface, trying video memory first when a video type is asked for and
// falling back to system memory when it runs out. Returns false on failure; what was already made
// stays in the record until DDReleaseSurfaceData.
bool CreateSurfaceD3D(DDSURFACEDATA* lpSD, int w, int h, int bColorKey, int nDDMem, int nMemType, int bShare,
                      int bRestore) {
  lpSD->AllocBackEnd();
  DTDATA* dt = lpSD->lpDT;
  // The test of bRestore comes first so that a restore does not draw a second texture number or
  // replace the vertex buffer.
  if (!bRestore && FAILED(StartD3DRecord(lpSD, "OffScreen", "E", bColorKey, nMemType, bShare))) {
    WriteLog("CreateVertexBuffer Err");
    return false;
  }
  // A shared surface only records its size: no texture is made, nothing is cleared and it is not
  // listed.
  if (bShare) {
    lpSD->nWidth = lpSD->nTexWidth = w;
    lpSD->nHeight = lpSD->nTexHeight = h;
    lpSD->nDDMem = nDDMem;
    return true;
  }
  int tw = w, th = h;
  DDAdjustTextureSize(&tw, &th);
  // An oversized texture is only logged; the creation below is still tried and decides the
  // outcome.
  if (!DDCheckTextureSize(tw, th)) WriteLog("上記の理由でテクスチャの描画が失敗する可能性があります。(空)");
  if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
  bool switched = false;
  if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
    dt->bRenderTarget = 1;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                         D3DUSAGE_RENDERTARGET, lpDTCon->fmtTexture, D3DPOOL_DEFAULT, &dt->lpTexture);
    // Only a lack of video memory leads to the fallback; another error ends the call. switched
    // lets the system-memory branch below run during a restore too.
    if (hr == D3DERR_OUTOFVIDEOMEMORY) {
      WriteLog("VRAM不足のためシステムメモリにテクスチャを作成します。(空)");
      dt->nMemType = DTMEMORYTYPE_SYSTEM;
      switched = true;
    } else if (FAILED(hr)) {
      return false;
    }
  }
  // A system-memory texture survives a lost device, so a restore keeps the old one unless the type
  // has just changed.
  if (dt->nMemType == DTMEMORYTYPE_SYSTEM && (!bRestore || switched)) {
    dt->bRenderTarget = 0;
    const HRESULT hr = D3DXCreateTexture(lpDevice, static_cast<UINT>(tw), static_cast<UINT>(th), 1, D3DUSAGE_DYNAMIC,
                                         lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM, &dt->lpTexture);
    if (FAILED(hr)) {
      WriteLog("D3DXCreateTexture Err hr = %x", static_cast<unsigned>(hr));
      TextureFailure();
      return false;
    }
  }
  // The level surface belongs to its texture, so a new texture needs a new one. A system-memory
  // texture kept through a restore keeps its surface as well.
  if (!dt->lpSurface || switched || dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
    if (dt->lpSurface) dt->lpSurface->Release();
    dt->lpSurface = nullptr;
    const HRESULT hr = dt->lpTexture ? dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface) : E_FAIL;
    if (FAILED(hr)) {
      WriteLog("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
      return false;
    }
  }
  dt->lpSurface->GetDesc(&dt->desc);
  // This copy lives in system memory and outlives a lost device, so it is made only the first
  // time. It takes its size and format from the texture's own description.
  if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT && !bRestore) {
    const HRESULT hr = lpDevice->CreateOffscreenPlainSurface(dt->desc.Width, dt->desc.Height, dt->desc.Format,
                                                             D3DPOOL_SYSTEMMEM, &dt->lpSystemSurface, nullptr);
    if (FAILED(hr)) {
      WriteLog("CreateOffscreenPlainSurface Err hr = %x", static_cast<unsigned>(hr));
      TextureFailure();
      return false;
    }
  }
  // nWidth and nHeight keep the size asked for, while the nTex fields take the texture's real
  // size. A 300 x 200 surface may sit in a 512 x 256 texture.
  lpSD->nWidth = w;
  lpSD->nHeight = h;
  lpSD->nTexWidth = static_cast<int>(dt->desc.Width);
  lpSD->nTexHeight = static_cast<int>(dt->desc.Height);
  // A new surface holds the transparent colour, as a new DirectDraw surface does: a
  // surface with a colour key starts transparent (transparent black), one without shows
  // the colour.  (Cleared to the opaque form alone, an empty keyed surface drawn with its
  // key showed its undrawn dots in the transparent colour.)
  if (DDSetRenderTarget(lpSD)) {
    // The back buffer is cleared to the opaque form even when its record has a colour key.
    const bool keyed = dt->bColorKey && lpSD != &BackBuffer;
    lpDevice->Clear(0, nullptr, D3DCLEAR_TARGET, keyed ? lpDTCon->dwTransmitTex : lpDTCon->dwTransmitBack, 1.0f, 0);
    DDRestoreRenderTarget();
  }
  if (!bRestore) ListSurface(lpSD, dt->nTextureNo);
  return true;
}

// The surface's memory is not cleared when made: it is filled with colour 0 here, or with
// bClear 0 by a picture's copy (CopyBitmap), which fills with colour 0 first what it will
// not cover.  Either way each dot is written once.
bool CreateSurfaceDD(DDSURFACEDATA* lpSD, int w, int h, int bColorKey, int nDDMem, bool bClear = true) {
  lpSD->AllocBackEnd();
  if (!g_lpDD) return false;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.dwWidth = static_cast<DWORD>(w);
  desc.dwHeight = static_cast<DWORD>(h);
  // Any nDDMem other than 1 asks for video memory first; when that fails, system memory is tried
  // below.
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | (nDDMem == 1 ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
  desc.ddsCaps.dwCaps4 = DDSCAPS4_UNCLEARED;
  IDirectDrawSurface7* s = nullptr;
  int mem = nDDMem;
  if (FAILED(g_lpDD->CreateSurface(&desc, &s, nullptr))) {
    // The request was already for system memory, so there is nothing left to fall back to.
    if (nDDMem == 1) {
      WriteLog("CreateSurface System Err");
      return false;
    }
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
    if (FAILED(g_lpDD->CreateSurface(&desc, &s, nullptr))) {
      WriteLog("CreateSurface Video -> System Err");
      return false;
    }
    mem = 1;
  }
  // The old surface is let go only once the new one exists, so a failed creation leaves the record
  // as it was.
  if (lpSD->lpDDPart->lpDDS) lpSD->lpDDPart->lpDDS->Release();
  lpSD->lpDDPart->lpDDS = s;
  if (bColorKey == 1) {
    // Low and high ends are equal, so the key range is a single colour.
    DDCOLORKEY key{g_dwColorKey, g_dwColorKey};
    if (FAILED(s->SetColorKey(DDCKEY_SRCBLT, &key))) WriteLog("SetColorKey Err");
  }
  lpSD->nWidth = lpSD->nTexWidth = w;
  lpSD->nHeight = lpSD->nTexHeight = h;
  if (bClear) DDClearNewSurfaceDD(lpSD);
  lpSD->nDDMem = mem;
  return true;
}

// Loads a picture into a Direct3D texture. The result is a DDCREATE_ code, or the failing HRESULT
// itself when the texture or its surface could not be made; DDReportCreateError understands both.
int CreateFromFileD3D(DDSURFACEDATA* lpSD, const char* lpFile, int bColorKey, int nBpp, int nDDMem, int nMemType,
                      int bShare, int bIndexMap, int nMirrorW, int nMirrorH, int bRestore) {
  lpSD->AllocBackEnd();
  DTDATA* dt = lpSD->lpDT;
  if (!bRestore) {
    const HRESULT hr = StartD3DRecord(lpSD, "OffScreenFromFile", lpFile, bColorKey, nMemType, bShare);
    if (FAILED(hr)) {
      WriteLog("CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
      return DDCREATE_SURFACE_ERR;
    }
  }
  int bw = 0, bh = 0;
  if (!PictureSize(lpFile, &bw, &bh)) {
    // An empty file name fails like an unreadable file but is not logged.
    if (lpFile[0]) WriteLog("LoadImage Err %s", lpFile);
    return DDCREATE_LOADIMAGE_ERR;
  }
  if (!bShare && !bRestore && !PictureFits(lpFile, bw, bh)) return DDCREATE_LOADIMAGE_ERR;
  if (!bShare) {
    int tw = bw, th = bh;
    DDAdjustTextureSize(&tw, &th);
    if (!DDCheckTextureSize(tw, th)) WriteLog("上記の理由でテクスチャの描画が失敗する可能性があります。(%s)", lpFile);
    // Only a picture with a transparent colour is given a colour key.
    D3DCOLOR key = 0;
    if (bColorKey == 1) {
      const RGBTRIPLE& t = nBpp == 16 ? lpDTCon->rgbTransmitBmp : lpDTCon->rgbTransmit;
      // The key carries full alpha because D3DX compares all four channels: red 255, green 0, blue
      // 255 gives 0xFFFF00FF. Matching dots become transparent black. A key of 0 turns the test
      // off.
      key = 0xFF000000u | static_cast<uint32_t>(t.rgbtRed) << 16 | static_cast<uint32_t>(t.rgbtGreen) << 8 | t.rgbtBlue;
    }
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_NORT) {
      Trace("DDCreateSurfaceFromFile Err DTMEMORYTYPE_VIDEO_NORTの指定は未対応です。DTMEMORYTYPE_VIDEO_RTでテクスチャを作成します。");
      dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
    }
    bool switched = false;
    if (dt->nMemType == DTMEMORYTYPE_VIDEO_RT) {
      // Despite the memory type's name, a picture's texture is made in the managed pool and is not
      // a render target.
      dt->bRenderTarget = 0;
      // A restore loads the file anew, so the old texture and surface are released before D3DX
      // overwrites the pointers. On a first load both are null.
      if (dt->lpSurface) dt->lpSurface->Release();
      if (dt->lpTexture) dt->lpTexture->Release();
      dt->lpSurface = nullptr;
      dt->lpTexture = nullptr;
      // D3DX_FILTER_NONE keeps the picture at its own scale. When tw x th is larger than the
      // picture, the dots outside it are transparent black.
      const HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, lpFile, static_cast<UINT>(tw), static_cast<UINT>(th), 1, 0,
                                                     lpDTCon->fmtTexture, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                     D3DX_DEFAULT, key, nullptr, nullptr, &dt->lpTexture);
      if (hr == D3DERR_OUTOFVIDEOMEMORY) {
        WriteLog("VRAM不足のためシステムメモリにテクスチャを作成します。(%s)", lpFile);
        dt->nMemType = DTMEMORYTYPE_SYSTEM;
        switched = true;
      } else if (FAILED(hr)) {
        WriteLog("テクスチャの作成に失敗。(%s)", lpFile);
        return hr;
      }
    }
    if (dt->nMemType == DTMEMORYTYPE_SYSTEM && (!bRestore || switched)) {
      dt->bRenderTarget = 0;
      const HRESULT hr = D3DXCreateTextureFromFileEx(lpDevice, lpFile, static_cast<UINT>(tw), static_cast<UINT>(th), 1,
                                                     D3DUSAGE_DYNAMIC, lpDTCon->fmtTexture, D3DPOOL_SYSTEMMEM,
                                                     D3DX_FILTER_NONE, D3DX_DEFAULT, key, nullptr, nullptr, &dt->lpTexture);
      if (FAILED(hr)) {
        WriteLog("D3DXCreateTextureFromFileEx Err %x %s", static_cast<unsigned>(hr), lpFile);
        TextureFailure();
        return hr;
      }
    }
    // The surface is null after a new texture was made above; a restored system-memory picture
    // still has its own.
    if (!dt->lpSurface) {
      const HRESULT hr = dt->lpTexture->GetSurfaceLevel(0, &dt->lpSurface);
      if (FAILED(hr)) {
        WriteLog("GetSurfaceLevel Err hr = %x", static_cast<unsigned>(hr));
        return hr;
      }
    }
    dt->lpSurface->GetDesc(&dt->desc);
    lpSD->nWidth = bw;
    lpSD->nHeight = bh;
    lpSD->nTexWidth = static_cast<int>(dt->desc.Width);
    lpSD->nTexHeight = static_cast<int>(dt->desc.Height);
    // The mirrored texture is drawn from a temporary, unmirrored load of the same file. The
    // temporary is made with mirror sizes of 0, so the recursion goes one level deep, and it is
    // released whether or not the mirroring succeeded.
    if (nMirrorW || nMirrorH) {
      DDSURFACEDATA tmp;
      DDCreateSurfaceFromFile(&tmp, lpFile, bColorKey, nBpp, nDDMem, nMemType, 0, 0, 0, 0, 0);
      const bool ok = CreateMirror(lpSD, &tmp, nMirrorW, nMirrorH);
      DDReleaseSurfaceData(&tmp);
      if (!ok) {
        WriteLog("CreateMirror Err");
        return DDCREATE_MIRROR_ERR;
      }
    }
    if (!bRestore) ListSurface(lpSD, dt->nTextureNo);
    // Held under dt, the address DDReleaseSurfaceData passes to Release.
    picture_budget::Hold(dt, bw, bh);
  } else {
    lpSD->nWidth = lpSD->nTexWidth = bw;
    lpSD->nHeight = lpSD->nTexHeight = bh;
  }
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  lpSD->nDDMem = nDDMem;
  // A restored record may still have its earlier map, which is freed before a new one is made. The
  // map comes last because it is built from the finished surface.
  delete[] dt->lpIndexMap;
  dt->lpIndexMap = nullptr;
  if (bIndexMap && nBpp != 8 && !bShare) DDMakePalIndexMap(&dt->lpIndexMap, lpSD);
  return DDCREATE_OK;
}

}  // namespace

bool DDCreateSurface(DDSURFACEDATA* lpSD, int nWidth, int nHeight, int bColorKey, int nDDMem, int nMemType, int bShare,
                     int bRestore) {
  if (!lpSD) return false;
  if (lpDTCon) return CreateSurfaceD3D(lpSD, nWidth, nHeight, bColorKey, nDDMem, nMemType, bShare, bRestore);
  // The DirectDraw path does not use nMemType, bShare or bRestore: each record gets a surface of
  // its own.
  return CreateSurfaceDD(lpSD, nWidth, nHeight, bColorKey, nDDMem);
}

// On DirectDraw the steps are size, budget, surface, copy and hold. The dots are held only after
// the copy succeeds, so a picture that fails to load takes nothing from the budget.
int DDCreateSurfaceFromFile(DDSURFACEDATA* lpSD, const char* lpFile, int bColorKey, int nBpp, int nDDMem, int nMemType,
                            int bShare, int bIndexMap, int nMirrorW, int nMirrorH, int bRestore) {
  if (!lpSD || !lpFile) return DDCREATE_LOADIMAGE_ERR;
  if (lpDTCon)
    return CreateFromFileD3D(lpSD, lpFile, bColorKey, nBpp, nDDMem, nMemType, bShare, bIndexMap, nMirrorW, nMirrorH,
                             bRestore);
  int bw = 0, bh = 0;
  if (!PictureSize(lpFile, &bw, &bh)) {
    Trace(lpFile);
    return DDCREATE_LOADIMAGE_ERR;
  }
  if (!bRestore && !PictureFits(lpFile, bw, bh)) return DDCREATE_LOADIMAGE_ERR;
  // The final false skips the clear, since CopyBitmap fills whatever the picture will not cover.
  if (!CreateSurfaceDD(lpSD, bw, bh, bColorKey, nDDMem, false)) return DDCREATE_SURFACE_ERR;
  if (!CopyBitmap(lpSD, lpFile, nBpp, bIndexMap, nMirrorW, nMirrorH)) return DDCREATE_LOADIMAGE_ERR;
  picture_budget::Hold(lpSD->lpDDPart, bw, bh);
  lpSD->nMirrorW = nMirrorW;
  lpSD->nMirrorH = nMirrorH;
  lpSD->nWidth = lpSD->nTexWidth = bw;
  lpSD->nHeight = lpSD->nTexHeight = bh;
  CopyName(lpSD->szFile, lpFile);
  lpSD->nDDMem = nDDMem;
  return DDCREATE_OK;
}

// Turns a creation result into a plain yes or no and traces the kind of failure.
bool DDReportCreateError(int nResult) {
  switch (nResult) {
    case DDCREATE_SURFACE_ERR: Trace("CREATESURFACE_ERR"); return false;
    case DDCREATE_LOADIMAGE_ERR: Trace("LOADIMAGE_ERR"); return false;
    case DDCREATE_COLORKEY_ERR: Trace("SETCOLORKEY_ERR"); return false;
    default: break;
  }
  // A texture that could not be made is a failure, not a loaded picture.
  if (nResult < 0) {
    // Failing HRESULTs are negative; they come through unchanged from CreateFromFileD3D.
    Trace("CREATESURFACE_ERR");
    return false;
  }
  return true;
}

// Grows a size to what the device accepts; without Direct3D it is left alone.
void DDAdjustTextureSize(int* lpWidth, int* lpHeight) {
  if (!lpDTCon) return;
  auto up = [](int v) {
    // Zero, negative values and exact powers of two pass unchanged: 256 & 255 is 0.
    if (v <= 0 || (v & (v - 1)) == 0) return v;
    int top = 1;
    while (top <= v / 2) top <<= 1;
    // For 300, top doubles up to 256, the first power above 150, and the result is 512.
    return top * 2;
  };
  if (lpDTCon->bPow2) {
    *lpWidth = up(*lpWidth);
    *lpHeight = up(*lpHeight);
  }
  // Squaring comes after rounding, so the side remains a power of two: 300 x 200 becomes 512 x
  // 256, then 512 x 512.
  if (lpDTCon->bSquareOnly) *lpWidth = *lpHeight = std::max(*lpWidth, *lpHeight);
}

bool DDCheckTextureSize(int nWidth, int nHeight) {
  if (!lpDTCon) return true;
  bool ok = true;
  const int maxW = static_cast<int>(lpDTCon->d3dCaps.MaxTextureWidth);
  const int maxH = static_cast<int>(lpDTCon->d3dCaps.MaxTextureHeight);
  // Both sides are tested before returning, so a picture too wide and too high logs both limits.
  if (nWidth > maxW) {
    WriteLog("このビデオカードでは横幅%dを超える画像はサポートされていません！", maxW);
    ok = false;
  }
  if (nHeight > maxH) {
    WriteLog("このビデオカードでは縦幅%dを超える画像はサポートされていません！", maxH);
    ok = false;
  }
  return ok;
}

void DDLargestSurface(int* lpWidth, int* lpHeight) {
  constexpr int kDirectDrawSide = 16384;
  int w = kDirectDrawSide, h = kDirectDrawSide;
  if (lpDTCon) {
    // A reported limit of 0 counts as unknown and gives 16384. The minimum is taken as a DWORD,
    // before the cast, so a huge limit cannot turn negative.
    const auto cap = [](DWORD v) { return v == 0 ? kDirectDrawSide : static_cast<int>(std::min<DWORD>(v, kDirectDrawSide)); };
    w = cap(lpDTCon->d3dCaps.MaxTextureWidth);
    h = cap(lpDTCon->d3dCaps.MaxTextureHeight);
    // A square must fit the smaller limit: 8192 x 4096 gives 4096 x 4096.
    if (lpDTCon->bSquareOnly) w = h = std::min(w, h);
  }
  *lpWidth = w;
  *lpHeight = h;
}

int DDCheckBmpSize(int* lpLarger, const char* lpFile, int nWidth, int nHeight) {
  // On Direct3D the file is not read and *lpLarger is not written, so the caller must give it a
  // value beforehand.
  if (lpDTCon) return 1;
  int bw = 0, bh = 0;
  if (!PictureSize(lpFile, &bw, &bh)) {
    *lpLarger = 0;
    return 0;
  }
  *lpLarger = bw > nWidth || bh > nHeight ? 1 : 0;
  return 1;
}

// Frees what the record owns in either back end and nulls the part pointers, so a second call
// finds nothing to free. The record itself remains the caller's.
void DDReleaseSurfaceData(DDSURFACEDATA* lpSD) {
  if (!lpSD) return;
  // Queued quads never outlive the surfaces they name.
  DDDropQueued(lpSD);
  if (DTDATA* dt = lpSD->lpDT) {
    // A record with lpShare set has no texture, buffer or list entry of its own, so only its
    // DTDATA is deleted.
    if (lpSD->lpShare) {
      picture_budget::Release(dt);
      delete dt;
      lpSD->lpDT = nullptr;
      return;
    }
    // The device keeps references to a bound texture and vertex buffer. Unbinding them first lets
    // the releases below really free them.
    if (lpDevice) {
      lpDevice->SetTexture(0, nullptr);
      lpDevice->SetStreamSource(0, nullptr, 0, 0);
    }
    if (dt->lpTexture) dt->lpTexture->Release();
    if (dt->lpVB) dt->lpVB->Release();
    if (dt->lpSystemSurface) dt->lpSystemSurface->Release();
    if (dt->lpSurface) dt->lpSurface->Release();
    UnlistSurface(dt->nTextureNo);
    delete[] dt->lpIndexMap;
    // The budget entry must go before dt is deleted, because a later record could be given the
    // same address.
    picture_budget::Release(dt);
    delete dt;
    lpSD->lpDT = nullptr;
  }
  if (DDRAWPART* dd = lpSD->lpDDPart) {
    picture_budget::Release(dd);
    if (dd->lpDDS) dd->lpDDS->Release();
    delete[] dd->lpIndexMap;
    delete dd;
    lpSD->lpDDPart = nullptr;
  }
}
