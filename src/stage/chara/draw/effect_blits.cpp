// The character effects made of blits: plain, burst, split, wave, blink, the turn in
// depth, the circle window and the zoom.
#include "draw/effect/blit_effects.h"
#include "stage/chara/draw/effect_frame.h"
#include "stage/chara/draw/effect_renderers.h"
#include "stage/chara/draw/work_surfaces.h"

using charafx::CeilDiv;
using charafx::cEffectFrame;
using charafx::StepBlinkPhase;

namespace {

// The plain frame: a copy of w x h from the plain source, stretched from the stretch
// source when scaled; with the tint when set.
void DrawPlainFrame(const cEffectFrame& f) {
  // With bCellSize set, a frame counts as scaled when the character's scale differs from
  // nCellSize; otherwise it does at a scale above 1. The source rectangle stays in unscaled cell
  // units here, and w x h is the size on screen.
  const DRAWSOURCE& s = f.src;
  if (f.scaled) {
    if (s.bTint)
      DDStretchBltColor(f.d, f.x, f.y, f.w, f.h, s.pDraw, s.x, s.y, f.CellW(), f.CellH(), DDBLT_TRANSPARENT, f.Tint());
    else
      DDStretchBlt(f.d, f.x, f.y, f.w, f.h, s.pDraw, s.x, s.y, f.CellW(), f.CellH(), DDBLT_TRANSPARENT);
  } else if (s.bTint) {
    DDBltColor(f.d, f.x, f.y, f.w, f.h, s.pFirst, s.x, s.y, DDBLT_TRANSPARENT, f.Tint());
  } else {
    DDBlt(f.d, f.x, f.y, f.w, f.h, s.pFirst, s.x, s.y, DDBLT_TRANSPARENT);
  }
}

// Runs op(source, sx, sy, scale): from the work surface at (0, 0) with the picture's
// scale when scaled, else straight from the plain source's cell with the tint around.
template <class F>
void FromCellOrWork(cEffectFrame& f, DDSURFACEDATA* work, F op) {
  // The op gets its scale along with its source: the work surface holds the enlarged picture, so
  // distances inside it must grow by the same factor.
  if (f.scaled) {
    f.c.BlitEffect(work, f.src);
    op(work, 0, 0, f.s);
  } else {
    f.Tinted([&] { op(f.src.pFirst, f.src.x, f.src.y, 1); });
  }
}

// The strips divide the width when columns is set, else the height, and the rounding up leaves no
// remainder uncovered: a height of 50 in 4 strips gives (50 + 3) / 4 = 13. Parameter 3 is clamped
// because it is the divisor.
int Split(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw, int columns) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    const int strip = CeilDiv(columns ? f.w : f.h, f.PClamped(3));
    FromCellOrWork(f, stagefx::CharaWorkB(), [&](DDSURFACEDATA* from, int sx, int sy, int scale) {
      // The value is scaled before it is truncated, so that its fraction still counts: 1.5 at
      // scale 2 shifts by 3 pixels, not 2.
      DDBltInterlace(f.d, f.x, f.y, f.w, f.h, strip, TruncToInt(scale * f.e.m_dValue), from, sx, sy,
                     DDBLT_TRANSPARENT, columns);
    });
  }
  // Stands outside the drawing branch, so that a call with draw 0 or without a destination still
  // steps the effect, even when paused. A paused call that draws returns 0 and leaves the value as
  // it is.
  return f.Advance();
}

// The value and parameter 4 are lengths and grow with the scale; the phase does not.
int Wave(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw, int vertical) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    FromCellOrWork(f, stagefx::CharaWorkB(), [&](DDSURFACEDATA* from, int sx, int sy, int scale) {
      DDBltWave(f.d, f.x, f.y, f.w, f.h, f.PClamped(3), scale * f.e.m_dValue, f.e.m_nPhaseCount, scale * f.P(4), from,
                sx, sy, DDBLT_TRANSPARENT, vertical);
    });
  }
  // The phase moves one unit per advancing call, drawn or not, and goes from 359 back to 0, which
  // keeps it in 0..359.
  if (f.Advances() && ++f.e.m_nPhaseCount >= 360) f.e.m_nPhaseCount = 0;
  return f.Advance();
}

}  // namespace

