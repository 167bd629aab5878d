/*
 * Files boxes in hashed square cells and finds those that may lie near a rectangle. Build chooses
 * the cell size, turns each box into a span of cells and packs the positions by bucket; Query,
 * which needs a Build before it, spans its rectangle with the same cell size and gathers the
 * buckets. Cells far apart can share a bucket, so a result may hold distant boxes.
 */
#include "stage/hits/contact_grid.h"

#include <algorithm>
#include <cmath>

#include "stage/hits/contact_walk.h"

namespace hits {
namespace {
// Cells are kept within this of the origin: farther boxes go to every query.
constexpr double kReach = 1 << 30;
constexpr double kMinCell = 8, kMaxCell = 1 << 20;
constexpr int64_t kWide = INT64_MIN;  // a span given to every query

bool Finite(const cDRect& r) {
  return std::isfinite(r.left) && std::isfinite(r.right) && std::isfinite(r.top) && std::isfinite(r.bottom);
}
size_t g_nIndexFrom = kIndexFrom;
}  // namespace

void SetIndexFrom(size_t count) { g_nIndexFrom = count; }
size_t IndexFrom() { return g_nIndexFrom; }

bool cContactGrid::SpanOf(const cDRect& r, Span& s) const {
  if (!Finite(r)) return false;
  const double x0 = std::floor(std::min(r.left, r.right) * m_dInvCell);
  const double x1 = std::floor(std::max(r.left, r.right) * m_dInvCell);
  const double y0 = std::floor(std::min(r.top, r.bottom) * m_dInvCell);
  const double y1 = std::floor(std::max(r.top, r.bottom) * m_dInvCell);
  // Tested before the casts, as a double beyond int64_t has no defined conversion; it also keeps
  // the product in Cells within 64 bits.
  if (x0 < -kReach || y0 < -kReach || x1 > kReach || y1 > kReach) return false;
  s = {static_cast<int64_t>(x0), static_cast<int64_t>(y0), static_cast<int64_t>(x1), static_cast<int64_t>(y1)};
  return true;
}

size_t cContactGrid::Bucket(int64_t cx, int64_t cy) const {
  uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  return static_cast<size_t>(h) & m_nMask;
}

void cContactGrid::Build(const std::vector<cDRect>& boxes) {
  const size_t n = boxes.size();
  // The cell: the middle extent of the finite boxes.
  m_Extents.clear();
  for (const cDRect& r : boxes)
    if (Finite(r)) m_Extents.push_back(std::max(std::fabs(r.right - r.left), std::fabs(r.bottom - r.top)) + 1);
  double cell = 32;
  if (!m_Extents.empty()) {
    auto mid = m_Extents.begin() + static_cast<std::ptrdiff_t>(m_Extents.size() / 2);
    // The median keeps one huge box from widening the cells: extents 33, 33 and 641 give 33.
    std::nth_element(m_Extents.begin(), mid, m_Extents.end());
    cell = std::clamp(*mid, kMinCell, kMaxCell);
  }
  m_dInvCell = 1 / cell;

  m_Spans.assign(n, Span{});
  m_Wide.clear();
  size_t filed = 0;
  for (size_t i = 0; i < n; ++i) {
    Span& s = m_Spans[i];
    if (!SpanOf(boxes[i], s) || s.Cells() > kMaxCellsFiled) {
      s.x0 = kWide;
      m_Wide.push_back(static_cast<uint32_t>(i));
      continue;
    }
    filed += static_cast<size_t>(s.Cells());
  }
  // A power of two, so that m_nMask can pick the bucket: 100 entries give 256 buckets.
  size_t buckets = 16;
  while (buckets < 2 * filed) buckets *= 2;
  m_nMask = buckets - 1;
  m_Start.assign(buckets + 1, 0);
  auto each = [&](const Span& s, auto&& f) {
    for (int64_t y = s.y0; y <= s.y1; ++y)
      for (int64_t x = s.x0; x <= s.x1; ++x) f(Bucket(x, y));
  };
  // Counted one bucket ahead, so the running sum leaves starts: counts 2, 0, 3 become 0, 2, 2, 5.
  for (const Span& s : m_Spans)
    if (s.x0 != kWide) each(s, [&](size_t b) { ++m_Start[b + 1]; });
  for (size_t b = 0; b < buckets; ++b) m_Start[b + 1] += m_Start[b];
  m_Entries.resize(filed);
  std::vector<uint32_t>& fill = m_Seen;  // the next free slot of each bucket, for now
  fill.assign(m_Start.begin(), m_Start.end() - 1);
  for (size_t i = 0; i < n; ++i)
    if (m_Spans[i].x0 != kWide) each(m_Spans[i], [&](size_t b) { m_Entries[fill[b]++] = static_cast<uint32_t>(i); });
  m_Seen.assign(n, 0);
  m_nQuery = 0;
}

bool cContactGrid::Query(const cDRect& r, std::vector<uint32_t>& out) {
  out.clear();
  Span s;
  // With 5 entries a query over 7 cells is refused, as walking the list is cheaper.
  if (!SpanOf(r, s) || s.Cells() > std::min<int64_t>(kMaxCellsAsked, static_cast<int64_t>(m_Entries.size()) + 1))
    return false;
  // On wrap-around old marks could equal a new query number, so all are cleared and 0 stays the
  // mark for not taken.
  if (++m_nQuery == 0) {
    std::fill(m_Seen.begin(), m_Seen.end(), 0);
    m_nQuery = 1;
  }
  auto take = [&](uint32_t pos) {
    if (m_Seen[pos] == m_nQuery) return;
    m_Seen[pos] = m_nQuery;
    out.push_back(pos);
  };
  for (int64_t y = s.y0; y <= s.y1; ++y)
    for (int64_t x = s.x0; x <= s.x1; ++x) {
      const size_t b = Bucket(x, y);
      for (uint32_t k = m_Start[b]; k < m_Start[b + 1]; ++k) take(m_Entries[k]);
    }
  for (uint32_t pos : m_Wide) take(pos);
  // Buckets come in cell order, so sorting is what restores list order.
  std::sort(out.begin(), out.end());
  return true;
}

}  // namespace hits
