// Blits and fills of the DirectDraw stand-in's surfaces, and their pixel loops.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/ddraw/ddraw_objects.h"
#include "platform/gfx/ddraw/keyed_row.h"

namespace plat::gfx::ddraw_detail {
namespace {

// --- Pixel loops ---------------------------------------------------------------------------

// spans: the source's spans of its key, for a keyed copy from another surface (may be null).
template <class T>
void CopyRows(const PixelView& dst, int dx, int dy, const PixelView& src, int sx, int sy, int w, int h, bool keyed,
              uint32_t key, uint32_t used, const KeySpans* spans) {
  if (keyed && spans && dst.bits != src.bits) {
    for (int j = 0; j < h; ++j)
      spans->CopyRow(reinterpret_cast<T*>(dst.Row(dy + j)) + dx, reinterpret_cast<const T*>(src.Row(sy + j)), sy + j,
                     sx, w);
    return;
  }
  const bool overlap = dst.bits == src.bits && dy > sy;  // copy bottom-up so rows are read before written
  for (int n = 0; n < h; ++n) {
    const int j = overlap ? h - 1 - n : n;
    T* out = reinterpret_cast<T*>(dst.Row(dy + j)) + dx;
    const T* in = reinterpret_cast<const T*>(src.Row(sy + j)) + sx;
    if (!keyed) {
      std::memmove(out, in, static_cast<size_t>(w) * sizeof(T));
      continue;
    }
    if (dst.bits == src.bits && dy == sy && dx > sx) {
      for (int i = w - 1; i >= 0; --i)
        if ((in[i] & used) != key) out[i] = in[i];
    } else {
      KeyedRow(out, in, w, key, used);
    }
  }
}

// The source dots that destination dots k0, k0 + 1, ... of a stretch read,
// start + ((2k + 1) x source size) / (2 x full size), stepped without a division.
class Steps {
 public:
  Steps(int64_t start, int64_t k0, int64_t sourceSize, int64_t fullSize) : m_den(2 * fullSize) {
    const int64_t num = (2 * k0 + 1) * sourceSize;
    m_q = start + num / m_den;
    m_r = num % m_den;
    m_dq = 2 * sourceSize / m_den;
    m_dr = 2 * sourceSize % m_den;
  }
  int Next() {
    const int v = static_cast<int>(m_q);
    m_q += m_dq;
    m_r += m_dr;
    if (m_r >= m_den) {
      m_r -= m_den;
      ++m_q;
    }
    return v;
  }

