/*
 * Scans a colour-keyed picture once, in the constructor, into one list of unkeyed runs and a
 * per-row index into it, then counts the rows without any keyed dot. Covers tries those counts
 * first and the runs second. If the runs are too many for the picture's size the tables are
 * emptied, so usable() has to be asked before any lookup.
 */
#include "platform/gfx/ddraw/key_spans.h"

namespace plat::gfx::ddraw_detail {
namespace {

// On average a span this many dots or more apart, else the spans do not pay.
constexpr int64_t kDotsPerSpan = 16;

template <class T>
void Scan(const PixelView& v, uint32_t key, uint32_t used, std::vector<uint32_t>& rowStart,
          std::vector<KeySpans::Span>& spans) {
  for (int y = 0; y < v.height; ++y) {
    const T* row = reinterpret_cast<const T*>(v.Row(y));
    int x = 0;
    while (x < v.width) {
      while (x < v.width && (row[x] & used) == key) ++x;
      const int lo = x;
      while (x < v.width && (row[x] & used) != key) ++x;
      // x still equals lo only when the row ended in keyed dots, so no empty span is stored.
      if (x > lo) spans.push_back({lo, x});
    }
    rowStart.push_back(static_cast<uint32_t>(spans.size()));
  }
}

}  // namespace

KeySpans::KeySpans(const PixelView& v, uint32_t key, uint32_t used) {
  m_rowStart.reserve(static_cast<size_t>(v.height) + 1);
  m_rowStart.push_back(0);
  switch (BytesPerPixel(v.format)) {
    case 1: Scan<uint8_t>(v, key, used, m_rowStart, m_spans); break;
    case 2: Scan<uint16_t>(v, key, used, m_rowStart, m_spans); break;
    default: Scan<uint32_t>(v, key, used, m_rowStart, m_spans); break;
  }
  // A 64 x 64 picture has 4096 dots: 256 spans pass, 257 would need 4112.
  m_usable = static_cast<int64_t>(m_spans.size()) * kDotsPerSpan <= static_cast<int64_t>(v.width) * v.height;
  if (!m_usable) {
    m_spans = {};
    m_rowStart = {};
    return;
  }
  m_wholeRowsBefore.reserve(static_cast<size_t>(v.height) + 1);
  m_wholeRowsBefore.push_back(0);
  for (int y = 0; y < v.height; ++y) {
    const uint32_t n = m_rowStart[static_cast<size_t>(y) + 1] - m_rowStart[static_cast<size_t>(y)];
    const bool whole = n == 1 && m_spans[m_rowStart[static_cast<size_t>(y)]].lo == 0 &&
                       m_spans[m_rowStart[static_cast<size_t>(y)]].hi == v.width;
    m_wholeRowsBefore.push_back(m_wholeRowsBefore.back() + (whole ? 1 : 0));
  }
}

bool KeySpans::Covers(int sx, int sy, int w, int h) const {
  if (m_wholeRowsBefore[static_cast<size_t>(sy) + h] - m_wholeRowsBefore[static_cast<size_t>(sy)] ==
      static_cast<uint32_t>(h))
    return true;
  for (int y = sy; y < sy + h; ++y) {
    const Span* s = First(y, sx);
    // Spans of a row have a keyed dot between them, so one span must hold all of sx .. sx + w - 1.
    if (s == m_spans.data() + m_rowStart[static_cast<size_t>(y) + 1] || s->lo > sx || s->hi < sx + w) return false;
  }
  return true;
}


}  // namespace plat::gfx::ddraw_detail
