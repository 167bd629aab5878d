// What every character-effect renderer starts from: the character's screen rectangle
// and scale, whether its picture must be scaled, its source cell, the running effect,
// and the shared steps (tint around a call, advancing the effect).
#pragma once
#include <cmath>

#include "draw/blit/blit.h"
#include "stage/chara/chara_base.h"
#include "stage/draw/draw_source.h"
#include "stage/object/trunc.h"

namespace charafx {

class cEffectFrame {
 public:
  cEffectFrame(cCharaBase& chara, DDSURFACEDATA* dst, DRAWSOURCE& src, int paused, int draw)
      : c(chara), e(chara.m_Effect), d(dst), src(src), paused(paused), draw(draw && dst) {
    x = chara.m_rcScreen[0];
    y = chara.m_rcScreen[1];
    w = chara.m_nPicW;
    h = chara.m_nPicH;
    s = chara.Scale();
    scaled = src.bCellSize ? s != src.nCellSize : s > 1;
  }

  // Whether the effect advances in this call.
  bool Advances() const { return !paused || !draw; }
  // Step when the effect advances; 0 otherwise.
  int Advance() { return Advances() ? e.Step() : 0; }
  // The value truncated.
  int V() const { return TruncToInt(e.m_dValue); }
  // Parameter n of the running row, brought into its range where it divides.
  int P(int n) const { return e.Param(n); }
  int PClamped(int n) const { return ClampCharaEffectParam(e.Kind(), n, e.Param(n)); }
  // The tint of the draw record.
  DDCOLORSTATE Tint() const {
    return DDCOLORSTATE{static_cast<int32_t>(src.dwTintColor), static_cast<int32_t>(src.dwTintOp)};
  }
  // Runs op with the record's tint set as the draw colour and colour operation.
  template <class F>
  void Tinted(F op) const {
    if (!src.bTint) {
      op();
      return;
    }
    DDSetDrawColor(src.dwTintColor);
    DDSetColorOp(static_cast<int32_t>(src.dwTintOp));
    op();
    DDResetColorOp();
    DDResetDrawColor();
  }
  // The unscaled cell size of the stretch source.
  int CellW() const { return src.nCellSize * c.m_nBasePicW; }
  int CellH() const { return src.nCellSize * c.m_nBasePicH; }

  cCharaBase& c;
  cCharaEffect& e;
  DDSURFACEDATA* d;
  DRAWSOURCE& src;
  int paused;
  int draw;
  int x = 0, y = 0, w = 0, h = 0, s = 1;
  bool scaled = false;
};

// The blinking kinds' phase: it flips once the counter reached the interval p1 of the
// normal table; the counter runs while the effect advances.
inline void StepBlinkPhase(cEffectFrame& f) {
  if (f.e.m_nPhaseCount >= f.e.Param(1, true)) {
    f.e.m_nPhaseCount = 0;
    f.e.m_nPhase ^= 1;
  }
  if (f.Advances()) ++f.e.m_nPhaseCount;
}

// Ceiling of a / b for positive b.
inline int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace charafx
