// Strips of the colour change, the translucent blits, the whole-surface tint and the
// rotation.
#include "strip.h"

#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/effect/colour_change.h"
#include "draw/effect/rotate.h"
#include "draw/effect/translucent.h"
#include "draw/palette/palette_fx.h"
#include "draw/surface/create.h"
#include "platform/gfx/pixel.h"

namespace {

// The demo loads no blend-table file: at 8 bits an empty table is made from the palette
// (each pair's mean colour, nearest entry), as the table files hold it.
void EnsureBlendTable() {
  if (g_nBpp != 8) return;
  for (uint8_t b : g_BlendTable)
    if (b) return;
  for (int d = 0; d < 256; ++d)
    for (int s = 0; s < 256; ++s) {
      const PALETTEENTRY &a = g_Palette[d], &b = g_Palette[s];
      g_BlendTable[256 * d + s] = static_cast<uint8_t>(plat::gfx::NearestPaletteIndex(
          g_Palette, 256, static_cast<BYTE>((a.peRed + b.peRed) / 2), static_cast<BYTE>((a.peGreen + b.peGreen) / 2),
          static_cast<BYTE>((a.peBlue + b.peBlue) / 2)));
    }
}

// Three bars of palette colours under the cell, so that translucency shows.
void Bars(DDSURFACEDATA* lpDst, int x, int y, int w, int h) {
  const DWORD colours[] = {40, 120, 200};
  for (int k = 0; k < 3; ++k) DDFillRectPal(lpDst, x + k * w / 3, y, w / 3 + 1, h, colours[k]);
}

void ColourChangeStep(DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int nStep) {
  // Step 0 the plain picture, steps 1 to 4 the levels toward one colour, step 5 another colour.
  if (nStep == 0) {
    DDBlt(lpDst, x, y, w, h, lpChara, 0, 0, 1);
    return;
  }
  EnsureBlendTable();
  const int colour = nStep == 5 ? 200 : 40;
  DDColorChange(lpDst, x, y, w, h, lpChara, 0, 0, 1, g_PaletteCopy, g_BlendTable, colour, nStep == 5 ? 2 : nStep);
}

void TranslucentStep(DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int nStep) {
  // Opacity from full to nearly none on the Direct3D quad; every pixel path mixes half and half.
  EnsureBlendTable();
  Bars(lpDst, x, y, w, h);
  DDBltAlpha(lpDst, x, y, w, h, lpChara, 0, 0, 1, g_BlendTable, nStep * 50);
}

void TintStep(DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int nStep) {
  // The picture on a work surface of its own, tinted as a whole, then put into the cell.
  DDSURFACEDATA work;
  if (!DDCreateSurface(&work, w, h, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0)) return;
  DDBlt(&work, 0, 0, w, h, lpChara, 0, 0, 0);
  const BYTE tints[][3] = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 0, 0}};
  DDChangeColor(&work, 0, 0, w, h, 64 + nStep * 24, tints[nStep][0], tints[nStep][1], tints[nStep][2]);
  DDBlt(lpDst, x, y, w, h, &work, 0, 0, 1);
  DDReleaseSurfaceData(&work);
}

void RotateStep(DDSURFACEDATA* lpDst, int x, int y, DDSURFACEDATA* lpChara, int w, int h, int nStep) {
  DDRotate(lpDst, x + (w >> 1), y + (h >> 1), w, h, w >> 1, h >> 1, nStep * 30, lpChara, 0, 0, 1);
}

}  // namespace

void AddColourEffectStrips(std::vector<EffectStrip>& strips) {
  strips.push_back({"colour change", ColourChangeStep});
  strips.push_back({"translucent", TranslucentStep});
  strips.push_back({"change colour", TintStep});
  strips.push_back({"rotation", RotateStep});
}
