#include "draw/effect/colour_change.h"

#include <array>

#include "draw/effect/colour_frame_tmp.h"
#include "draw/effect/colour_mix.h"

namespace {

using namespace colour_mix;

// A function of one channel value (or one palette index), 0 .. 255.
using Map = std::array<uint8_t, 256>;

Map Identity() {
  Map m;
  for (int i = 0; i < 256; ++i) m[i] = static_cast<uint8_t>(i);
  return m;
}

// f applied n times (n <= 0: the identity), by repeated squaring.
Map Power(Map f, int n) {
  Map r = Identity();
  while (n > 0) {
    if (n & 1)
      for (uint8_t& v : r) v = f[v];
    Map ff;
    for (int i = 0; i < 256; ++i) ff[i] = f[f[i]];
    f = ff;
    n >>= 1;
  }
  return r;
}

// One DirectDraw level: half the way toward the colour C (0 .. 255).
Map HalfToward(uint32_t C) {
  Map m;
  for (uint32_t c = 0; c < 256; ++c) m[c] = static_cast<uint8_t>((c + C) >> 1);
  return m;
}

// DirectDraw 16 bits: the channel scaled to 0 .. 255, pulled level times, scaled back.
Map DD16Channel(uint32_t palValue, uint32_t max, int level) {
  const Map pull = Power(HalfToward(palValue * 255 / max), level);
  Map m{};
  for (uint32_t c = 0; c <= max; ++c) m[c] = static_cast<uint8_t>(pull[c * 255 / max] * max / 255);
  return m;
}

// Direct3D: level 1 takes the middle; levels 2 to 4 keep 64, 32, 16 / 255 of the picture
// in single precision; any other level gives the plain colour.  C is in channel units.
uint32_t D3DChannel(uint32_t c, uint32_t C, int level) {
  if (level == 1) return (c + C) >> 1;
  float a = 0.0f;
  if (level == 2) a = 64.0f / 255.0f;
  if (level == 3) a = 32.0f / 255.0f;
  if (level == 4) a = 16.0f / 255.0f;
  const float v = static_cast<float>(c) * a + static_cast<float>(C) * (1.0f - a);
  return static_cast<uint32_t>(v);
}

Map D3DMap(uint32_t palValue, uint32_t max, int level) {
  const uint32_t C = palValue * max / 255;
  Map m{};
  for (uint32_t c = 0; c <= max; ++c) m[c] = static_cast<uint8_t>(D3DChannel(c, C, level) & max);
  return m;
}

struct Target {
  bool d3d;
  int bpp;
  bool fullScreenBack;  // Direct3D 16 bits into the full-screen R5G6B5 back buffer
};

bool Transparent(const Target& t, uint32_t p) {
  if (!t.d3d) return p == g_dwColorKey;
  return t.bpp == 16 ? (p & 0xA000) == 0 : (p >> 24) == 0;
}

void Change8(const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy, const Span& span,
             bool keyed, const uint8_t* table, int colour, int level) {
  Map f;
  for (int n = 0; n < 256; ++n) f[n] = table[256 * n + colour];
  const Map m = Power(f, level);
  ForEach<uint8_t>(d, x, y, s, sx, sy, span, [&](uint8_t& dp, uint8_t sp) {
    if (!(keyed && sp == static_cast<uint8_t>(g_dwColorKey))) dp = m[sp];
  });
}

void Change16(const Target& t, const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy,
              const Span& span, bool keyed, const PALETTEENTRY& pal, int level) {
  const Format16 in = MakeFormat16(g_PixelInfo, false);
  Format16 out = MakeFormat16(t.fullScreenBack ? g_BackPixelInfo : g_PixelInfo, t.d3d && !t.fullScreenBack);
  Map r, g, b;
  if (t.d3d) {
    r = D3DMap(pal.peRed, in.maxR, level);
    g = D3DMap(pal.peGreen, in.maxG, level);
    b = D3DMap(pal.peBlue, in.maxB, level);
    if (t.fullScreenBack) {  // green widened from 5 to 6 bits
      const uint32_t G = pal.peGreen * in.maxG / 255;
      for (uint32_t c = 0; c <= in.maxG; ++c) g[c] = static_cast<uint8_t>(level == 1 ? c + G : 2 * g[c]);
    }
  } else {
    r = DD16Channel(pal.peRed, in.maxR, level);
    g = DD16Channel(pal.peGreen, in.maxG, level);
    b = DD16Channel(pal.peBlue, in.maxB, level);
  }
  ForEach<uint16_t>(d, x, y, s, sx, sy, span, [&](uint16_t& dp, uint16_t sp) {
    if (keyed && Transparent(t, sp)) return;
    dp = static_cast<uint16_t>(out.Pack(r[in.R(sp)], g[in.G(sp)], b[in.B(sp)]));
  });
}

void Change32(const Target& t, const cSurfaceLock& d, int x, int y, const cSurfaceLock& s, int sx, int sy,
              const Span& span, bool keyed, const PALETTEENTRY& pal, int level) {
  Map r, g, b;
  if (t.d3d) {
    r = D3DMap(pal.peRed, 255, level);
    g = D3DMap(pal.peGreen, 255, level);
    b = D3DMap(pal.peBlue, 255, level);
  } else {
    r = Power(HalfToward(pal.peRed), level);
    g = Power(HalfToward(pal.peGreen), level);
    b = Power(HalfToward(pal.peBlue), level);
  }
  ForEach<uint32_t>(d, x, y, s, sx, sy, span, [&](uint32_t& dp, uint32_t sp) {
    if (keyed && Transparent(t, sp)) return;
    const uint32_t top = t.d3d ? 0xFF000000u : dp & 0xFF000000u;
    dp = top | static_cast<uint32_t>(r[(sp >> 16) & 0xFF]) << 16 | static_cast<uint32_t>(g[(sp >> 8) & 0xFF]) << 8 |
         b[sp & 0xFF];
  });
}

}  // namespace

