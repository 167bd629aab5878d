// Fonts: atlas geometry and cells on each back-end configuration, the fixed set,
// registration of new characters, and the atlases after a surface or device loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <cstring>

#include "draw/backend/init.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/font/font.h"
#include "draw/font/font_restore.h"
#include "draw/font/font_support.h"
#include "foundation/text.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"

namespace draw_test {
namespace {

class FontAtlas : public FontTest {};

int Code(const char* p) { return static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]); }

TEST(FontFixedSet, TwoHundredFiftySixFullWidthCharacters) {
  ASSERT_EQ(std::strlen(kFastFontFixedSet), 512u);
  for (int k = 0; k < kFastFontFixedCount; ++k) EXPECT_TRUE(IsDBCSPair(kFastFontFixedSet + 2 * k)) << k;
  const struct {
    int index, code;
  } cases[] = {{0, 0x824F}, {10, 0x815B}, {11, 0x8160}, {29, 0x817C}, {34, 0x8260},
               {60, 0x8281}, {86, 0x82A0}, {166, 0x8341}, {232, 0x8394}, {247, 0x81A0}, {255, 0x8146}};
  for (const auto& c : cases) EXPECT_EQ(Code(kFastFontFixedSet + 2 * c.index), c.code) << c.index;
}

TEST_P(FontAtlas, GeometryPerCellSize) {
  const bool d3d = GetParam().bUseD3D;
  const struct {
    int height, cell, cols, rows;
  } cases[] = {{9, 10, 32, d3d ? 32 : 30}, {16, 16, 32, d3d ? 32 : 30}, {30, 32, d3d ? 32 : 20, d3d ? 32 : 15}};
  int number = 0;
  for (const auto& c : cases) {
    FONTDATA d = Def16(1);
    d.nHeight = c.height;
    d.nCellW = d.nCellH = c.cell;
    cFont* f = Make(d);
    EXPECT_EQ(f->m_nFontNo, number++);
    ASSERT_TRUE(f->IsCached()) << c.cell;
    const cFastFont& half = *f->m_lpFastFont_Half;
    EXPECT_EQ(half.m_SD.nWidth, 16 * c.cell);
    EXPECT_EQ(half.m_SD.nHeight, 16 * c.cell);
    const cFastFont& full = *f->m_lpFastFont_FullAdd;
    EXPECT_EQ(full.m_nCols, c.cols) << c.cell;
    EXPECT_EQ(full.m_nRows, c.rows) << c.cell;
    EXPECT_EQ(full.m_SD.nWidth, c.cols * c.cell);
    EXPECT_EQ(full.m_SD.nHeight, c.rows * c.cell);
    EXPECT_EQ(full.m_nCount, 256);
    for (int k : {0, 86, 255}) {
      const FASTFONTCHAR& e = full.m_List[static_cast<size_t>(k)];
      EXPECT_EQ(e.nCell, k);
      EXPECT_EQ(e.x, (k % c.cols) * c.cell);
      EXPECT_EQ(e.y, (k / c.cols) * c.cell);
      EXPECT_EQ(Code(e.szChar), Code(kFastFontFixedSet + 2 * k));
    }
  }
  // The 16-dot font: "あ" (86) at (352, 32), "：" (255) at (496, 112).
  const cFastFont& full16 = *m_fonts[1]->m_lpFastFont_FullAdd;
  EXPECT_EQ(full16.m_List[86].x, 352);
  EXPECT_EQ(full16.m_List[86].y, 32);
  EXPECT_EQ(full16.m_List[255].x, 496);
  EXPECT_EQ(full16.m_List[255].y, 112);

  // Uncached, or cached without cells: no atlases.
  cFont* plain = Make(Def16(0));
  EXPECT_FALSE(plain->m_lpFastFont_Half || plain->m_lpFastFont_FullAdd);
  FONTDATA noCells = Def16(1);
  noCells.nCellW = 0;
  EXPECT_FALSE(Make(noCells)->IsCached());
  EXPECT_EQ(g_FontList.size(), 5u);
  EXPECT_EQ(g_FontList.front(), m_fonts[0].get());
}