 private:
  int64_t m_den, m_q, m_r, m_dq, m_dr;
};

// Destination rectangle d (already clipped to the surface) of the full rectangle full,
// which maps onto the source rectangle s.  spans: the source's spans of its key, for a
// keyed stretch from another surface (may be null).
template <class T>
void StretchRows(const PixelView& dst, const RECT& d, const RECT& full, const PixelView& src, const RECT& s,
                 bool keyed, uint32_t key, uint32_t used, const KeySpans* spans) {
  const int64_t fw = full.right - full.left, fh = full.bottom - full.top;
  const int64_t sw = s.right - s.left, sh = s.bottom - s.top;
  std::vector<int> columns(static_cast<size_t>(d.right - d.left));
  Steps across(s.left, d.left - full.left, sw, fw);
  for (int& c : columns) c = across.Next();
  Steps down(s.top, d.top - full.top, sh, fh);
  // Each source row is stretched once into `row`, which then lands on every destination
  // row it shows on.
  const int w = d.right - d.left;
  std::vector<T> row(static_cast<size_t>(w));
  int stretched = -1;
  if (keyed && spans) {
    // The columns go left to right, so the dots of a span of the source land on one run of
    // the destination's: only those runs are stretched and copied.
    std::vector<std::pair<int, int>> runs;
    for (int y = d.top; y < d.bottom; ++y) {
      const int sy = down.Next();
      const T* in = reinterpret_cast<const T*>(src.Row(sy));
      if (sy != stretched) {
        runs.clear();
        spans->ForEach(sy, columns.front(), columns.back() + 1, [&](int lo, int hi) {
          const int a = static_cast<int>(std::lower_bound(columns.begin(), columns.end(), lo) - columns.begin());
          const int b = static_cast<int>(std::lower_bound(columns.begin() + a, columns.end(), hi) - columns.begin());
          if (a < b) runs.emplace_back(a, b);
        });
        for (const auto& [a, b] : runs)
          for (int x = a; x < b; ++x) row[x] = in[columns[x]];
        stretched = sy;
      }
      T* out = reinterpret_cast<T*>(dst.Row(y)) + d.left;
      for (const auto& [a, b] : runs) std::memcpy(out + a, row.data() + a, static_cast<size_t>(b - a) * sizeof(T));
    }
    return;
  }
  for (int y = d.top; y < d.bottom; ++y) {
    const int sy = down.Next();
    if (sy != stretched) {
      const T* in = reinterpret_cast<const T*>(src.Row(sy));
      for (int x = 0; x < w; ++x) row[x] = in[columns[x]];
      stretched = sy;
    }
    T* out = reinterpret_cast<T*>(dst.Row(y)) + d.left;
    if (keyed)
      KeyedRow(out, row.data(), w, key, used);
    else
      std::memcpy(out, row.data(), static_cast<size_t>(w) * sizeof(T));
  }
}

template <class T>
void FillRows(const PixelView& dst, const RECT& r, uint32_t value) {
  const T v = static_cast<T>(value);
  for (int y = r.top; y < r.bottom; ++y) {
    T* out = reinterpret_cast<T*>(dst.Row(y));
    for (int x = r.left; x < r.right; ++x) out[x] = v;
  }
}

// A same-size copy at the surfaces' depth.
void CopyAtDepth(const PixelView& dst, int dx, int dy, const PixelView& src, int sx, int sy, int w, int h, bool keyed,
                 uint32_t key, const KeySpans* spans) {
  const uint32_t used = UsedBits(dst.format);
  switch (BytesPerPixel(dst.format)) {
    case 1: CopyRows<uint8_t>(dst, dx, dy, src, sx, sy, w, h, keyed, key, used, spans); break;
    case 2: CopyRows<uint16_t>(dst, dx, dy, src, sx, sy, w, h, keyed, key, used, spans); break;
    default: CopyRows<uint32_t>(dst, dx, dy, src, sx, sy, w, h, keyed, key, used, spans); break;
  }
}

// Copies held back at most: a surface drawn over and over without being used is written
// now and then all the same.
constexpr size_t kMaxHeld = 4096;

}  // namespace

// --- Copies held back ----------------------------------------------------------------------

bool Surface::Hold(Surface* src, const RECT& s, int dx, int dy, bool keyed) {
  if (m_role == Role::Primary || m_clipper || src == this || m_lost) return false;
  Surface* holder = g_holder.load(std::memory_order_relaxed);
  if (holder != this) {
    if (holder) holder->WriteHeld();
    g_holder.store(const_cast<Surface*>(this), std::memory_order_relaxed);
  }
  if (m_held.size() >= kMaxHeld) WriteHeld();
  const int w = s.right - s.left, h = s.bottom - s.top;
  const KeySpans* spans = keyed ? src->Spans() : nullptr;
  const bool opaque = !keyed || (spans && spans->Covers(s.left, s.top, w, h));
  m_held.push_back({src, s, dx, dy, keyed});
  const int W = m_pixels.width(), H = m_pixels.height();
  if (!opaque) {
    // What comes after covers this copy only by itself.
    if (m_reachedRows > 0 || m_runStart + 1 < m_held.size()) std::fill(m_reach.begin(), m_reach.end(), 0);
    m_reachedRows = 0;
    m_runStart = m_held.size();
    return true;
  }
  if (m_reach.empty()) m_reach.assign(static_cast<size_t>(H), 0);
  for (int y = dy; y < dy + h; ++y) {
    int& reach = m_reach[static_cast<size_t>(y)];
    if (dx > reach || dx + w <= reach) continue;
    if (dx + w >= W) ++m_reachedRows;
    reach = dx + w;
  }
  if (m_reachedRows == H) {
    // The opaque copies since m_runStart cover the whole surface: what was there and what
    // was copied before them is never seen.
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<ptrdiff_t>(m_runStart));
    m_pendingFill = false;
    m_pendingWrite = nullptr;
    std::fill(m_reach.begin(), m_reach.end(), 0);
    m_reachedRows = 0;
    m_runStart = m_held.size();
  }
  return true;
}

