/*
 * Measures, wraps and draws dialog text, and paints rectangles and edges into a frame of dots that
 * the caller supplies. DialogFont gives the measuring functions and Canvas::Text the same font, so
 * text wrapped by WrapText is drawn at the widths it was measured with. WrapText splits at line
 * feeds and hands each line to WrapLine, which cuts it by TextWidth. The edge methods are built
 * from one-dot Fill calls, whose order decides the corners.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <memory>

#include "platform/gfx/gdi/glyph.h"
#include "platform/text/sjis.h"

namespace plat::ui {
namespace {
gfx::GlyphFont* DialogFont() {
  // Opened once, on first use. A failed open is not tried again: sizes then come from the
  // fallbacks below and Text draws nothing.
  static std::shared_ptr<gfx::GlyphFont> font = gfx::GlyphFont::Open("ＭＳ Ｐゴシック", -12);
  return font.get();
}
}  // namespace

int TextWidth(std::string_view sjis) {
  gfx::GlyphFont* f = DialogFont();
  // Without a font each byte counts 6 dots, so a two-byte character is 12 wide.
  return f ? f->TextWidth(sjis) : static_cast<int>(sjis.size()) * 6;
}

int TextHeight() {
  gfx::GlyphFont* f = DialogFont();
  return f ? f->cellHeight() : 12;
}

namespace {
bool WordByte(char c) {
  // Where char is signed, a byte from 0x80 up would be negative and pass the test below as a
  // letter.
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && u > ' ';
}

void WrapLine(std::string_view line, int width, std::vector<std::string>& out) {
  while (!line.empty()) {
    size_t fit = 0, lastBreak = 0;
    while (fit < line.size()) {
      const size_t n = std::max(1, SjisCharBytes(line.substr(fit)));
      const size_t next = std::min(line.size(), fit + n);
      // The first character is taken even when it is too wide; otherwise fit would stay 0 and the
      // outer loop would not end.
      if (fit > 0 && TextWidth(line.substr(0, next)) > width) break;
      fit = next;
      // A break may come after a blank or a two-byte character, or before one.
      if (fit < line.size() && !(WordByte(line[fit - 1]) && WordByte(line[fit]))) lastBreak = fit;
    }
    // Goes back only when the cut falls inside a word; a word too long for a line of its own is
    // cut where it stops fitting. At 6 dots a byte and a width of 48, "hello world" fits up to
    // "hello wo", goes back to 6 and gives "hello" and "world".
    if (fit < line.size() && lastBreak > 0 && WordByte(line[fit - 1]) && WordByte(line[fit])) fit = lastBreak;
    // Blanks are dropped on both sides of the cut. A blank cannot be the second byte of a two-byte
    // character, so no character is split.
    std::string_view piece = line.substr(0, fit);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    out.emplace_back(piece);
    line.remove_prefix(fit);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  }
}
}  // namespace

std::vector<std::string> WrapText(std::string_view sjis, int width) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t end = start;
    // A line feed is never the second byte of a double-byte character.
    while (end < sjis.size() && sjis[end] != '\n') ++end;
    std::string_view line = sjis.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Empty lines are kept: "a\n\nb" gives three lines, a final line feed adds an empty one, and
    // an empty text gives one empty line.
    if (line.empty())
      out.emplace_back();
    else
      WrapLine(line, width, out);
    if (end >= sjis.size()) break;
    start = end + 1;
  }
  return out;
}

uint32_t Canvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_w || y >= m_h) return 0;
  // Rows follow each other with no gap, so the caller's frame must hold width times height dots
  // and outlive the canvas.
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
  // The edges lie inside the rectangle: with y 10 and h 8 the bottom row is 17.
  Fill({r.x, r.y + r.h - 1, r.w, 1}, colour);
  Fill({r.x, r.y, 1, r.h}, colour);
  Fill({r.x + r.w - 1, r.y, 1, r.h}, colour);
}

void Canvas::Raised(const Rect& r) {
  Fill({r.x, r.y, r.w, 1}, kLight);
  Fill({r.x, r.y, 1, r.h}, kLight);
  // Drawn after the light edges, so the dark ones own the top-right and bottom-left corners. The
  // inside is not painted.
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
  // The inner line runs along the top and left here, opposite to Raised, which makes the area look
  // pressed in.
  Fill({r.x + 1, r.y + 1, r.w - 2, 1}, kDark);
  Fill({r.x + 1, r.y + 1, 1, r.h - 2}, kDark);
}

void Canvas::Text(std::string_view sjis, int x, int y, uint32_t colour, const Rect& clip) {
  gfx::GlyphFont* f = DialogFont();
  if (!f) return;
  // The coverage value is ignored, so dots are written in the plain colour with no blending. Each
  // must pass clip here and the frame's bounds in Plot.
  f->Draw(sjis, x, y, gfx::Coverage::Mono, [&](int px, int py, uint8_t) {
    if (clip.Contains(px, py)) Plot(px, py, colour);
  });
}

}  // namespace plat::ui
