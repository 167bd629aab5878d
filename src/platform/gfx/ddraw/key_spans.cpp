#include "platform/gfx/ddraw/key_spans.h"

#include <algorithm>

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
  m_usable = static_cast<int64_t>(m_spans.size()) * kDotsPerSpan <= static_cast<int64_t>(v.width) * v.height;
  if (!m_usable) {
    m_spans = {};
    m_rowStart = {};
  }
}

bool KeySpans::Covers(int sx, int sy, int w, int h) const {
  for (int y = sy; y < sy + h; ++y) {
    const Span* s = First(y, sx);
    if (s == m_spans.data() + m_rowStart[static_cast<size_t>(y) + 1] || s->lo > sx || s->hi < sx + w) return false;
  }
  return true;
}

const KeySpans::Span* KeySpans::First(int y, int x) const {
  const Span* begin = m_spans.data() + m_rowStart[static_cast<size_t>(y)];
  const Span* end = m_spans.data() + m_rowStart[static_cast<size_t>(y) + 1];
  return std::upper_bound(begin, end, x, [](int col, const Span& s) { return col < s.hi; });
}

}  // namespace plat::gfx::ddraw_detail