TEST_P(FontAtlas, GlyphsInTheirCells) {
  cFont* f = Make(Def16(1));
  DDSURFACEDATA* half = &f->m_lpFastFont_Half->m_SD;
  const uint32_t blank = PixelAt(half, 0, 32);  // the space's cell is never drawn
  EXPECT_EQ(InkIn(half, 0, 0, 256, 16, blank).count, 0) << "codes 0 to 15";
  EXPECT_EQ(InkIn(half, 0, 32, 16, 16, blank).count, 0) << "space";
  for (int code : {0x41, 0xB1, 0x30, 0x67, 0x7E}) {
    const Ink ink = InkIn(half, (code % 16) * 16, (code / 16) * 16, 16, 16, blank);
    EXPECT_GT(ink.count, 3) << code;
  }
  // 0x41 at (16, 64) and 0xB1 at (16, 176), drawn 2 dots into their cells.
  for (int y : {64, 176}) EXPECT_GE(InkIn(half, 16, y, 16, 16, blank).x0, 18) << y;

  DDSURFACEDATA* full = &f->m_lpFastFont_FullAdd->m_SD;
  const uint32_t fullBlank = PixelAt(full, full->nWidth - 1, full->nHeight - 1);
  EXPECT_GT(InkIn(full, 352, 32, 16, 16, fullBlank).count, 10) << "あ";
  EXPECT_GT(InkIn(full, 496, 112, 16, 16, fullBlank).count, 1) << "：";
  EXPECT_EQ(InkIn(full, 0, 128, 512, 16, fullBlank).count, 0) << "free cells";
}

TEST_P(FontAtlas, NewCharacterRegisteredOnce) {
  cFont* f = Make(Def16(1));
  const uint32_t bg = ClearBack();
  f->DrawText(&BackBuffer, 40, 40, "漢漢");
  f->DrawText(&BackBuffer, 40, 80, "漢");
  cFastFont& full = *f->m_lpFastFont_FullAdd;
  EXPECT_EQ(full.m_nCount, 257);
  const int kan = Code("漢");
  EXPECT_EQ(std::count_if(full.m_List.begin(), full.m_List.end(), [&](const FASTFONTCHAR& e) { return Code(e.szChar) == kan; }),
            1);
  const FASTFONTCHAR& e = full.m_List.back();
  EXPECT_EQ(e.nCell, 256);
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.y, 128);
  EXPECT_GT(InkIn(&full.m_SD, 0, 128, 16, 16, PixelAt(&full.m_SD, full.m_SD.nWidth - 1, full.m_SD.nHeight - 1)).count, 20);
  for (auto [x, y] : {std::pair{40, 40}, {56, 40}, {40, 80}}) EXPECT_GT(InkIn(&BackBuffer, x, y, 16, 16, bg).count, 20);

  // A full atlas: the character is drawn all the same, and nothing is registered.
  while (full.AddChar("亜")) {
  }
  EXPECT_EQ(full.m_nCount, full.Capacity());
  f->DrawText(&BackBuffer, 100, 120, "字");
  EXPECT_EQ(full.m_nCount, full.Capacity());
  EXPECT_FALSE(full.Find("字"));
  EXPECT_GT(InkIn(&BackBuffer, 100, 120, 16, 16, bg).count, 20);
}

// The ink of a region of the presented frame, each dot weighted by how far it lies
// from the background towards the text colour (a dot of the text colour counts 1), and
// the box of the dots at least half-way there.
struct Weighted {
  double ink = 0;
  int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
};

Weighted WeightedInk(const std::vector<uint32_t>& f, int x, int y, int w, int h, uint32_t bg, uint32_t fg) {
  auto channel = [](uint32_t p, int i) { return static_cast<int>((p >> (8 * i)) & 0xFF); };
  double full = 0;
  for (int i = 0; i < 3; ++i) full += std::abs(channel(fg, i) - channel(bg, i));
  Weighted out;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) {
      const uint32_t p = f[static_cast<size_t>(j) * 640 + i];
      double d = 0;
      for (int c = 0; c < 3; ++c) d += std::abs(channel(p, c) - channel(bg, c));
      out.ink += d / full;
      if (d * 2 < full) continue;
      out.x0 = std::min(out.x0, i);
      out.y0 = std::min(out.y0, j);
      out.x1 = std::max(out.x1, i + 1);
      out.y1 = std::max(out.y1, j + 1);
    }
  return out;
}

TEST_P(FontAtlas, CachedTextLooksAsUncached) {
  // Atlas cells of the fixed set and the one-byte codes, characters registered while
  // drawing, two lines.
  const char* texts[] = {"Hello, World", "ｱｲｳｴｵｶﾞ", "あいうえおアイウ", "城門の鍵", "AB\nかな"};
  cFont* uncached = Make(Def16(0));
  cFont* cached = Make(Def16(1));
  ASSERT_TRUE(cached->IsCached());
  DDFillRectPal(&BackBuffer, 0, 0, 1, 1, 241);
  const uint32_t fg = At(Frame(), 0, 0);
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Weighted ink[2];
    for (int cache : {0, 1}) {
      ClearBack();
      (cache ? cached : uncached)->DrawText(&BackBuffer, 100, 100, text);
      const std::vector<uint32_t> f = Frame();
      ink[cache] = WeightedInk(f, 80, 80, 240, 80, At(f, 639, 479), fg);
    }
    ASSERT_GT(ink[0].ink, 20);
    // A 16-bit Direct3D atlas has one alpha bit: it keeps the dots of half coverage or
    // more, whole, and drops the others, which evens out over a glyph.
    const double share = GetParam().bUseD3D && GetParam().nBpp == 16 ? 0.1 : 0.04;
    EXPECT_NEAR(ink[1].ink, ink[0].ink, ink[0].ink * share);
    EXPECT_EQ(ink[1].x0, ink[0].x0);
    EXPECT_EQ(ink[1].y0, ink[0].y0);
    EXPECT_EQ(ink[1].x1, ink[0].x1);
    EXPECT_EQ(ink[1].y1, ink[0].y1);
  }
}

