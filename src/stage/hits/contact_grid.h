// A uniform grid over the boxes of one group list, built for one pass of the group
// hits: a query gives, in list order, the positions of every box that may overlap a
// rectangle (each box that does among them; the caller still tests each one).  Boxes
// are taken as the hull of their corners, so that a box whose right lies left of its
// left is found wherever it can overlap.  A box that is not finite, lies past the
// grid's reach or covers more than kMaxCellsFiled cells is given to every query.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "stage/object/stage_obj.h"

namespace hits {

constexpr int kMaxCellsFiled = 16;
// A query over more cells than this (or than the grid holds entries) walks the list.
constexpr int kMaxCellsAsked = 256;

class cContactGrid {
 public:
  // The boxes of the list in list order; a cell is about as wide as a middling box.
  void Build(const std::vector<cDRect>& boxes);
  // The positions of the boxes that may overlap r into out (emptied first), ascending;
  // false when r is too wide for the grid to pay (the caller walks the whole list).
  bool Query(const cDRect& r, std::vector<uint32_t>& out);

 private:
  struct Span {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int64_t Cells() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
  };
  bool SpanOf(const cDRect& r, Span& s) const;
  size_t Bucket(int64_t cx, int64_t cy) const;

  double m_dInvCell = 1.0 / 32;
  size_t m_nMask = 0;
  std::vector<uint32_t> m_Start;    // per bucket, where its positions begin (one more at the end)
  std::vector<uint32_t> m_Entries;  // positions by bucket, ascending within each
  std::vector<uint32_t> m_Wide;     // positions every query is given, ascending
  std::vector<uint32_t> m_Seen;     // per position, the query that took it last
  uint32_t m_nQuery = 0;
  // Build's scratch.
  std::vector<Span> m_Spans;
  std::vector<double> m_Extents;
};

}  // namespace hits
