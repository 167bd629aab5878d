// The character effects that read and write pixels: lens, colour change,
// semi-transparency, mosaic and blur.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "draw/blit/fill.h"
#include "draw/effect/blur.h"
#include "draw/effect/colour_change.h"
#include "draw/effect/lens.h"
#include "draw/effect/mosaic.h"
#include "draw/effect/translucent.h"
#include "draw/palette/palette_fx.h"
#include "stage/chara/draw/effect_frame.h"
#include "stage/chara/draw/effect_renderers.h"
#include "stage/chara/draw/work_surfaces.h"

using charafx::cEffectFrame;

namespace {

constexpr int kBlurColour8 = 31;  // the colour an 8-bit blur pulls toward

// The frame in a work surface at (0, 0) for an operation that reads it there: the
// scaled frame (BlitEffect), or with frameOnly the frame as it is (BlitEffectFrame).
DDSURFACEDATA* FrameInWork(cEffectFrame& f, DDSURFACEDATA* work) {
  if (f.scaled)
    f.c.BlitEffect(work, f.src);
  else
    f.c.BlitEffectFrame(work, f.src);
  return work;
}

// Mosaic and blur: op(dst, x, y, source, sx, sy) writes w x h.  Direct3D draws through
// CharaWorkA and EffectWork; DirectDraw reads the twin, or the scaled frame in
// CharaWorkA, and writes straight onto the destination.
template <class F>
void ThroughWork(cEffectFrame& f, F op) {
  // Under Direct3D the source and the result lie in two different slots, so op never reads what it
  // has already written. The tint is applied when the result is copied to the destination.
  if (stagefx::UseD3D()) {
    DDSURFACEDATA* a = FrameInWork(f, stagefx::CharaWorkA());
    DDSURFACEDATA* out = stagefx::EffectWork();
    // Clears what an earlier effect left in the shared surface, which could otherwise be copied
    // along wherever op writes nothing.
    DDFillRectPal(out, 0, 0, 2 * f.w, 2 * f.h, 0);
    op(out, 0, 0, a, 0, 0);
    if (f.src.bTint)
      DDBltColor(f.d, f.x, f.y, f.w, f.h, out, 0, 0, DDBLT_TRANSPARENT, f.Tint());
    else
      DDBlt(f.d, f.x, f.y, f.w, f.h, out, 0, 0, DDBLT_TRANSPARENT);
  } else if (f.scaled) {
    DDSURFACEDATA* a = stagefx::CharaWorkA();
    f.c.BlitEffect(a, f.src);
    op(f.d, f.x, f.y, a, 0, 0);
  } else {
    op(f.d, f.x, f.y, f.src.pSecond, f.src.x, f.src.y);
  }
}

}  // namespace

// Parameters 3 and 4 place the lens centre relative to the picture's centre, in unscaled pixels.
int DrawEffectLens(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    const int cx = f.P(3) * f.s, cy = f.P(4) * f.s;
    // The radius reaches the far corner of a square picture from the shifted centre: offsets of 10
    // and -20 with a width of 32 give 1.414 * (20 + 16), truncated to 50. The height does not
    // enter into it.
    const int g = TruncToInt(std::sqrt(2.0) * (std::max(std::abs(cx), std::abs(cy)) + f.w / 2));
    const int side = stagefx::UseD3D() || g_nBpp == 16 ? 4 * g : 2 * g;
    DDSURFACEDATA* a = stagefx::CharaWorkA();
    DDFillRectPal(a, 0, 0, side, side, 0);
    int o = f.V();
    if (f.scaled) {
      c.BlitEffect(a, src);
      // The value is already truncated here, so 2.5 at scale 2 becomes 4, not 5.
      o *= f.s;
    } else {
      f.Tinted([&] { DDBlt(a, 0, 0, f.w, f.h, src.pFirst, src.x, src.y, DDBLT_OPAQUE); });
    }
    // The lens centre within the work surface, where the picture starts at (0, 0). It may lie
    // outside the picture: an offset of -20 with a width of 32 gives -4.
    const int scx = cx + f.w / 2, scy = cy + f.h / 2;
    const bool tint = stagefx::UseD3D() && src.bTint;
    if (tint || stagefx::VirBackOn()) {
      DDSURFACEDATA* out = stagefx::EffectWork();
      DDFillRectPal(out, 0, 0, 4 * g, 4 * g, 0);
      // Centred at (g, g), the lens fills the square of side 2 * g from the surface's origin,
      // which is the part copied below. Its place on screen is therefore the lens centre less g on
      // both axes.
      DDLens(out, g, g, g, o, a, scx, scy, DDBLT_TRANSPARENT, 0);
      const int lx = f.x + f.w / 2 + cx - g, ly = f.y + f.h / 2 + cy - g;
      if (tint)
        DDBltColor(f.d, lx, ly, 2 * g, 2 * g, out, 0, 0, DDBLT_TRANSPARENT, f.Tint());
      else
        DDBlt(f.d, lx, ly, 2 * g, 2 * g, out, 0, 0, DDBLT_TRANSPARENT);
    } else {
      DDLens(f.d, f.x + f.w / 2 + cx, f.y + f.h / 2 + cy, g, o, a, scx, scy, DDBLT_TRANSPARENT, 0);
    }
  }
  return f.Advance();
}

