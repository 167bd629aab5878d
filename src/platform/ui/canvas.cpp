#include "platform/ui/canvas.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/gdi/glyph.h"

namespace plat::ui {
namespace {
gfx::GlyphFont* DialogFont() {
  static std::shared_ptr<gfx::GlyphFont> font = gfx::GlyphFont::Open("ＭＳ Ｐゴシック", -12);
  return font.get();
}
}  // namespace

int TextWidth(std::string_view sjis) {
  gfx::GlyphFont* f = DialogFont();
  return f ? f->TextWidth(sjis) : static_cast<int>(sjis.size()) * 6;
}

int TextHeight() {
  gfx::GlyphFont* f = DialogFont();
  return f ? f->cellHeight() : 12;
}

uint32_t Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return 0;
  return m_px[static_cast<size_t>(y) * m_w + x];
}

void Canvas::Plot(int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return;
  m_px[static_cast<size_t>(y) * m_w + x] = colour;
}

void Canvas::Fill(const Rect& r, uint32_t colour) {
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(m_w, r.x + r.w), y1 = std::min(m_h, r.y + r.h);
  for (int y = y0; y < y1; ++y) std::fill(m_px + static_cast<size_t>(y) * m_w + x0, m_px + static_cast<size_t>(y) * m_w + x1, colour);
}

void Canvas::Frame(const Rect& r, uint32_t colour) {
  Fill({r.x, r.y, r.w, 1}, colour);
  Fill({r.x, r.y + r.h - 1, r.w, 1}, colour);
  Fill({r.x, r.y, 1, r.h}, colour);
  Fill({r.x + r.w - 1, r.y, 1, r.h}, colour);
}

void Canvas::Raised(const Rect& r) {
  Fill({r.x, r.y, r.w, 1}, kLight);
  Fill({r.x, r.y, 1, r.h}, kLight);
  Fill({r.x, r.y + r.h - 1, r.w, 1}, kDark);
  Fill({r.x + r.w - 1, r.y, 1, r.h}, kDark);
  Fill({r.x + 1, r.y + r.h - 2, r.w - 2, 1}, kShadow);
  Fill({r.x + r.w - 2, r.y + 1, 1, r.h - 2}, kShadow);
}

void Canvas::Sunken(const Rect& r) {
  Fill({r.x, r.y, r.w, 1}, kShadow);
  Fill({r.x, r.y, 1, r.h}, kShadow);
  Fill({r.x, r.y + r.h - 1, r.w, 1}, kLight);
  Fill({r.x + r.w - 1, r.y, 1, r.h}, kLight);
  Fill({r.x + 1, r.y + 1, r.w - 2, 1}, kDark);
  Fill({r.x + 1, r.y + 1, 1, r.h - 2}, kDark);
}

void Canvas::Text(std::string_view sjis, int x, int y, uint32_t colour, const Rect& clip) {
  gfx::GlyphFont* f = DialogFont();
  if (!f) return;
  f->Draw(sjis, x, y, gfx::Coverage::Mono, [&](int px, int py, uint8_t) {
    if (clip.Contains(px, py)) Plot(px, py, colour);
  });
}

}  // namespace plat::ui