// Never steps the effect and returns 0 every time, so a plain row cannot report its end.
int DrawCharaEffect0(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) DrawPlainFrame(f);
  return 0;
}

int DrawEffectBurst(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    FromCellOrWork(f, stagefx::CharaWorkB(), [&](DDSURFACEDATA* from, int sx, int sy, int scale) {
      DDBltBurst(f.d, f.x, f.y, f.w, f.h, from, sx, sy, TruncToInt(scale * f.e.m_dValue), DDBLT_TRANSPARENT);
    });
  }
  return f.Advance();
}

int DrawEffectSplitH(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  return Split(c, dst, src, paused, draw, 0);
}
int DrawEffectSplitV(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  return Split(c, dst, src, paused, draw, 1);
}
int DrawEffectWaveH(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  return Wave(c, dst, src, paused, draw, 0);
}
int DrawEffectWaveV(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  return Wave(c, dst, src, paused, draw, 1);
}

// Draws only in the second half, and the phase is stepped after the drawing, so a flip shows from
// the next call on. With an interval of 3 and the counter starting at 0, the first half lasts 4
// calls and each later half 3, because the call that flips also counts.
int DrawEffectBlink(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw && f.e.m_nPhase == 1) DrawPlainFrame(f);
  StepBlinkPhase(f);
  return f.Advance();
}

// Both sides are read at the same cell origin of their own sheets and in unscaled cell size, so
// one call serves scaled and unscaled pictures without a work surface.
int DrawEffectRotateDepth(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    f.Tinted([&] {
      DDBltFlip(f.d, f.x, f.y, f.w, f.h, src.pDraw, src.x, src.y, src.pDrawOpposite, src.x, src.y, f.CellW(), f.CellH(),
                DDBLT_TRANSPARENT, f.V(), 0);
    });
  }
  return f.Advance();
}

int DrawEffectCircle(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    const int cx = f.x + f.w / 2, cy = f.y + f.h / 2;
    // Only an unscaled DirectDraw frame is read straight from its sheet, where the centre includes
    // the cell origin: a 32 x 48 cell at (64, 32) has its centre at (80, 56). In the work surface
    // the frame starts at (0, 0), so half its size is enough.
    if (!f.scaled && !stagefx::UseD3D()) {
      f.Tinted([&] {
        DDCircleCopy(f.d, cx, cy, f.w / 2, f.h / 2, f.V(), f.P(3), src.pFirst, src.x + f.w / 2, src.y + f.h / 2,
                     DDBLT_TRANSPARENT);
      });
    } else {
      DDSURFACEDATA* work = stagefx::CharaWorkB();
      c.BlitEffect(work, src);
      DDCircleCopy(f.d, cx, cy, f.w / 2, f.h / 2, TruncToInt(f.s * f.e.m_dValue), f.s * f.P(3), work, f.w / 2, f.h / 2,
                   DDBLT_TRANSPARENT);
    }
  }
  return f.Advance();
}

int DrawEffectZoom(cCharaBase& c, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw) {
  cEffectFrame f(c, dst, src, paused, draw);
  if (f.draw) {
    if (f.scaled) {
      DDSURFACEDATA* work = stagefx::CharaWorkB();
      c.BlitEffect(work, src);
      const int e = TruncToInt((f.e.m_dValue - 32) * f.s) >> 1;
      DDStretchBlt(f.d, f.x - (e >> 1), f.y - (e >> 1), f.w + e, f.h + e, work, 0, 0, f.w, f.h, DDBLT_TRANSPARENT);
    } else {
      // A value of 32 is the picture's own size, and each unit above it adds one pixel to both
      // width and height. At 48 the picture is 16 larger and moves 8 left and up, which keeps it
      // centred. The shift rounds down: at 27, e is -5 and the origin moves 3 inward.
      const int e = TruncToInt(f.e.m_dValue - 32);
      f.Tinted([&] {
        DDStretchBlt(f.d, f.x - (e >> 1), f.y - (e >> 1), f.w + e, f.h + e, src.pSecond, src.x, src.y, f.w, f.h,
                     DDBLT_TRANSPARENT);
      });
    }
  }
  return f.Advance();
}
