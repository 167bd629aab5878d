// What the colour change, the translucent blits and the rotation share: the choice of the
// Direct3D quad, and the part of a rectangle that lies inside both surfaces of a locked
// pixel frame, walked row by row.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "draw/effect/pixel_frame.h"
#include "draw/effect/pixel_span.h"

namespace colour_mix {

// A Direct3D quad between two reached surfaces from a mirror-adjusted source rectangle.
struct QuadPlan {
  DDSURFACEDATA* dst;
  DDSURFACEDATA* src;
  int sx, sy, sw, sh;
  // The quad over (x, y, w, h) of the destination with the plan's texture coordinates.
  void Make(DDVERTEX* v, int x, int y, int w, int h, uint32_t colour) const {
    DDMakeQuad(v, x, y, w, h, static_cast<float>(sx), static_cast<float>(sy), static_cast<float>(sw),
               static_cast<float>(sh), src->nTexWidth, src->nTexHeight, colour);
  }
};

// Direct3D: adjusts a mirrored source rectangle of w x h at (sx, sy) and reaches both
// surfaces; true when the effect draws the plan's quad instead of locking.
inline bool PlanQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int sx, int sy, int w, int h, QuadPlan* p) {
  *p = {lpDst, lpSrc, sx, sy, w, h};
  DDAdjustMirror(lpSrc, &p->sx, &p->sy, &p->sw, &p->sh);
  DDReachSurface(&p->dst);
  DDReachSurface(&p->src);
  return DDUseEffectQuad(p->dst, p->src);
}

// Columns and rows of a w x h rectangle drawn from (sx, sy) of the source to (x, y) of
// the destination whose pixels lie inside both surfaces.
struct Area {
  DDSPAN cols, rows;
  bool Empty() const { return cols.Empty() || rows.Empty(); }
};

inline DDSPAN Both(const DDSPAN& a, const DDSPAN& b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

inline Area Clip(const cPixelFrame& f, int x, int y, int w, int h, int sx, int sy) {
  return {Both(DDClipSpan(x, w, f.m_nDstW), DDClipSpan(sx, w, f.m_nSrcW)),
          Both(DDClipSpan(y, h, f.m_nDstH), DDClipSpan(sy, h, f.m_nSrcH))};
}

// Locks both surfaces and runs work(frame, area) over the part of the rectangle inside
// both; false when a lock fails, true when nothing lies inside.
template <class W>
bool WithArea(DDSURFACEDATA* lpDst, int x, int y, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy, W work) {
  cPixelFrame f;
  if (!f.Lock(lpDst, lpSrc)) return false;
  const Area area = Clip(f, x, y, w, h, sx, sy);
  return area.Empty() || work(f, area);
}

// Calls mix(dstPixel&, srcPixel) for every pixel of the area, T the pixel type of the
// depth; mix writes the destination pixel through its reference.
template <class T, class F>
void ForEach(const cPixelFrame& f, int x, int y, int sx, int sy, const Area& a, F mix) {
  for (int i = a.rows.lo; i < a.rows.hi; ++i) {
    uint8_t* d = f.DstRow(y + i) + static_cast<ptrdiff_t>(x + a.cols.lo) * sizeof(T);
    const uint8_t* s = f.SrcRow(sy + i) + static_cast<ptrdiff_t>(sx + a.cols.lo) * sizeof(T);
    for (int j = a.cols.lo; j < a.cols.hi; ++j, d += sizeof(T), s += sizeof(T)) {
      T dp, sp;
      std::memcpy(&dp, d, sizeof(T));
      std::memcpy(&sp, s, sizeof(T));
      mix(dp, sp);
      std::memcpy(d, &dp, sizeof(T));
    }
  }
}

// ForEach with the pixel type of the frame's depth; mix takes any of them.
template <class F>
void ForEachDepth(const cPixelFrame& f, int x, int y, int sx, int sy, const Area& a, F mix) {
  switch (f.m_nBpp) {
    case 8: ForEach<uint8_t>(f, x, y, sx, sy, a, mix); break;
    case 16: ForEach<uint16_t>(f, x, y, sx, sy, a, mix); break;
    case 32: ForEach<uint32_t>(f, x, y, sx, sy, a, mix); break;
    default: break;
  }
}

}  // namespace colour_mix
