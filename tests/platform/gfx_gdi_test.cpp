// GDI stand-in: DIB sections, copies with mirroring, colour conversion, fonts and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/gdi/gdi.h"
#include "platform/text/sjis.h"
#include "support/le_bytes.h"
#include "support/test_support.h"

namespace {

using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;
using plat::gfx::PixelView;

using testing_support::Put16;
using testing_support::Put32;

// A bottom-up BMP of 24 bits (colours from `colour`) or 8 bits (indices, with a table).
std::string MakeBmp(int w, int h, int bpp, uint32_t (*colour)(int, int), const std::vector<uint32_t>& table = {}) {
  // Rows are padded to whole 32-bit words: 2 dots of 8 bits give (16 + 31) / 32 = 1 word, so 4
  // bytes, the bmWidthBytes checked further down.
  const int stride = ((w * bpp + 31) / 32) * 4;
  std::string header;
  Put32(header, 40);
  Put32(header, static_cast<uint32_t>(w));
  // A positive height marks the picture as bottom-up, which is why the pixel loop starts at row h
  // - 1.
  Put32(header, static_cast<uint32_t>(h));
  Put16(header, 1);
  Put16(header, static_cast<uint32_t>(bpp));
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, 0);
  // For 8-bit pictures this count tells the reader how many colours follow the 40 header bytes. In
  // 24-bit files it is 0 and the pixels come next.
  Put32(header, static_cast<uint32_t>(table.size()));
  Put32(header, 0);
  for (uint32_t c : table) Put32(header, c);
  std::string pixels;
  for (int y = h - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = colour(x, y);
      if (bpp == 8) {
        row.push_back(static_cast<char>(c));
      } else {
        // Colours are 0xRRGGBB while the file stores blue, green, red, so the low byte goes out
        // first.
        row.push_back(static_cast<char>(c & 0xFF));
        row.push_back(static_cast<char>((c >> 8) & 0xFF));
        row.push_back(static_cast<char>((c >> 16) & 0xFF));
      }
    }
    row.resize(stride, '\0');
    pixels += row;
  }
  std::string s = "BM";
  // The file header takes 14 bytes and `header` already includes the colour table. Two 8-bit dots
  // with two colours put the pixels at 14 + 40 + 8 = 62 and make a file of 66 bytes.
  Put32(s, static_cast<uint32_t>(14 + header.size() + pixels.size()));
  Put32(s, 0);
  Put32(s, static_cast<uint32_t>(14 + header.size()));
  return s + header + pixels;
}

// Red encodes the column and green the row, so a misplaced dot shows where it came from: (33, 2)
// gives 0x630A40. In a 64 x 32 picture the largest values are 189 and 155, so neither channel
// overflows.
uint32_t Coded(int x, int y) { return static_cast<uint32_t>((x * 3) << 16 | (y * 5) << 8 | 0x40); }

