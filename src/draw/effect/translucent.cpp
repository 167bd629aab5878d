/*
 * Mixes a picture into a destination, or tints a whole surface. DDBltAlpha first asks PlanQuad for
 * a Direct3D quad, whose vertex alpha carries the opacity; when there is none, HalfLocked picks a
 * pixel routine by depth and back end: a table lookup at 8 bits, channel means otherwise.
 * DDBltHalf only fixes the opacity, and DDChangeColor has the quad alone, with no pixel path
 * behind it.
 */
#include "draw/effect/translucent.h"

#include <array>
#include <type_traits>

#include "draw/effect/colour_mix.h"
#include "foundation/log.h"

namespace {

using namespace colour_mix;

// A channel of 0 .. max scaled to 0 .. 255 and back, by table.
struct Scale {
  // Both directions truncate, so a round trip can lose one: with max 31, 16 goes up to 131 and
  // comes back as 15. Entries of up beyond max stay 0 and are not reached, because channels are
  // masked with max.
  std::array<uint16_t, 256> up{};
  std::array<uint8_t, 256> down{};
  explicit Scale(uint32_t max) {
    for (uint32_t c = 0; c <= max && c < 256; ++c) up[c] = static_cast<uint16_t>(DDTo255(c, max));
    for (uint32_t v = 0; v < 256; ++v) down[v] = static_cast<uint8_t>(DDFrom255(v, max));
  }
};

// 8 bits: index 0 is left out of the picture; over index 0 the picture is copied.
bool Half8(const cPixelFrame& f, const Area& area, int x, int y, int sx, int sy, bool keyed, const uint8_t* table) {
  // Without a table there is nothing to mix with, so it gives up before a pixel is touched.
  if (f.m_bD3D || !table) return false;
  ForEach<uint8_t>(f, x, y, sx, sy, area, [&](uint8_t& dp, uint8_t sp) {
    if (keyed && sp == 0) return;
    // The destination picks the row of 256 and the picture the column: 2 under 5 reads entry 517.
    // The table must therefore hold 65536 bytes.
    dp = dp == 0 ? sp : table[256 * dp + sp];
  });
  return true;
}

// Direct3D: the mean in channel units; into the full-screen back buffer the picture's
// 5-bit green counts twice against the 6-bit green there.
void HalfD3D(const cPixelFrame& f, const Area& area, int x, int y, int sx, int sy, bool keyed) {
  const DDPIXELLAYOUT in = f.m_srcLayout, out = f.m_dstLayout;
  // Picture green 31 over 0 in the full-screen back buffer gives (62 + 0) >> 1 = 31 of 63, about
  // half. Elsewhere the factor is 1.
  const uint32_t widen = out.nGreenFromTexel;
  ForEachDepth(f, x, y, sx, sy, area, [&](auto& dp, auto sp) {
    if (keyed && f.IsTransparent(sp)) return;
    dp = static_cast<std::remove_reference_t<decltype(dp)>>(
        out.Compose((in.Channel(sp, 0) + out.Channel(dp, 0)) >> 1, (in.Channel(sp, 1) * widen + out.Channel(dp, 1)) >> 1,
                    (in.Channel(sp, 2) + out.Channel(dp, 2)) >> 1));
  });
}

// DirectDraw: the mean in 0 .. 255 units; over the transparent colour the picture is
// copied (bytes 0 .. 2 at 32 bits).
void HalfDD(const cPixelFrame& f, const Area& area, int x, int y, int sx, int sy, bool keyed) {
  const DDPIXELLAYOUT in = f.m_srcLayout, out = f.m_dstLayout;
  // Built once per call from the source layout and used for both pixels, as source and destination
  // layouts are the same on DirectDraw.
  const Scale r(in.nMax[0]), g(in.nMax[1]), b(in.nMax[2]);
  const uint32_t key = g_dwColorKey;
  ForEachDepth(f, x, y, sx, sy, area, [&](auto& dp, auto sp) {
    using T = std::remove_reference_t<decltype(dp)>;
    if (keyed && f.IsTransparent(sp)) return;
    // Mixing with the transparent colour would let it show through in the picture, so the
    // picture's dot replaces it whole.
    if (dp == key) {
      dp = static_cast<T>((sp & ~out.dwKeep) | (dp & out.dwKeep));
      return;
    }
    // At 16 bits red 31 over red 0 becomes (255 + 0) >> 1 = 127 and then 15. Passing dp as the old
    // pixel preserves its byte 3 at 32 bits.
    dp = static_cast<T>(out.Compose(r.down[(r.up[out.Channel(dp, 0)] + r.up[in.Channel(sp, 0)]) >> 1],
                                    g.down[(g.up[out.Channel(dp, 1)] + g.up[in.Channel(sp, 1)]) >> 1],
                                    b.down[(b.up[out.Channel(dp, 2)] + b.up[in.Channel(sp, 2)]) >> 1], dp));
  });
}

bool HalfLocked(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                const uint8_t* lpBlendTable) {
  const bool keyed = nFlags == 1;
  return WithArea(lpDst, x, y, w, h, lpSrc, sx, sy, [&](const cPixelFrame& f, const Area& area) {
    // Must come before the channel routines: at 8 bits the channel maxima are 0 and every mean
    // would be 0.
    if (f.m_nBpp == 8) return Half8(f, area, x, y, sx, sy, keyed, lpBlendTable);
    if (f.m_bD3D) HalfD3D(f, area, x, y, sx, sy, keyed);
    else HalfDD(f, area, x, y, sx, sy, keyed);
    return true;
  });
}

// Texture times the vertex colour, for the colour and for the alpha.
void ModulateStage() { DDSetEffectStage(D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTOP_MODULATE, D3DTA_DIFFUSE); }

}  // namespace