void Surface::DropHeld() const {
  m_held.clear();
  m_reach.clear();
  m_reachedRows = 0;
  m_runStart = 0;
  Surface* self = const_cast<Surface*>(this);
  g_holder.compare_exchange_strong(self, nullptr, std::memory_order_relaxed);
}

void Surface::WriteHeld() const {
  std::vector<HeldCopy> held;
  held.swap(m_held);
  DropHeld();
  const PixelView& out = view();
  for (const HeldCopy& c : held) {
    const KeySpans* spans = c.keyed ? c.src->CurrentSpans() : nullptr;
    CopyAtDepth(out, c.dx, c.dy, c.src->view(), c.s.left, c.s.top, c.s.right - c.s.left, c.s.bottom - c.s.top,
                c.keyed, c.src->m_key, spans);
  }
  held.clear();
  if (m_held.empty()) m_held.swap(held);  // keeps the storage
}

bool Valid(const RECT& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height && r.left < r.right && r.top < r.bottom;
}

RECT Whole(const PixelView& v) { return RECT{0, 0, v.width, v.height}; }

void FillWhole(const PixelView& v, uint32_t value) {
  const RECT r = Whole(v);
  switch (BytesPerPixel(v.format)) {
    case 1: FillRows<uint8_t>(v, r, value); break;
    case 2: FillRows<uint16_t>(v, r, value); break;
    default: FillRows<uint32_t>(v, r, value); break;
  }
}

// --- Blits ---------------------------------------------------------------------------------

HRESULT Surface::BltFast(DWORD x, DWORD y, IDirectDrawSurface7* srcFace, RECT* srcRect, DWORD flags) {
  if (HRESULT hr = TakeInjectedFailure("BltFast")) return hr;
  Changed();
  if (flags & ~(DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY)) return DDERR_INVALIDPARAMS;
  auto* src = static_cast<Surface*>(srcFace);
  if (!src) return DDERR_INVALIDPARAMS;
  if (m_clipper) return DDERR_UNSUPPORTED;
  if (HRESULT hr = CheckUsable(src)) return hr;
  const RECT s = srcRect ? *srcRect : Whole(src->view());
  if (!Valid(s, src->view().width, src->view().height)) return DDERR_INVALIDRECT;
  const int64_t w = s.right - s.left, h = s.bottom - s.top;
  if (static_cast<int64_t>(x) + w > m_pixels.width() || static_cast<int64_t>(y) + h > m_pixels.height())
    return DDERR_INVALIDRECT;
  const bool keyed = (flags & DDBLTFAST_SRCCOLORKEY) && src->m_hasKey;
  if (Hold(src, s, static_cast<int>(x), static_cast<int>(y), keyed)) return DD_OK;
  const KeySpans* spans = keyed && src != this ? src->Spans() : nullptr;
  CopyAtDepth(view(), static_cast<int>(x), static_cast<int>(y), src->view(), s.left, s.top, static_cast<int>(w),
              static_cast<int>(h), keyed, src->m_key, spans);
  PostIfFront();
  return DD_OK;
}