// A memory DC holding a picture file written to the temporary folder.
struct Picture {
  HBITMAP bitmap = nullptr;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  Picture(const std::string& name, const std::string& bytes) {
    // The name is relative and is used for both writing and loading. Each test therefore declares
    // its ScopedTempDir before the Picture, which also makes the folder outlive it.
    testing_support::WriteFileBytes(name, bytes);
    bitmap = static_cast<HBITMAP>(LoadImageA(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0,
                                             LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    dc = CreateCompatibleDC(nullptr);
    // After a failed load `old` stays null and the destructor skips both bitmap steps; the tests
    // assert `bitmap` before drawing.
    if (bitmap) old = SelectObject(dc, bitmap);
  }
  ~Picture() {
    // The previous object has to go back first, because DeleteObject refuses a bitmap that is
    // still selected.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
  }
};

TEST(GfxGdi, MirroredStretchBltReversesEach32DotCellInPlace) {
  testing_support::ScopedTempDir dir;
  Picture pic("sheet.bmp", MakeBmp(64, 32, 24, Coded));
  ASSERT_TRUE(pic.bitmap);
  struct Case {
    const char* name;
    bool mirrorX, mirrorY;
  };
  for (const Case c : {Case{"columns", true, false}, Case{"rows", false, true}, Case{"both", true, true}}) {
    SCOPED_TRACE(c.name);
    PixelBuffer target(64, 32, PixelFormat::X8R8G8B8, 16);
    HDC dc = plat::gfx::CreateViewDC(target.view(), nullptr);
    for (int k = 0; k < 2; ++k) {
      // A negative extent runs backwards from its origin, so the origin is the last dot inside the
      // cell. For k = 1 mirrored in x, it starts at 63 with width -32 and covers 63 down to 32.
      const int x = c.mirrorX ? k * 32 + 31 : k * 32, w = c.mirrorX ? -32 : 32;
      const int y = c.mirrorY ? 31 : 0, h = c.mirrorY ? -32 : 32;
      ASSERT_TRUE(StretchBlt(dc, x, y, w, h, pic.dc, k * 32, 0, 32, 32, SRCCOPY));
    }
    plat::gfx::DestroyViewDC(dc);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        // Mirroring stays within a cell: x = 40 lies in the second one and reads 32 * 2 - 8 - 1 =
        // 55. Mirroring the whole sheet would read 23 instead.
        const int sx = c.mirrorX ? 32 * (x / 32 + 1) - x % 32 - 1 : x;
        const int sy = c.mirrorY ? 31 - y : y;
        ASSERT_EQ(target.view().Get(x, y), Coded(sx, sy)) << x << "," << y;
      }
  }
}

TEST(GfxGdi, EightBitCellsMirrorThroughTheirColourTableAtEveryDepth) {
  // 64 x 32 dots over a table of 200 colours (indices past it read as black).
  testing_support::ScopedTempDir dir;
  std::vector<uint32_t> table;
  // The products carry between bytes, so the channels are not simply i, 3i and 5i: entry 60 is
  // 0x3CB52C. The largest, for 199, still fits in 24 bits.
  for (int i = 0; i < 200; ++i) table.push_back(static_cast<uint32_t>(i * 0x010305));
  // This must stay the same formula as the lambda that fills the picture below, since the expected
  // colours are worked out from it.
  auto index = [](int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) % 256); };
  Picture pic("cells.bmp", MakeBmp(64, 32, 8, +[](int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) % 256); },
                                   table));
  ASSERT_TRUE(pic.bitmap);
  for (const PixelFormat format : {PixelFormat::X8R8G8B8, PixelFormat::R5G6B5}) {
    SCOPED_TRACE(static_cast<int>(format));
    PixelBuffer target(64, 32, format, 16);
    HDC dc = plat::gfx::CreateViewDC(target.view(), nullptr);
    // The left cell goes through a mirrored StretchBlt and the right one through a plain BitBlt,
    // so one target checks both calls against the same table.
    ASSERT_TRUE(StretchBlt(dc, 31, 0, -32, 32, pic.dc, 0, 0, 32, 32, SRCCOPY));
    ASSERT_TRUE(BitBlt(dc, 32, 0, 32, 32, pic.dc, 32, 0, SRCCOPY));
    plat::gfx::DestroyViewDC(dc);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t i = index(x < 32 ? 31 - x : x, y);
        // Dot (0, 0) shows source dot 31, whose index 31 * 7 = 217 lies past the 200 entries, so
        // black is expected there.
        const uint32_t rgb = i < table.size() ? table[i] : 0;
        ASSERT_EQ(target.view().Get(x, y), plat::gfx::FromArgb(format, rgb)) << x << "," << y;
      }
  }
}