TEST_P(FontAtlas, NewGlyphAtEightBitsInTheFontsOwnEntry) {
  if (GetParam().bUseD3D || GetParam().nBpp != 8) GTEST_SKIP() << "8-bit DirectDraw only";
  cFont* f = Make(Def16(1));
  // The shown palette is faded: the font's entry is black there.
  g_PaletteCopy[241] = PALETTEENTRY{0, 0, 0, 0};
  ASSERT_EQ(g_lpDDPalette->SetEntries(0, 0, 256, g_PaletteCopy), DD_OK);
  ClearBack();
  f->DrawText(&BackBuffer, 0, 0, "漢");
  DDSURFACEDATA* full = &f->m_lpFastFont_FullAdd->m_SD;
  const uint32_t blank = PixelAt(full, full->nWidth - 1, full->nHeight - 1);
  EXPECT_GT(InkIn(full, 0, 128, 16, 16, blank).count, 20);
  // Every dot of the cell is blank or entry 241.
  EXPECT_EQ(InkIn(full, 0, 128, 16, 16, blank).count + InkIn(full, 0, 128, 16, 16, 241).count, 256);
}

// What the device-loss handling does around the fonts: the device or the surfaces are
// lost, brought back empty, and the fonts restored.
void LoseAndRestore() {
  if (lpDTCon) {
    DDEndScene();  // as the frame's present does before it finds the device lost
    plat::gfx::LoseDevices(1);
    EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    DDFontListLost();
    ASSERT_EQ(lpDevice->Reset(&lpDTCon->d3dpp), D3D_OK);
    DDSetRenderStates();
    for (const DDSURFACELISTENTRY& e : g_SurfaceList)
      if (std::strcmp(e.lpSD->szFile, "E") == 0) e.lpSD->bLost = 1;
  } else {
    plat::gfx::LoseSurfaces();
    for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer})
      if (sd->lpDDPart->lpDDS->IsLost() == DDERR_SURFACELOST) sd->lpDDPart->lpDDS->Restore();
  }
  DDFontListRestore();
}

TEST_P(FontAtlas, TextDrawnAfterALoss) {
  cFont* f = Make(Def16(1));
  ClearBack();
  f->DrawText(&BackBuffer, 0, 0, "漢");
  LoseAndRestore();
  if (lpDTCon) {
    EXPECT_EQ(f->m_lpFastFont_Half->m_SD.bLost, 0);
    EXPECT_EQ(f->m_lpFastFont_FullAdd->m_SD.bLost, 0);
  }
  const uint32_t bg = ClearBack();
  f->DrawText(&BackBuffer, 100, 100, "漢A字");
  // Each cell shows a glyph: neither nothing (cells lost) nor a solid block (cells not redrawn).
  for (int x : {100, 116, 132}) {
    const int n = InkIn(&BackBuffer, x, 100, 16, 16, bg).count;
    EXPECT_GT(n, 6) << x;
    EXPECT_LT(n, 180) << x;
  }
  EXPECT_EQ(InkIn(&BackBuffer, 80, 80, 100, 20, bg).count, 0);
  EXPECT_EQ(InkIn(&BackBuffer, 80, 116, 100, 20, bg).count, 0);
  EXPECT_EQ(f->m_lpFastFont_FullAdd->m_nCount, 258);
}

TEST_P(FontAtlas, FontWithoutPlatformFontDrawsBlank) {
  if (!GetParam().bUseD3D) GTEST_SKIP() << "the GDI stand-in makes a font whenever a font file exists";
  plat::gfx::FailNext("D3DXCreateFontIndirect", E_FAIL);
  cFont* f = Make(Def16(1));
  EXPECT_EQ(f->m_lpFont, nullptr);
  ASSERT_TRUE(f->IsCached());
  plat::gfx::FailNext("D3DXCreateSprite", E_FAIL);
  cFont* g = Make(Def16(0));
  EXPECT_EQ(g->m_lpSprite, nullptr);
  const uint32_t bg = ClearBack();
  for (cFont* font : {f, g}) {
    font->DrawText(&BackBuffer, 10, 10, "AB漢字\n　X");
    font->DrawTextWindow(&BackBuffer, 10, 60, 0, 0, "AB", 0);
  }
  EXPECT_EQ(InkIn(&BackBuffer, 0, 0, 200, 50, bg).count, 0);
}

INSTANTIATE_TEST_SUITE_P(All, FontAtlas, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
