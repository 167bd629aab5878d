/*
 * Prepares two surfaces for an effect and serves two ways of drawing: dot by dot through a locked
 * cPixelFrame, or as one textured quad. DDReachSurface has to come first for both, because the
 * layouts and the quad test look at the surface that is really drawn on. Lock then copies the
 * sizes, layouts and transparency test out of the globals, so a frame describes the depth and back
 * end of the moment it was locked. Throughout, a set lpDTCon means Direct3D and a null one
 * DirectDraw.
 */
#include "draw/effect/pixel_frame.h"

#include "draw/blit/scene.h"

bool DDIsFullScreenBack(const DDSURFACEDATA* lpSD) { return lpSD == &BackBuffer && !g_nWindowMode; }

// The share is followed before the redirection, so a shared surface whose owner is BackBuffer
// still ends at the virtual one. The caller's pointer itself is replaced.
void DDReachSurface(DDSURFACEDATA** lplpSD) {
  DDFollowShare(lplpSD);
  DDRedirectBackBuffer(lplpSD);
}

namespace {

// Where a layout's channels come from.
enum class Channels { kIndex, kPixelInfo, kBackPixelInfo, kBytes };
enum class Alpha { kNone, kAlphaBit, kOpaqueByte };

struct LayoutRule {
  bool bD3D;
  int nBpp;
  bool bFullScreenBack;  // the rule of the full-screen back buffer (Direct3D 16 bits only)
  Channels channels;
  Alpha alpha;
  bool bKeepByte3;
};

// Every depth of each back end; the first matching row holds.
constexpr LayoutRule kLayoutRules[] = {
    {true, 16, true, Channels::kBackPixelInfo, Alpha::kNone, false},
    {true, 16, false, Channels::kPixelInfo, Alpha::kAlphaBit, false},
    {true, 32, false, Channels::kBytes, Alpha::kOpaqueByte, false},
    {false, 8, false, Channels::kIndex, Alpha::kNone, false},
    {false, 16, false, Channels::kPixelInfo, Alpha::kNone, false},
    {false, 32, false, Channels::kBytes, Alpha::kNone, true},
};

void FromInfo(DDPIXELLAYOUT* l, const DDPIXELINFO& pi) {
  l->nShift[0] = pi.nShiftR;
  l->nShift[1] = pi.nShiftG;
  l->nShift[2] = pi.nShiftB;
  l->nMax[0] = static_cast<uint32_t>(pi.nMaxR);
  l->nMax[1] = static_cast<uint32_t>(pi.nMaxG);
  l->nMax[2] = static_cast<uint32_t>(pi.nMaxB);
}

// Starts from the defaults of DDPIXELLAYOUT and overwrites what the matching rule names; a depth
// without a rule keeps the default channels.
DDPIXELLAYOUT MakeLayout(bool bFullScreenBack) {
  const bool d3d = lpDTCon != nullptr;
  DDPIXELLAYOUT l;
  l.nBytes = g_nBpp / 8;
  for (const LayoutRule& r : kLayoutRules) {
    // A rule without bFullScreenBack fits every surface, so the full-screen row must stand before
    // the general 16-bit row or it would never be reached.
    if (r.bD3D != d3d || r.nBpp != g_nBpp || (r.bFullScreenBack && !bFullScreenBack)) continue;
    switch (r.channels) {
      case Channels::kIndex:
        for (int c = 0; c < 3; ++c) l.nShift[c] = 0, l.nMax[c] = 0;
        break;
      case Channels::kPixelInfo: FromInfo(&l, g_PixelInfo); break;
      case Channels::kBackPixelInfo:
        FromInfo(&l, g_BackPixelInfo);
        l.nGreenFromTexel = 2;
        break;
      // The defaults already are 8-bit channels at shifts 16, 8 and 0.
      case Channels::kBytes: break;
    }
    if (r.alpha == Alpha::kAlphaBit)
      l.dwAlpha = static_cast<uint32_t>(g_PixelInfo.nMaxA & 1) << g_PixelInfo.nShiftA;
    else if (r.alpha == Alpha::kOpaqueByte)
      l.dwAlpha = 0xFF000000u;
    l.dwKeep = r.bKeepByte3 ? 0xFF000000u : 0;
    break;
  }
  return l;
}

}  // namespace

DDPIXELLAYOUT DDDestLayout(const DDSURFACEDATA* lpSD) { return MakeLayout(DDIsFullScreenBack(lpSD)); }
DDPIXELLAYOUT DDSourceLayout() { return MakeLayout(false); }

