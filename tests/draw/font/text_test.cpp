// Font text: cells of lines and characters, glyph origins, symbols, window boxes and
// the centring coordinate, digit strips, proportional fonts and bounded formatting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "draw/blit/fill.h"
#include "draw/font/font.h"
#include "draw/font/font_format.h"
#include "draw/font/font_support.h"
#include "draw/surface/create.h"
#include "platform/gfx/gdi/glyph.h"
#include "platform/text/sjis.h"

namespace draw_test {
namespace {

class FontText : public FontTest {
 protected:
  // The pixel value a fill in a palette number leaves on the back buffer.
  uint32_t PalPixel(int n) {
    DDFillRectPal(&BackBuffer, 639, 479, 1, 1, static_cast<DWORD>(n));
    return PixelAt(&BackBuffer, 639, 479);
  }
};

TEST_P(FontText, LinesAndCharactersInCells) {
  for (int cache : {1, 0}) {
    cFont* f = Make(Def16(cache));
    const uint32_t bg = ClearBack();
    f->DrawText(&BackBuffer, 100, 50, "AB\nC");
    EXPECT_GT(InkIn(&BackBuffer, 100, 50, 16, 16, bg).count, 6) << cache;
    EXPECT_GT(InkIn(&BackBuffer, 116, 50, 16, 16, bg).count, 6) << cache;
    EXPECT_GT(InkIn(&BackBuffer, 100, 66, 16, 16, bg).count, 6) << cache;
    EXPECT_EQ(InkIn(&BackBuffer, 116, 66, 16, 16, bg).count, 0) << cache;
    const Ink all = InkIn(&BackBuffer, 60, 20, 120, 100, bg);
    EXPECT_GE(all.x0, 100);
    EXPECT_LE(all.x1, 132);
    EXPECT_GE(all.y0, 50);
    EXPECT_LE(all.y1, 82);
    // A full-width letter takes one cell, the half-width one after it the next.
    f->DrawText(&BackBuffer, 200, 50, "Ａb");
    const Ink wide = InkIn(&BackBuffer, 200, 50, 16, 16, bg), narrow = InkIn(&BackBuffer, 216, 50, 16, 16, bg);
    EXPECT_GT(wide.count, 10);
    EXPECT_GT(narrow.count, 6);
    EXPECT_EQ(InkIn(&BackBuffer, 232, 40, 40, 40, bg).count, 0);
  }
  const cFont& f = *m_fonts[0];
  const struct {
    const char* text;
    int w, h;
  } extents[] = {{"AB\nC", 32, 32}, {"AB\n", 32, 32}, {"", 0, 16}, {"漢字\nA", 32, 32}, {"a 　b", 64, 16},
                 {"\x81\n", 16, 32}};
  for (const auto& e : extents) {
    const SIZE s = f.GetMultiLineExtent(e.text);
    EXPECT_EQ(s.cx, e.w) << e.text;
    EXPECT_EQ(s.cy, e.h) << e.text;
  }
}

TEST_P(FontText, SingleByteGlyphOrigin) {
  // A single byte sits at (x + cw / 8, y + ch / 16 - 1) of its cell.
  const struct {
    int height, cell, dx, dy;
  } cases[] = {{16, 16, 2, 0}, {9, 10, 1, -1}, {30, 32, 4, 1}};
  for (const auto& c : cases) {
    FONTDATA d = Def16(0);
    d.nHeight = c.height;
    d.nCellW = d.nCellH = c.cell;
    cFont* f = Make(d);
    const uint32_t bg = ClearBack();
    f->DrawText(&BackBuffer, 100, 100, "H");
    auto glyphs = plat::gfx::GlyphFont::Open(plat::SjisToUtf8(d.szFace), c.height);
    ASSERT_TRUE(glyphs);
    const plat::gfx::GlyphImage& g = glyphs->Glyph(U'H', plat::gfx::Coverage::Mono);
    const Ink ink = InkIn(&BackBuffer, 80, 80, 80, 80, bg);
    const int tol = GetParam().bUseD3D ? 1 : 0;  // grey edges may be too faint to show
    EXPECT_NEAR(ink.x0, 100 + c.dx + g.left, tol) << c.cell;
    EXPECT_NEAR(ink.y0, 100 + c.dy + g.top, tol) << c.cell;
    EXPECT_NEAR(ink.x1 - ink.x0, g.width, 2 * tol) << c.cell;
  }
}

TEST_P(FontText, CentredGlyphs) {
  // A half-width glyph of the 32-dot font: 4 dots in, or centred in its cell.
  for (int centre : {0, 1})
    for (int cache : {0, 1}) {
      FONTDATA d = Def16(cache);
      d.nHeight = 30;
      d.nCellW = d.nCellH = 32;
      cFont* f = Make(d);
      if (centre) {
        f->m_bCenter = 1;
        f->BuildHalf();
      }
      const uint32_t bg = ClearBack();
      f->DrawText(&BackBuffer, 100, 100, "I");
      const Ink ink = InkIn(&BackBuffer, 80, 80, 80, 80, bg);
      ASSERT_GT(ink.count, 4);
      EXPECT_NEAR((ink.x0 + ink.x1) / 2.0, centre ? 116 : 112, 1.5) << centre << cache;
    }
}

TEST_P(FontText, LowerCaseLettersAsSymbols) {
  cFont* f = Make(Def16(1));
  ASSERT_EQ(f->m_bSymbol, 1);
  const uint32_t symbol3 = PalPixel(32), symbol1 = PalPixel(30);
  const uint32_t bg = ClearBack();
  f->DrawText(&BackBuffer, 100, 50, "c");
  f->DrawText(&BackBuffer, 200, 50, "漢a", 1);  // plain: the letter and, over it, the symbol
  f->DrawText(&BackBuffer, 300, 50, "A\nc");
  EXPECT_EQ(PixelAt(&BackBuffer, 108, 58), symbol3);
  EXPECT_EQ(PixelAt(&BackBuffer, 100, 50), bg);  // the symbol's transparent rim
  EXPECT_EQ(InkIn(&BackBuffer, 101, 51, 14, 14, symbol3).count, 0);
  EXPECT_EQ(InkIn(&BackBuffer, 217, 51, 14, 14, symbol1).count, 0);
  EXPECT_EQ(PixelAt(&BackBuffer, 308, 74), symbol3);

  // Without a symbol picture the letters are letters.
  FONTDATA d = Def16(1);
  d.nSymbol = -1;
  cFont* g = Make(d);
  EXPECT_EQ(g->m_bSymbol, 0);
  g->DrawText(&BackBuffer, 400, 50, "c");
  const Ink ink = InkIn(&BackBuffer, 400, 50, 16, 16, bg);
  EXPECT_GT(ink.count, 6);
  EXPECT_LT(ink.count, 100);
}

TEST_P(FontText, WindowBoxesAndTheCentringCoordinate) {
  cFont* f = Make(Def16(1));
  const uint32_t window = PalPixel(20), frame = PalPixel(240);
  uint32_t bg = ClearBack();
  // The window picture is 300 x 200: x = 10000 gives 150 - 50 = 100, y = 10000 100 - 15.
  f->DrawBox(&BackBuffer, 10000, 10000, 100, 30);
  EXPECT_EQ(PixelAt(&BackBuffer, 100, 85), window);
  EXPECT_EQ(PixelAt(&BackBuffer, 199, 114), window);
  EXPECT_EQ(PixelAt(&BackBuffer, 99, 84), frame);
  EXPECT_EQ(PixelAt(&BackBuffer, 200, 115), frame);
  EXPECT_EQ(PixelAt(&BackBuffer, 98, 84), bg);
  EXPECT_EQ(PixelAt(&BackBuffer, 201, 116), bg);

  // Measured box: margin 8 + 5 cells = 88 x 16, the text 8 dots in.
  bg = ClearBack();
  f->DrawTextWindow(&BackBuffer, 50, 200, 0, 0, "ABCDE", 8);
  EXPECT_EQ(PixelAt(&BackBuffer, 49, 199), frame);
  EXPECT_EQ(PixelAt(&BackBuffer, 138, 216), frame);
  EXPECT_EQ(PixelAt(&BackBuffer, 139, 217), bg);
  EXPECT_EQ(PixelAt(&BackBuffer, 137, 215), window);
  EXPECT_EQ(InkIn(&BackBuffer, 50, 200, 8, 16, window).count, 0);
  const Ink text = InkIn(&BackBuffer, 58, 200, 80, 16, window);
  EXPECT_GT(text.count, 30);
  EXPECT_GE(text.x0, 58);

  // Formatted, both coordinates centred: "42" is a 32 x 16 box at (134, 92).
  bg = ClearBack();
  f->DrawTextWindowFormat(&BackBuffer, 10000, 10000, 0, 0, "%d", 42);
  EXPECT_EQ(PixelAt(&BackBuffer, 133, 91), frame);
  EXPECT_EQ(PixelAt(&BackBuffer, 166, 108), frame);
  EXPECT_GT(InkIn(&BackBuffer, 134, 92, 32, 16, window).count, 10);
  // A given size is kept.
  f->DrawTextWindowEx(&BackBuffer, 300, 300, 120, 40, "A", 0);
  EXPECT_EQ(PixelAt(&BackBuffer, 420, 340), frame);
  EXPECT_EQ(PixelAt(&BackBuffer, 419, 339), window);
}

TEST_P(FontText, DigitStrips) {
  cFont* f = Make(Def16(1));
  FONTDATA defs[1] = {Def16(1)};
  DDBMPDEF bmp[1] = {Def("E", 1)};
  DDSURFACEDATA strip[1];
  EXPECT_EQ(DDCreateDigitSurfaces(strip, bmp, 1, f, defs), 1);
  EXPECT_EQ(strip[0].nWidth, 160);
  EXPECT_EQ(strip[0].nHeight, 16);
  const uint32_t blank = PixelAt(&strip[0], 159, 15);
  for (int d = 0; d < 10; ++d) {
    const Ink ink = InkIn(&strip[0], 16 * d, 0, 16, 16, blank);
    EXPECT_GT(ink.count, 6) << d;
    EXPECT_GE(ink.x0, 16 * d + 1) << d;
  }
  DDReleaseSurfaceData(&strip[0]);
}

TEST_P(FontText, ProportionalFont) {
  FONTDATA d = Def16(0);
  d.nCellW = 0;
  cFont* f = Make(d);
  const uint32_t window = PalPixel(20), frame = PalPixel(240);
  const uint32_t bg = ClearBack();
  f->DrawText(&BackBuffer, 100, 50, "AB\nC");
  const Ink first = InkIn(&BackBuffer, 90, 50, 100, 16, bg), second = InkIn(&BackBuffer, 90, 66, 100, 16, bg);
  EXPECT_GT(first.count, 12);
  EXPECT_GT(second.count, 6);
  EXPECT_GT(first.x1, second.x1);  // "AB" is wider than "C"
  EXPECT_EQ(InkIn(&BackBuffer, 90, 82, 100, 30, bg).count, 0);
  // The box is as wide as the widest line plus the margin.
  f->DrawTextWindow(&BackBuffer, 100, 200, 0, 0, "AB\nC", 4);
  const int width = first.x1 - 100;
  int right = 100;
  while (right < 300 && PixelAt(&BackBuffer, right, 200) == window) ++right;
  EXPECT_EQ(PixelAt(&BackBuffer, right, 200), frame);
  EXPECT_GE(right - 100, width + 4);
  EXPECT_LE(right - 100, width + 8);
}

TEST_P(FontText, TextPartlyOffTheScreenIsTheSameTextShifted) {
  // A line 1008 dots wide and a text 50 lines tall: drawn at two positions, the part of
  // the text both show is the same on the screen.
  std::string wide, tall;
  for (int k = 0; k < 9; ++k) wide += "ABCあい漢字";
  for (int k = 0; k < 50; ++k) tall += k % 2 ? "Wかな字\n" : "gキ漢Q\n";
  const struct {
    const std::string* text;
    int x, y, dx, dy;  // the second position is (x + dx, y + dy)
  } cases[] = {{&wide, -100, 50, -200, 0}, {&tall, 100, -200, 0, -200}, {&wide, 300, 100, -400, 0}};
  for (int cache : {0, 1}) {
    cFont* f = Make(Def16(cache));
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "cache " << cache << " at " << c.x << ", " << c.y);
      ClearBack();
      f->DrawText(&BackBuffer, c.x, c.y, c.text->c_str());
      const std::vector<uint32_t> a = Frame();
      ClearBack();
      f->DrawText(&BackBuffer, c.x + c.dx, c.y + c.dy, c.text->c_str());
      const std::vector<uint32_t> b = Frame();
      int same = 0, differ = 0, inked = 0;
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const int bx = x + c.dx, by = y + c.dy;
          if (bx < 0 || by < 0 || bx >= 640 || by >= 480) continue;
          (At(a, x, y) == At(b, bx, by) ? same : differ) += 1;
          inked += At(a, x, y) != At(a, 639, 479);
        }
      EXPECT_EQ(differ, 0) << same;
      EXPECT_GT(inked, 300);
      // The first drawing reaches the screen's right or bottom edge.
      const int lastInk = [&] {
        int last = 0;
        for (int y = 0; y < 480; ++y)
          for (int x = 0; x < 640; ++x)
            if (At(a, x, y) != At(a, 639, 479)) last = std::max(last, c.dy ? y : x);
        return last;
      }();
      EXPECT_GT(lastInk, c.dy ? 470 : 630);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(All, FontText, ::testing::ValuesIn(AllConfigs()), ConfigName);

std::string Format(size_t size, const char* format, ...) {
  std::string buf(size, '\x7F');
  va_list args;
  va_start(args, format);
  FormatFontText(buf.data(), size, format, args);
  va_end(args);
  return buf.c_str();
}

TEST(FontFormat, CutAtTheBufferWithoutALoneLeadByte) {
  const std::string a253(253, 'a'), a254(254, 'a'), a510(510, 'a');
  const struct {
    size_t size;
    std::string text, want;
  } cases[] = {
      {256, std::string(300, 'x'), std::string(255, 'x')},
      {256, a254 + "漢", a254},
      {256, a253 + "漢", a253 + "漢"},
      {256, a253 + "漢字", a253 + "漢"},
      {256, "短い", "短い"},
      {512, a510 + "漢", a510},
      {512, std::string(600, 'y'), std::string(511, 'y')},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.size, "%s", c.text.c_str()), c.want) << c.text.size();
  EXPECT_EQ(Format(256, "%d-%s", 7, "x"), "7-x");
}

TEST(FontLines, LineLength) {
  const struct {
    const char* text;
    int bytes;
  } cases[] = {{"", 0}, {"abc", 3}, {"ab\ncd", 2}, {"\n", 0}, {"漢字\n", 4}};
  for (const auto& c : cases) EXPECT_EQ(GetLineLength(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace draw_test