namespace {
bool ColourChangeLocked(const cSurfaceLock& d, int x, int y, int w, int h, const cSurfaceLock& s, int sx, int sy,
                         int nFlags, const PALETTEENTRY* lpPalette, const uint8_t* lpBlendTable, int nColor,
                         int nLevel) {
  const Span span = Clip(d.m_lpSD, x, y, w, h, s.m_lpSD, sx, sy);
  const Target t{lpDTCon != nullptr, g_nBpp, lpDTCon && d.m_lpSD == &BackBuffer && !g_nWindowMode};
  const bool keyed = nFlags == 1;
  const int colour = nColor & 0xFF;
  if (span.Empty()) return true;
  if (g_nBpp == 8) {
    if (t.d3d || !lpBlendTable) return false;
    Change8(d, x, y, s, sx, sy, span, keyed, lpBlendTable, colour, nLevel);
  } else if (g_nBpp == 16) {
    if (!g_PixelInfo.nMaxR || !g_PixelInfo.nMaxG || !g_PixelInfo.nMaxB) return false;
    Change16(t, d, x, y, s, sx, sy, span, keyed, lpPalette[colour], nLevel);
  } else if (g_nBpp == 32) {
    Change32(t, d, x, y, s, sx, sy, span, keyed, lpPalette[colour], nLevel);
  }
  return true;
}
}  // namespace

bool DDColorChange(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                   const PALETTEENTRY* lpPalette, const uint8_t* lpBlendTable, int nColor, int nLevel) {
  if (!lpDst || !lpSrc || !lpPalette) return false;
  if (lpDTCon) {
    if (nLevel <= 0) return true;
    int qx = sx, qy = sy, sw = w, sh = h;
    DDAdjustMirror(lpSrc, &qx, &qy, &sw, &sh);
    DDSURFACEDATA *dst = lpDst, *src = lpSrc;
    effect_tmp::Follow(&dst, &src);
    if (effect_tmp::UsesQuad(dst, src)) {
      static constexpr uint32_t kAlpha[] = {128, 80, 48, 16};
      const PALETTEENTRY& e = lpPalette[nColor & 0xFF];
      const uint32_t factor = (nLevel <= 4 ? kAlpha[nLevel - 1] : 0) << 24 | uint32_t{e.peRed} << 16 |
                              uint32_t{e.peGreen} << 8 | e.peBlue;
      DDVERTEX v[4];
      DDMakeQuad(v, x, y, w, h, static_cast<float>(qx), static_cast<float>(qy), static_cast<float>(sw),
                 static_cast<float>(sh), src->nTexWidth, src->nTexHeight, 0xFFFFFFFF);
      return effect_tmp::DrawQuad(dst, src, v, [factor] {
        lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      });
    }
  }
  return effect_tmp::Locked(lpDst, lpSrc, [&](const cSurfaceLock& d, const cSurfaceLock& s) {
    return ColourChangeLocked(d, x, y, w, h, s, sx, sy, nFlags, lpPalette, lpBlendTable, nColor, nLevel);
  });
}