TEST(GfxGdi, CopiesConvertColoursToTheTargetFormat) {
  testing_support::ScopedTempDir dir;
  // An 8-bit picture whose table holds two entries.
  Picture pic("two.bmp", MakeBmp(2, 1, 8, [](int x, int) { return static_cast<uint32_t>(x); }, {0xFF8207, 0x102030}));
  ASSERT_TRUE(pic.bitmap);
  RGBQUAD table[256];
  // All 256 entries are requested, but the return value counts only those the picture really has.
  EXPECT_EQ(GetDIBColorTable(pic.dc, 0, 256, table), 2u);
  EXPECT_EQ(table[0].rgbRed, 0xFF);
  BITMAP bm;
  ASSERT_EQ(GetObject(pic.bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(bm.bmBitsPixel, 8);
  EXPECT_EQ(bm.bmWidthBytes, 4);
  EXPECT_FALSE(DeleteObject(pic.bitmap));  // still selected

  PALETTEENTRY palette[256] = {};
  // Entry 9 is only near the first colour (255, 130, 7), while entry 3 equals the second exactly.
  // The rest are black, so the Index8 case must yield 9 and 3.
  palette[9] = PALETTEENTRY{250, 128, 0, 0};
  palette[3] = PALETTEENTRY{16, 32, 48, 0};
  struct Case {
    PixelFormat format;
    uint32_t first, second;
  };
  // Channels are cut, not rounded. In R5G6B5 0xFF8207 becomes 31, 130 >> 2 = 32 and 7 >> 3 = 0,
  // which packs to 0xFC00; in X1R5G5B5 green is 130 >> 3 = 16, giving 0x7E00.
  for (const Case c : {Case{PixelFormat::R5G6B5, 0xFC00, 0x1106}, Case{PixelFormat::X1R5G5B5, 0x7E00, 0x0886},
                       Case{PixelFormat::X8R8G8B8, 0x00FF8207, 0x00102030}, Case{PixelFormat::Index8, 9, 3}}) {
    SCOPED_TRACE(static_cast<int>(c.format));
    PixelBuffer target(2, 1, c.format, 8);
    HDC dc = plat::gfx::CreateViewDC(target.view(), [&] { return palette; });
    ASSERT_TRUE(BitBlt(dc, 0, 0, 2, 1, pic.dc, 0, 0, SRCCOPY));
    plat::gfx::DestroyViewDC(dc);
    EXPECT_EQ(target.view().Get(0, 0), c.first);
    EXPECT_EQ(target.view().Get(1, 0), c.second);
  }
}

TEST(GfxGdi, StretchSamplesDotCentresAndClipsToBothPictures) {
  testing_support::ScopedTempDir dir;
  Picture pic("row.bmp", MakeBmp(3, 1, 24, [](int x, int) { return static_cast<uint32_t>(0x10 * (x + 1)); }));
  PixelBuffer target(6, 1, PixelFormat::X8R8G8B8);
  HDC dc = plat::gfx::CreateViewDC(target.view(), nullptr);
  // Centres fall at 0.5 * 3 / 2 = 0.75 and 1.5 * 3 / 2 = 2.25, hence dots 0 and 2.
  ASSERT_TRUE(StretchBlt(dc, 0, 0, 2, 1, pic.dc, 0, 0, 3, 1, SRCCOPY));   // 3 -> 2 reads dots 0 and 2
  // The scale comes from the full width of 6, not from the 4 dots that fit: three dots of 0x20,
  // then one of 0x30.
  ASSERT_TRUE(StretchBlt(dc, 2, 0, 6, 1, pic.dc, 1, 0, 2, 1, SRCCOPY));   // 2 -> 6, cut at the edge
  // Destination dot -1 lies outside the target and source dot 3 outside the picture.
  ASSERT_TRUE(BitBlt(dc, -1, 0, 3, 1, pic.dc, 1, 0, SRCCOPY));
  plat::gfx::DestroyViewDC(dc);
  // Dot 0 was 0x10 after the first stretch and is overwritten by the BitBlt with source dot 2. Dot
  // 1 keeps its 0x30 because its source lies outside the picture.
  const uint32_t expected[6] = {0x30, 0x30, 0x20, 0x20, 0x20, 0x30};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(target.view().Get(x, 0), expected[x]) << x;
}

// Font helpers: faces are passed as code page 932 bytes, as the game holds them.
HFONT MakeFont(const char* faceUtf8, int height) {
  const std::string face = plat::Utf8ToSjis(faceUtf8);
  // A positive height asks for the cell height, which is what the tests compare with cellHeight().
  // The caller owns the font and must delete it.
  return CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str());
}

TEST(GfxGdi, WindowsJapaneseFacesMapToTheIpaFonts) {
  struct Case {
    const char* face;
    const char* family;
  };
  for (const Case c : {Case{"ＭＳ ゴシック", "IPAGothic"}, Case{"ＭＳ Ｐゴシック", "IPAPGothic"},
                       Case{"ＭＳ 明朝", "IPAMincho"}, Case{"ＭＳ Ｐ明朝", "IPAPMincho"}}) {
    SCOPED_TRACE(c.face);
    HFONT font = MakeFont(c.face, 16);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->glyphs->familyName(), c.family);
    EXPECT_EQ(font->glyphs->cellHeight(), 16);
    DeleteObject(font);
  }
  using plat::gfx::FaceKind;
  struct Kind {
    const char* face;
    FaceKind kind;
  };
  for (const Kind k : {Kind{"", FaceKind::PGothic}, Kind{"Arial", FaceKind::PGothic},
                       Kind{"MS UI Gothic", FaceKind::PGothic}, Kind{"メイリオ", FaceKind::PGothic},
                       Kind{"Times New Roman", FaceKind::PMincho}, Kind{"Courier New", FaceKind::Mincho},
                       Kind{"Lucida Console", FaceKind::Gothic}, Kind{"GulimChe", FaceKind::Gothic},
                       Kind{"HGｺﾞｼｯｸE", FaceKind::Gothic}, Kind{"HGPｺﾞｼｯｸE", FaceKind::PGothic},
                       Kind{"HG明朝B", FaceKind::Mincho}, Kind{"HGS明朝E", FaceKind::PMincho},
                       Kind{"Century Gothic", FaceKind::PGothic}, Kind{"Century", FaceKind::PMincho}}) {
    // The name goes to ClassifyFace as UTF-8, without the conversion MakeFont does. Neighbouring
    // rows pin the precedence: "Century" alone is a Mincho face, but "Gothic" in the name wins.
    EXPECT_EQ(plat::gfx::ClassifyFace(k.face), k.kind) << k.face;
  }
}

