#include "draw/effect/colour_change.h"

#include <array>
#include <type_traits>

#include "draw/effect/colour_mix.h"

namespace {

using namespace colour_mix;

// A function of one channel value (or one palette index), 0 .. 255.
using Map = std::array<uint8_t, 256>;

// f applied n times (n <= 0: the identity), by repeated squaring.
Map Power(Map f, int n) {
  Map r;
  for (int i = 0; i < 256; ++i) r[i] = static_cast<uint8_t>(i);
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

// DirectDraw: the channel scaled to 0 .. 255, halved toward the colour level times,
// scaled back.  The palette holds the display's channel values (0 .. max).
Map DirectDrawChannel(uint32_t palValue, uint32_t max, int level) {
  const uint32_t C = DDTo255(palValue, max);
  Map half;
  for (uint32_t c = 0; c < 256; ++c) half[c] = static_cast<uint8_t>((c + C) >> 1);
  const Map pull = Power(half, level);
  Map m{};
  for (uint32_t c = 0; c <= max; ++c) m[c] = static_cast<uint8_t>(DDFrom255(pull[DDTo255(c, max)], max));
  return m;
}

// Direct3D, in channel units with C = palette byte x max / 255: level 1 takes the middle;
// levels 2 to 4 keep 64, 32, 16 / 255 of the picture, in single precision; any other
// level gives the plain colour.
uint32_t Direct3DValue(uint32_t c, uint32_t C, int level) {
  if (level == 1) return (c + C) >> 1;
  float a = 0.0f;
  if (level == 2) a = 64.0f / 255.0f;
  if (level == 3) a = 32.0f / 255.0f;
  if (level == 4) a = 16.0f / 255.0f;
  const float v = static_cast<float>(c) * a + static_cast<float>(C) * (1.0f - a);
  return static_cast<uint32_t>(v);
}

Map Direct3DChannel(uint32_t palByte, uint32_t max, int level, uint32_t widen) {
  const uint32_t C = palByte * max / 255;
  Map m{};
  for (uint32_t c = 0; c <= max; ++c)
    m[c] = static_cast<uint8_t>(widen == 1 || level != 1 ? widen * (Direct3DValue(c, C, level) & max) : c + C);
  return m;
}

// The channel maps of one colour change: source channel value to destination channel
// value, red, green, blue.
std::array<Map, 3> Maps(const cPixelFrame& f, const PALETTEENTRY& pal, int level) {
  const uint32_t values[3] = {pal.peRed, pal.peGreen, pal.peBlue};
  std::array<Map, 3> maps;
  for (int k = 0; k < 3; ++k) {
    const uint32_t max = f.m_srcLayout.nMax[k];
    // Into the full-screen back buffer the 5-bit green becomes 6 bits: at level 1 the
    // sum of picture and colour, at the other levels twice the result.
    const uint32_t widen = k == DDCH_GREEN ? f.m_dstLayout.nGreenFromTexel : 1;
    maps[k] = f.m_bD3D ? Direct3DChannel(values[k], max, level, widen) : DirectDrawChannel(values[k], max, level);
  }
  return maps;
}

bool ChangeLocked(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                  const PALETTEENTRY* lpPalette, const uint8_t* lpBlendTable, int colour, int level) {
  const bool keyed = nFlags == 1;
  return WithArea(lpDst, x, y, w, h, lpSrc, sx, sy, [&](const cPixelFrame& f, const Area& area) {
    if (f.m_nBpp == 8) {
      if (f.m_bD3D || !lpBlendTable) return false;
      Map step;
      for (int n = 0; n < 256; ++n) step[n] = lpBlendTable[256 * n + colour];
      const Map m = Power(step, level);
      ForEach<uint8_t>(f, x, y, sx, sy, area, [&](uint8_t& dp, uint8_t sp) {
        if (!(keyed && f.IsTransparent(sp))) dp = m[sp];
      });
      return true;
    }
    const std::array<Map, 3> m = Maps(f, lpPalette[colour], level);
    const DDPIXELLAYOUT in = f.m_srcLayout, out = f.m_dstLayout;
    ForEachDepth(f, x, y, sx, sy, area, [&](auto& dp, auto sp) {
      if (keyed && f.IsTransparent(sp)) return;
      dp = static_cast<std::remove_reference_t<decltype(dp)>>(
          out.Compose(m[0][in.Channel(sp, 0)], m[1][in.Channel(sp, 1)], m[2][in.Channel(sp, 2)], dp));
    });
    return true;
  });
}

}  // namespace

bool DDColorChange(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                   const PALETTEENTRY* lpPalette, const uint8_t* lpBlendTable, int nColor, int nLevel) {
  if (!lpDst || !lpSrc || !lpPalette) return false;
  const int colour = nColor & 0xFF;
  if (lpDTCon) {
    if (nLevel <= 0) return true;
    QuadPlan q;
    if (PlanQuad(lpDst, lpSrc, sx, sy, w, h, &q)) {
      // The texture factor's alpha is the share of the picture.
      static constexpr uint32_t kPictureShare[] = {128, 80, 48, 16};
      const PALETTEENTRY& e = lpPalette[colour];
      const uint32_t factor = (nLevel <= 4 ? kPictureShare[nLevel - 1] : 0) << 24 | uint32_t{e.peRed} << 16 |
                              uint32_t{e.peGreen} << 8 | e.peBlue;
      DDVERTEX v[4];
      q.Make(v, x, y, w, h, 0xFFFFFFFF);
      DDDrawEffectQuad(q.dst, q.src, v, [factor] {
        lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        DDSetEffectStage(D3DTOP_BLENDFACTORALPHA, D3DTA_TFACTOR, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
      });
      return true;
    }
  }
  return ChangeLocked(lpDst, x, y, w, h, lpSrc, sx, sy, nFlags, lpPalette, lpBlendTable, colour, nLevel);
}