int DrawEffectColour(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    DDSURFACEDATA* from = src.pSecond;
    int sx = src.x, sy = src.y;
    // DDColorChange takes no tint, so a tinted frame goes through the work surface even when it is
    // unscaled.
    if (f.scaled || src.bTint) {
      from = FrameInWork(f, stagefx::ScreenWork2());
      sx = sy = 0;
    }
    DDColorChange(f.d, f.x, f.y, f.w, f.h, from, sx, sy, DDBLT_TRANSPARENT, g_Palette, g_BlendTable, f.P(3), f.V());
  }
  return f.Advance();
}

int DrawEffectAlpha(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  // Draws in the first half of the blinking, the opposite of DrawEffectBlink.
  if (f.draw && f.e.m_nPhase == 0) {
    DDSURFACEDATA* from = src.pSecond;
    int sx = src.x, sy = src.y;
    // Under DirectDraw a tint alone does not call for the work surface; the frame is then read
    // from its sheet without the tint.
    if (f.scaled || (src.bTint && stagefx::UseD3D())) {
      from = FrameInWork(f, stagefx::ScreenWork2());
      sx = sy = 0;
    }
    DDBltHalf(f.d, f.x, f.y, f.w, f.h, from, sx, sy, DDBLT_TRANSPARENT, g_BlendTable);
  }
  charafx::StepBlinkPhase(f);
  return f.Advance();
}

int DrawEffectMosaic(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    const int n = f.V();
    ThroughWork(f, [&](DDSURFACEDATA* to, int x, int y, DDSURFACEDATA* from, int sx, int sy) {
      DDMosaic(to, x, y, f.w, f.h, n, from, sx, sy, DDBLT_TRANSPARENT);
    });
  }
  return f.Advance();
}

int DrawEffectBlur(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    const int n = f.V();
    ThroughWork(f, [&](DDSURFACEDATA* to, int x, int y, DDSURFACEDATA* from, int sx, int sy) {
      // In 8-bit mode the value sets how far the colours move toward one fixed colour through the
      // palette and blend table; in other depths it is the blur's extent both across and down.
      if (g_nBpp == 8)
        DDColorChange(to, x, y, f.w, f.h, from, sx, sy, DDBLT_TRANSPARENT, g_Palette, g_BlendTable, kBlurColour8, n);
      else
        DDBlur(to, x, y, f.w, f.h, n, n, from, sx, sy, DDBLT_TRANSPARENT);
    });
  }
  return f.Advance();
}

// The position is the kind number, so the order must follow the kinds of the effect table: entry 6
// is the blinking and entry 14 the semi-transparency. A kind added to the count without a renderer
// here would leave a null pointer at the end.
const CharaEffectRenderer CharaEffectDrawTable[kCharaEffectKindCount] = {
    DrawCharaEffect0,      DrawEffectBurst,  DrawEffectSplitH, DrawEffectSplitV, DrawEffectWaveH,  DrawEffectWaveV,
    DrawEffectBlink,       DrawEffectRotateA, DrawEffectRotateB, DrawEffectRotateDepth, DrawEffectCircle,
    DrawEffectZoom,        DrawEffectLens,   DrawEffectColour, DrawEffectAlpha,  DrawEffectMosaic, DrawEffectBlur};