TEST(GfxGdi, CodePage932VendorCharactersDecodeToTheirUnicodeForms) {
  int length = 0;
  // Other Shift_JIS tables map these bytes to U+301C, and the pair below to U+2212; code page 932
  // uses the full-width forms.
  EXPECT_EQ(plat::DecodeSjisChar("\x81\x60", length), U'\uFF5E');
  EXPECT_EQ(length, 2);
  EXPECT_EQ(plat::DecodeSjisChar("\x81\x7C", length), U'\uFF0D');
  HFONT font = MakeFont("ＭＳ ゴシック", 16);
  ASSERT_TRUE(font);
  EXPECT_GT(font->glyphs->Glyph(U'\uFF5E', plat::gfx::Coverage::Mono).width, 0);
  EXPECT_GT(font->glyphs->Glyph(U'\uFF0D', plat::gfx::Coverage::Mono).width, 0);
  DeleteObject(font);
}

// Draws text into a 32-bit view and returns the bounding box of the ink.
struct Ink {
  // The start values form an empty box that the first inked dot replaces. Right and bottom are
  // exclusive: a single dot at x = 20 gives left 20 and right 21.
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int dots = 0;
  bool allColour = true;
};

Ink InkOf(const PixelView& v, uint32_t colour) {
  Ink ink;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const uint32_t p = v.Get(x, y);
      // Zero counts as background, so black text would not be found. `allColour` stays true when
      // there is no ink, so callers must check `dots` as well.
      if (!p) continue;
      ++ink.dots;
      if (p != colour) ink.allColour = false;
      ink.left = std::min(ink.left, x);
      ink.top = std::min(ink.top, y);
      ink.right = std::max(ink.right, x + 1);
      ink.bottom = std::max(ink.bottom, y + 1);
    }
  return ink;
}

