// The rotating character effects: A rotates and then scales, B scales and then rotates.
#include <cmath>

#include "draw/blit/fill.h"
#include "draw/effect/rotate.h"
#include "stage/chara/draw/effect_frame.h"
#include "stage/chara/draw/effect_renderers.h"
#include "stage/chara/draw/work_surfaces.h"

using charafx::cEffectFrame;

namespace {

// Kind B's drawing: about the picture's centre, from the DirectDraw-memory twin (the
// tint only under Direct3D), or from the scaled frame in a work surface.
void RotateB(cEffectFrame& f) {
  const int cx = f.x + f.w / 2, cy = f.y + f.h / 2;
  if (f.scaled) {
    DDSURFACEDATA* work = stagefx::UseD3D() ? stagefx::ScreenWork() : stagefx::ScreenWork2();
    f.c.BlitEffect(work, f.src);
    DDRotate(f.d, cx, cy, f.w, f.h, f.w / 2, f.h / 2, f.V(), work, 0, 0, DDBLT_TRANSPARENT);
    return;
  }
  auto rotate = [&] {
    DDRotate(f.d, cx, cy, f.w, f.h, f.w / 2, f.h / 2, f.V(), f.src.pSecond, f.src.x, f.src.y, DDBLT_TRANSPARENT);
  };
  if (stagefx::UseD3D())
    f.Tinted(rotate);
  else
    rotate();
}

}  // namespace

int DrawEffectRotateA(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    if (stagefx::UseD3D()) {
      RotateB(f);
    } else if (!f.scaled) {
      DDRotate(f.d, f.x + f.w / 2, f.y + f.h / 2, f.w, f.h, f.w / 2, f.h / 2, f.V(), src.pSecond, src.x, src.y,
               DDBLT_TRANSPARENT);
    } else {
      // The unscaled cell rotated into a cleared square, that square stretched over the
      // picture's centre.
      DDSURFACEDATA* work = stagefx::CharaWorkB();
      const int cw = f.CellW(), ch = f.CellH();
      const int side = TruncToInt(cw * std::sqrt(2.0));
      DDFillRectPal(work, 0, 0, side, side, 0);
      DDRotate(work, side / 2, side / 2, cw, ch, cw / 2, ch / 2, f.V(), src.pSecond, src.x, src.y, DDBLT_TRANSPARENT);
      const int d = TruncToInt(std::sqrt(2.0) * f.w);
      DDStretchBlt(f.d, f.x + f.w / 2 - d / 2, f.y + f.h / 2 - d / 2, d, d, work, 0, 0, side, side, DDBLT_TRANSPARENT);
    }
  }
  return f.Advance();
}

int DrawEffectRotateB(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) RotateB(f);
  return f.Advance();
}
