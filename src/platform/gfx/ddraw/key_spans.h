// The runs of dots of a colour-keyed picture that are not the key, row by row.  A keyed
// copy from a picture that stays as it is copies those runs and reads nothing else: the
// keyed parts cost nothing, the rest is a plain copy.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/pixel.h"

namespace plat::gfx::ddraw_detail {

class KeySpans {
 public:
  struct Span {
    int32_t lo, hi;  // dots lo .. hi - 1 are not the key
  };
  // The spans of v's dots whose used bits are not key.  usable() is false for a picture
  // cut into so many short runs that the dot-by-dot copy is the faster.
  KeySpans(const PixelView& v, uint32_t key, uint32_t used);
  bool usable() const { return m_usable; }
  // Whether no dot of the w x h rectangle at (sx, sy) is the key.
  bool Covers(int sx, int sy, int w, int h) const;

  // Calls f(lo, hi) for each part lo .. hi - 1 of columns x0 .. x1 - 1 of row y that is
  // not the key, left to right.
  template <class F>
  void ForEach(int y, int x0, int x1, F f) const {
    const Span* s = First(y, x0);
    const Span* end = m_spans.data() + m_rowStart[static_cast<size_t>(y) + 1];
    for (; s != end && s->lo < x1; ++s) f(s->lo > x0 ? s->lo : x0, s->hi < x1 ? s->hi : x1);
  }

  // Copies the spans of source row sy that lie in columns sx .. sx + w - 1 from `in` (row
  // sy of the source) to `out` (the destination dot of column sx).
  template <class T>
  void CopyRow(T* out, const T* in, int sy, int sx, int w) const {
    ForEach(sy, sx, sx + w, [&](int lo, int hi) {
      std::memcpy(out + (lo - sx), in + lo, static_cast<size_t>(hi - lo) * sizeof(T));
    });
  }

 private:
  // The first span of row y that ends after column x.
  const Span* First(int y, int x) const {
    const Span* s = m_spans.data() + m_rowStart[static_cast<size_t>(y)];
    const Span* end = m_spans.data() + m_rowStart[static_cast<size_t>(y) + 1];
    if (end - s > 8) return std::upper_bound(s, end, x, [](int col, const Span& span) { return col < span.hi; });
    while (s != end && s->hi <= x) ++s;
    return s;
  }

  std::vector<uint32_t> m_rowStart;  // row y's spans: m_rowStart[y] .. m_rowStart[y + 1] - 1
  std::vector<Span> m_spans;
  std::vector<uint32_t> m_wholeRowsBefore;  // how many of rows 0 .. y - 1 have no keyed dot
  bool m_usable = false;
};

}  // namespace plat::gfx::ddraw_detail