TEST(GfxGdi, GlyphsDrawInsideTheirCellsAtTheTopLeftOrigin) {
  HFONT font = MakeFont("ＭＳ ゴシック", 16);
  ASSERT_TRUE(font);
  struct Case {
    const char* name;
    std::string sjis;
    int advance;
  };
  // Lengths are passed in bytes, not characters: the full-width A is two bytes but one 16-dot
  // advance, the kana one byte and 8 dots.
  for (const Case& c : {Case{"half-width A", "A", 8}, Case{"full-width A", "\x82\x60", 16},
                        Case{"half-width kana a", "\xB1", 8}}) {
    SCOPED_TRACE(c.name);
    PixelBuffer target(64, 48, PixelFormat::X8R8G8B8, 16);
    HDC dc = plat::gfx::CreateViewDC(target.view(), nullptr);
    SelectObject(dc, font);
    // SetBkMode returns the previous mode, so this also checks that a new DC starts out opaque.
    EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
    SetTextColor(dc, RGB(0x12, 0x34, 0x56));
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, c.sjis.data(), static_cast<int>(c.sjis.size()), &size));
    EXPECT_EQ(size.cx, c.advance);
    EXPECT_EQ(size.cy, 16);
    ASSERT_TRUE(TextOutA(dc, 20, 16, c.sjis.data(), static_cast<int>(c.sjis.size())));
    plat::gfx::DestroyViewDC(dc);
    // RGB() keeps red in the low byte (0x563412 here), whereas the pixel holds red on top, so the
    // expected value is written the other way round.
    const Ink ink = InkOf(target.view(), 0x00123456);
    EXPECT_GT(ink.dots, 4);
    EXPECT_TRUE(ink.allColour);  // unsmoothed, byte 3 kept 0
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.right, 20 + c.advance);
    EXPECT_GE(ink.top, 16);
    EXPECT_LE(ink.bottom, 16 + 16);
  }
  // Smoothed glyphs (for the texture fonts) lay out with the same advances.
  const plat::gfx::GlyphImage& grey = font->glyphs->Glyph(U'\u3042', plat::gfx::Coverage::Grey);
  EXPECT_EQ(grey.advance, 16);
  int partial = 0;
  for (uint8_t a : grey.coverage) partial += (a > 0 && a < 255);
  EXPECT_GT(partial, 0);
  DeleteObject(font);
}

TEST(GfxGdi, EightBitTextTakesTheNearestEntryOfThePaletteAtDrawingTime) {
  HFONT font = MakeFont("ＭＳ Ｐゴシック", 16);
  ASSERT_TRUE(font);
  PALETTEENTRY palette[256] = {};
  for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{0, 0, static_cast<BYTE>(i), 0};
  // Against a ramp of blues this is the only yellowish entry, so the first H must be drawn with
  // index 7.
  palette[7] = PALETTEENTRY{250, 250, 0, 0};
  PixelBuffer target(32, 20, PixelFormat::Index8, 8);
  HDC dc = plat::gfx::CreateViewDC(target.view(), [&] { return palette; });
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 0));
  TextOutA(dc, 0, 0, "H", 1);
  // Yellow moves to entry 200 between the two draws without another SetTextColor. A match
  // remembered from the first H would draw the second with index 7 again.
  palette[7] = PALETTEENTRY{0, 0, 0, 0};
  palette[200] = PALETTEENTRY{255, 255, 0, 0};
  TextOutA(dc, 12, 0, "H", 1);
  // Undecodable bytes draw nothing at all (no boxes).
  TextOutA(dc, 24, 0, "\xFF", 1);
  plat::gfx::DestroyViewDC(dc);
  std::vector<int> seen(256, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 32; ++x) ++seen[target.view().Get(x, y)];
  EXPECT_GT(seen[7], 0);
  EXPECT_GT(seen[200], 0);
  // Index 0 is the untouched background, so this also requires the second H, drawn from x = 12, to
  // end before column 24.
  for (int y = 0; y < 20; ++y)
    for (int x = 24; x < 32; ++x) EXPECT_EQ(target.view().Get(x, y), 0u);
  DeleteObject(font);
}

TEST(GfxGdi, RefusesWhatTheStandInDoesNotOffer) {
  // Without LR_LOADFROMFILE the name would mean a resource, and the load must fail.
  EXPECT_EQ(LoadImageA(nullptr, "x.bmp", IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  // 0 is the failure result, unlike the previous mode returned when TRANSPARENT is set.
  EXPECT_EQ(SetBkMode(dc, OPAQUE), 0);
  EXPECT_FALSE(TextOutA(dc, 0, 0, "A", 1));  // a memory DC is a source only
  HDC window = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(window, BITSPIXEL), 32);
  EXPECT_EQ(ReleaseDC(nullptr, window), 1);
  DeleteDC(dc);
}

}  // namespace