bool DDBltAlpha(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
                const uint8_t* lpBlendTable, int nAlpha) {
  if (!lpDst || !lpSrc) return false;
  if (lpDTCon) {
    QuadPlan q;
    if (PlanQuad(lpDst, lpSrc, sx, sy, w, h, &q)) {
      // White leaves the texture's colours unchanged, so only the alpha acts: nAlpha 128 gives
      // 0x7FFFFFFF. nAlpha has to stay within 0 to 255, as 256 would wrap round to full opacity.
      const uint32_t colour = static_cast<uint32_t>(255 - nAlpha) << 24 | 0x00FFFFFFu;
      DDVERTEX v[4];
      q.Make(v, x, y, w, h, colour);
      if (DDDrawEffectQuad(q.dst, q.src, v, ModulateStage)) {
        // Takes the vertex alpha out of the stage again, so that later draws relying on these
        // states use the texture's alpha alone.
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
      }
      // Also true when the quad failed; the pixel path is only for surfaces PlanQuad declines.
      return true;
    }
  }
  return HalfLocked(lpDst, x, y, w, h, lpSrc, sx, sy, nFlags, lpBlendTable);
}

bool DDBltHalf(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, int nFlags,
               const uint8_t* lpBlendTable) {
  // 128 makes the quad's alpha 127 of 255; the pixel path does not use the number.
  return DDBltAlpha(lpDst, x, y, w, h, lpSrc, sx, sy, nFlags, lpBlendTable, 128);
}

int DDChangeColor(DDSURFACEDATA* lpDst, int, int, int, int, DDSURFACEDATA* lpSrc, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue) {
  if (!lpDTCon) {
    Trace("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE bRed,"
          "BYTE bGreen,BYTE bBlue) は未対応");
    return 1;
  }
  if (!lpDst || !lpSrc) return 1;
  // DDDrawEffectQuad expects reached surfaces, and the size below must be that of the surface
  // really drawn on.
  DDReachSurface(&lpDst);
  DDReachSurface(&lpSrc);
  if (!lpSrc->lpDT) return 1;
  // The whole destination, whatever the rectangle says.
  const uint32_t colour = static_cast<uint32_t>(255 - nAlpha) << 24 | uint32_t{bRed} << 16 | uint32_t{bGreen} << 8 | bBlue;
  const int W = lpDst->nWidth, H = lpDst->nHeight;
  DDVERTEX v[4];
  // The source rectangle has the destination's size too, so the texture is laid on without
  // scaling.
  DDMakeQuad(v, 0, 0, W, H, 0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H), lpSrc->nTexWidth,
             lpSrc->nTexHeight, colour);
  DDDrawEffectQuad(lpDst, lpSrc, v, ModulateStage);
  return 1;
}

int DDChangeColor(DDSURFACEDATA* lpDstSD, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE bRed, BYTE bGreen,
                  BYTE bBlue) {
  // Null surfaces and DirectDraw are dealt with in the overload above.
  return DDChangeColor(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}