HRESULT Surface::Blt(RECT* dstRect, IDirectDrawSurface7* srcFace, RECT* srcRect, DWORD flags, DDBLTFX* fx) {
  if (HRESULT hr = TakeInjectedFailure("Blt")) return hr;
  Changed();
  if (flags & ~(DDBLT_WAIT | DDBLT_KEYSRC | DDBLT_COLORFILL)) return DDERR_INVALIDPARAMS;
  const bool fill = flags & DDBLT_COLORFILL;
  auto* src = fill ? nullptr : static_cast<Surface*>(srcFace);
  if (fill ? (!fx || fx->dwSize != sizeof(DDBLTFX)) : !src) return DDERR_INVALIDPARAMS;
  if (HRESULT hr = CheckUsable(src)) return hr;

  // The destination: screen coordinates moved to the client area when clipped.
  RECT full = dstRect ? *dstRect : Whole(m_pixels.view());
  if (full.left >= full.right || full.top >= full.bottom) return DDERR_INVALIDRECT;
  RECT d = full;
  if (m_clipper && dstRect) {
    const POINT origin = ClientOrigin(m_clipper->window());
    full.left -= origin.x;
    full.right -= origin.x;
    full.top -= origin.y;
    full.bottom -= origin.y;
    d.left = std::max<LONG>(full.left, 0);
    d.top = std::max<LONG>(full.top, 0);
    d.right = std::min<LONG>(full.right, m_pixels.width());
    d.bottom = std::min<LONG>(full.bottom, m_pixels.height());
    if (d.left >= d.right || d.top >= d.bottom) return DD_OK;  // wholly clipped away
  } else {
    d = full;
    if (!Valid(d, m_pixels.width(), m_pixels.height())) return DDERR_INVALIDRECT;
  }

  const int bytes = BytesPerPixel(format());
  if (fill) {
    const uint32_t value = fx->dwFillColor & UsedBits(format());
    if (m_role == Role::OffScreen && d.left == 0 && d.top == 0 && d.right == m_pixels.width() &&
        d.bottom == m_pixels.height()) {
      m_pendingFill = true;
      m_fillValue = value;
      m_pendingWrite = nullptr;  // the fill covers it
      DropHeld();
      return DD_OK;
    }
    if (bytes == 1)
      FillRows<uint8_t>(view(), d, value);
    else if (bytes == 2)
      FillRows<uint16_t>(view(), d, value);
    else
      FillRows<uint32_t>(view(), d, value);
    PostIfFront();
    return DD_OK;
  }

  const RECT s = srcRect ? *srcRect : Whole(src->view());
  if (!Valid(s, src->view().width, src->view().height)) return DDERR_INVALIDRECT;
  const bool keyed = (flags & DDBLT_KEYSRC) && src->m_hasKey;
  const uint32_t used = UsedBits(format());
  const bool sameSize = (s.right - s.left) == (full.right - full.left) && (s.bottom - s.top) == (full.bottom - full.top);
  if (sameSize) {
    const int sx = s.left + (d.left - full.left), sy = s.top + (d.top - full.top);
    const int w = d.right - d.left, h = d.bottom - d.top;
    if (m_role == Role::Primary && !keyed && src != this && w == m_pixels.width() && h == m_pixels.height()) {
      const PixelView& out = view();
      const PixelView& in = src->view();
      if (src->m_role == Role::OffScreen && !src->m_clipper && sx == 0 && sy == 0 && in.width == w &&
          in.height == h && in.pitch == out.pitch) {
        // A whole off-screen frame onto the screen: the screen takes its pixels and posts
        // them, and the frame holds a copy back from the screen, which an opaque redraw
        // of the whole frame drops.
        m_pixels.swap(src->m_pixels);
        src->Changed();
        src->Hold(this, Whole(m_pixels.view()), 0, 0, false);
        PostIfFront();
        return DD_OK;
      }
      // A whole frame onto the screen: copied and posted in one walk over it.
      const size_t n = static_cast<size_t>(w) * static_cast<size_t>(bytes);
      PostFrameRows(w, h, format(), format() == PixelFormat::Index8 ? DisplayPalette() : nullptr,
                    [&](uint8_t* row, int y) {
                      const uint8_t* from = in.Row(sy + y) + static_cast<ptrdiff_t>(sx) * bytes;
                      std::memcpy(out.Row(y), from, n);
                      std::memcpy(row, from, n);
                    });
      return DD_OK;
    }
    if (Hold(src, RECT{sx, sy, sx + w, sy + h}, d.left, d.top, keyed)) return DD_OK;
    const KeySpans* spans = keyed && src != this ? src->Spans() : nullptr;
    CopyAtDepth(view(), d.left, d.top, src->view(), sx, sy, w, h, keyed, src->m_key, spans);
  } else {
    // A stretch reading its own pixels reads a copy of them.
    PixelBuffer copy;
    PixelView in = src->view();
    if (src == this) {
      copy = PixelBuffer(in.width, in.height, in.format);
      for (int y = 0; y < in.height; ++y)
        std::memcpy(copy.view().Row(y), in.Row(y), static_cast<size_t>(in.width) * bytes);
      in = copy.view();
    }
    const KeySpans* spans = keyed && src != this ? src->Spans() : nullptr;
    if (bytes == 1)
      StretchRows<uint8_t>(view(), d, full, in, s, keyed, src->m_key, used, spans);
    else if (bytes == 2)
      StretchRows<uint16_t>(view(), d, full, in, s, keyed, src->m_key, used, spans);
    else
      StretchRows<uint32_t>(view(), d, full, in, s, keyed, src->m_key, used, spans);
  }
  PostIfFront();
  return DD_OK;
}

}  // namespace plat::gfx::ddraw_detail
