#include "draw/effect/translucent.h"

#include <array>

#include "draw/effect/colour_frame_tmp.h"
#include "draw/effect/colour_mix.h"
#include "foundation/log.h"

namespace {

using namespace colour_mix;

void Half8(const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy, const Span& span, bool keyed,
           const uint8_t* table) {
  ForEach<uint8_t>(d, x, y, s, sx, sy, span, [&](uint8_t& dp, uint8_t sp) {
    if (keyed && sp == 0) return;
    dp = dp == 0 ? sp : table[256 * dp + sp];
  });
}

// DirectDraw 16 bits: channels mixed in 0 .. 255 units.
struct Scale16 {
  std::array<uint16_t, 256> up{};    // channel value -> 0 .. 255
  std::array<uint8_t, 256> down{};   // 0 .. 255 -> channel value
  explicit Scale16(uint32_t max) {
    for (uint32_t c = 0; c <= max; ++c) up[c] = static_cast<uint16_t>(c * 255 / max);
    for (uint32_t v = 0; v < 256; ++v) down[v] = static_cast<uint8_t>(v * max / 255);
  }
  uint32_t Mix(uint32_t d, uint32_t s) const { return down[(up[d] + up[s]) >> 1]; }
};

void HalfDD16(const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy, const Span& span,
              bool keyed) {
  const Format16 f = MakeFormat16(g_PixelInfo, false);
  const Scale16 r(f.maxR), g(f.maxG), b(f.maxB);
  const uint32_t key = g_dwColorKey;
  ForEach<uint16_t>(d, x, y, s, sx, sy, span, [&](uint16_t& dp, uint16_t sp) {
    if (keyed && sp == key) return;
    if (dp == key) {
      dp = sp;
      return;
    }
    dp = static_cast<uint16_t>(f.Pack(r.Mix(f.R(dp), f.R(sp)), g.Mix(f.G(dp), f.G(sp)), b.Mix(f.B(dp), f.B(sp))));
  });
}

void HalfD3D16(const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy, const Span& span,
               bool keyed, bool fullScreenBack) {
  const Format16 in = MakeFormat16(g_PixelInfo, true);
  const Format16 back = MakeFormat16(g_BackPixelInfo, false);
  ForEach<uint16_t>(d, x, y, s, sx, sy, span, [&](uint16_t& dp, uint16_t sp) {
    if (keyed && (sp & 0xA000) == 0) return;
    if (fullScreenBack)  // green of the picture widened from 5 to 6 bits
      dp = static_cast<uint16_t>(back.Pack((in.R(sp) + back.R(dp)) >> 1, (back.G(dp) + 2 * in.G(sp)) >> 1,
                                           (in.B(sp) + back.B(dp)) >> 1));
    else
      dp = static_cast<uint16_t>(in.Pack((in.R(sp) + in.R(dp)) >> 1, (in.G(sp) + in.G(dp)) >> 1,
                                         (in.B(sp) + in.B(dp)) >> 1));
  });
}

// Bytes 0 .. 2 of two 32-bit pixels, each the mean of the two rounded down.
inline uint32_t Mean24(uint32_t a, uint32_t b) { return (((a ^ b) & 0x00FEFEFEu) >> 1) + (a & b & 0x00FFFFFFu); }

void Half32(const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy, const Span& span, bool keyed,
            bool d3d) {
  const uint32_t key = g_dwColorKey;
  ForEach<uint32_t>(d, x, y, s, sx, sy, span, [&](uint32_t& dp, uint32_t sp) {
    if (d3d) {
      if (keyed && (sp >> 24) == 0) return;
      dp = 0xFF000000u | Mean24(sp, dp);
      return;
    }
    if (keyed && sp == key) return;
    dp = (dp & 0xFF000000u) | (dp == key ? sp & 0x00FFFFFFu : Mean24(sp, dp));
  });
}

}  // namespace

namespace {
bool HalfLocked(const cSurfaceLock& d, int x, int y, int w, int h, const cSurfaceLock& s, int sx, int sy,
                      int nFlags, const uint8_t* lpBlendTable) {
  const Span span = Clip(d.m_lpSD, x, y, w, h, s.m_lpSD, sx, sy);
  const bool keyed = nFlags == 1;
  const bool d3d = lpDTCon != nullptr;
  if (span.Empty()) return true;
  if (g_nBpp == 8) {
    if (d3d || !lpBlendTable) return false;
    Half8(d, x, y, s, sx, sy, span, keyed, lpBlendTable);
  } else if (g_nBpp == 16) {
    if (!g_PixelInfo.nMaxR || !g_PixelInfo.nMaxG || !g_PixelInfo.nMaxB) return false;
    if (d3d)
      HalfD3D16(d, x, y, s, sx, sy, span, keyed, d.m_lpSD == &BackBuffer && !g_nWindowMode);
    else
      HalfDD16(d, x, y, s, sx, sy, span, keyed);
  } else if (g_nBpp == 32) {
    Half32(d, x, y, s, sx, sy, span, keyed, d3d);
  }
  return true;
}
}  // namespace

bool DDBltAlpha(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                const uint8_t* lpBlendTable, int nAlpha) {
  if (!lpDst || !lpSrc) return false;
  if (lpDTCon) {
    int qx = sx, qy = sy, sw = w, sh = h;
    DDAdjustMirror(lpSrc, &qx, &qy, &sw, &sh);
    DDSURFACEDATA *dst = lpDst, *src = lpSrc;
    effect_tmp::Follow(&dst, &src);
    if (effect_tmp::UsesQuad(dst, src)) {
      const uint32_t colour = (static_cast<uint32_t>(255 - nAlpha) << 24) | 0x00FFFFFFu;
      DDVERTEX v[4];
      DDMakeQuad(v, x, y, w, h, static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(sw),
                 static_cast<float>(sh), src->nTexWidth, src->nTexHeight, colour);
      effect_tmp::DrawQuad(dst, src, v, [] {
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
      });
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
      lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      return true;
    }
  }
  return effect_tmp::Locked(lpDst, lpSrc, [&](const cSurfaceLock& d, const cSurfaceLock& s) {
    return HalfLocked(d, x, y, w, h, s, sx, sy, nFlags, lpBlendTable);
  });
}

bool DDBltHalf(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
               const uint8_t* lpBlendTable) {
  return DDBltAlpha(lpDst, x, y, w, h, lpSrc, sx, sy, nFlags, lpBlendTable, 128);
}

int DDChangeColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int nAlpha,
                  BYTE bRed, BYTE bGreen, BYTE bBlue) {
  (void)x, (void)y, (void)nWidth, (void)nHeight;
  if (!lpDTCon) {
    Trace("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,"
          "BYTE bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!lpDst || !lpSrc) return 1;
  effect_tmp::Follow(&lpDst, &lpSrc);
  if (!lpDst->lpDT || !lpSrc->lpDT) return 1;
  const uint32_t colour = static_cast<uint32_t>(255 - nAlpha) << 24 | uint32_t{bRed} << 16 | uint32_t{bGreen} << 8 | bBlue;
  const int W = lpDst->nWidth, H = lpDst->nHeight;
  DDVERTEX v[4];
  DDMakeQuad(v, 0, 0, W, H, 0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H), lpSrc->nTexWidth,
             lpSrc->nTexHeight, colour);
  effect_tmp::DrawQuad(lpDst, lpSrc, v, [] {
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  });
  return 1;
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue) {
  return DDChangeColor(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}