// White shows the doubling: 0x7FFF has 31 in each channel, green becomes 62, and the result is
// 0xFFDF, not 0xFFFF.
uint32_t DDTexelToBack(uint32_t texel) {
  const DDPIXELINFO& t = g_PixelInfo;
  const DDPIXELINFO& b = g_BackPixelInfo;
  const uint32_t r = texel >> t.nShiftR & static_cast<uint32_t>(t.nMaxR);
  const uint32_t g = texel >> t.nShiftG & static_cast<uint32_t>(t.nMaxG);
  const uint32_t bl = texel >> t.nShiftB & static_cast<uint32_t>(t.nMaxB);
  return r << b.nShiftR | (g * 2) << b.nShiftG | bl << b.nShiftB;
}

// At 16 bits on Direct3D two bits decide: 0x2000 has bit 15 clear but still counts as opaque,
// because 0x2000 AND 0xA000 is not 0.
void DDTransparencyTest(uint32_t* lpMask, uint32_t* lpValue) {
  if (lpDTCon) {
    *lpMask = g_nBpp == 16 ? 0xA000u : 0xFF000000u;
    *lpValue = 0;
  } else {
    *lpMask = 0xFFFFFFFFu;
    *lpValue = g_dwColorKey;
  }
}

bool DDIsTransparentPixel(uint32_t p) {
  uint32_t mask, value;
  DDTransparencyTest(&mask, &value);
  return (p & mask) == value;
}

// A frame can be locked again without an Unlock between, since the old locks are dropped first.
bool cPixelFrame::Lock(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc) {
  Unlock();
  if (!lpDst || !lpSrc) return false;
  DDReachSurface(&lpDst);
  DDReachSurface(&lpSrc);
  if (!m_dst.Lock(lpDst)) return false;
  if (!m_src.Lock(lpSrc)) {
    m_dst.Unlock();
    return false;
  }
  m_nDstW = lpDst->nWidth;
  m_nDstH = lpDst->nHeight;
  m_nSrcW = lpSrc->nWidth;
  m_nSrcH = lpSrc->nHeight;
  m_nBpp = g_nBpp;
  m_bD3D = lpDTCon != nullptr;
  // Tested on the reached pointer: a back buffer replaced by the virtual one takes the texture
  // layout.
  m_bBack = DDIsFullScreenBack(lpDst);
  m_dstLayout = DDDestLayout(lpDst);
  m_srcLayout = DDSourceLayout();
  DDTransparencyTest(&m_dwKeyMask, &m_dwKeyValue);
  return true;
}

// The sizes go to 0 so that InDst and InSrc refuse every dot while nothing is locked.
void cPixelFrame::Unlock() {
  m_src.Unlock();
  m_dst.Unlock();
  m_nDstW = m_nDstH = m_nSrcW = m_nSrcH = 0;
}

bool DDUseEffectQuad(const DDSURFACEDATA* lpDst, const DDSURFACEDATA* lpSrc) {
  return lpDTCon && lpDst && lpSrc && lpDst->lpDT && lpSrc->lpDT && lpDst->lpDT->bRenderTarget &&
         lpSrc->lpDT->nMemType != DTMEMORYTYPE_SYSTEM;
}

// These settings stay on the device after the draw, until something sets them again.
void DDSetEffectStage(DWORD dwColorOp, DWORD dwColorArg2, DWORD dwAlphaOp, DWORD dwAlphaArg2) {
  lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, dwColorOp);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, dwColorArg2);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, dwAlphaOp);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, dwAlphaArg2);
}

bool DDDrawEffectQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, const DDVERTEX* v,
                      const std::function<void()>& stages) {
  if (!lpDTCon || !lpDevice || !lpDst || !lpSrc || !lpSrc->lpDT) return false;
  // A record whose texture is gone (a reload that failed) draws nothing; the back buffer
  // has no texture of its own and tints with the plain vertex colour.
  if (!lpSrc->lpDT->lpTexture && lpSrc != &BackBuffer) return true;
  if (!DDWriteQuad(lpSrc, v)) return false;
  if (!DDBeginScene() || !DDSetRenderTarget(lpDst)) return false;
  // Runs after the target change and just before the draw; an empty function leaves the stage as
  // it stands.
  if (stages) stages();
  lpDevice->SetTexture(0, lpSrc->lpDT->lpTexture);
  lpDevice->SetStreamSource(0, lpSrc->lpDT->lpVB, 0, sizeof(DDVERTEX));
  lpDevice->SetFVF(DDFVF_VERTEX);
  lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // False here means only that the resting target was not set again; the quad has been issued by
  // then.
  return DDRestoreRenderTarget() != 0;
}
