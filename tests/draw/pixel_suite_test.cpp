// The worked results of surfaces, the transparent colour, blits, fills, pixels, circles,
// bitmap text and palette effects, on each of the five back-end configurations.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <iterator>
#include <set>

#include "draw/surface/bitmaps.h"
#include "draw/blit/blit.h"
#include "draw/surface/create.h"
#include "draw/blit/fill.h"
#include "draw/surface/lock.h"
#include "draw/palette/palette.h"
#include "draw/palette/palette_fx.h"
#include "draw_support.h"
#include "draw/blit/scene.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"

namespace draw_test {
namespace {

// Draws onto a back buffer filled with palette colour 3 and compares dots of the captured frame
// with values worked out from formulas. SetUp writes the pictures from those same formulas, so a
// test can name the source dot it expects at a screen position. The tests run once per back-end
// configuration and branch on lpDTCon or the Config where Direct3D and DirectDraw differ. Frame
// captures what has been drawn so far, so the drawing calls must come before it, and Pal turns a
// palette number into the colour that the configuration shows.
class Pixels : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Dots where x + y is a multiple of 5 hold colour 0, the transparent one; the rest hold 1 to
    // 250. Dot (10, 1) gives 1 + 31 = 32.
    Write("bmp\\pic.bmp", Bmp8(64, 48, [](int x, int y) { return (x + y) % 5 == 0 ? 0 : 1 + (x * 3 + y) % 250; }));
    // The sheet has 16 columns and 10 rows of 8 x 16 cells, each filled with 1 plus its cell
    // number, so one dot identifies the glyph.
    Write("bmp\\glyphs.bmp", Bmp8(128, 160, [](int x, int y) { return 1 + (x / 8 + (y / 16) * 16) % 250; }));
    // Slot 0 is the palette picture, slot 1 the test picture, slot 2 the glyph sheet and slot 3
    // the test picture again, held in system memory.
    Open({Def("bmp\\plt\\Palette.bmp", 0, 1), Def("bmp\\pic.bmp", 1), Def("bmp\\glyphs.bmp", 1),
          Def("bmp\\pic.bmp", 1, 1, DTMEMORYTYPE_SYSTEM)});
    const int load[] = {1, 2, 3};
    ASSERT_TRUE(DDLoadBitmaps(m_table.data(), load, 3));
    // Colour 3 is the background, so a dot equal to Pal(3) is read as untouched in the tests
    // below.
    DDFillPal(&BackBuffer, 3);
  }
  // Compares red, green and blue one by one and ignores the top byte. The tolerance of 8 is one
  // step of a 5-bit channel, which absorbs rounding at 16 bits.
  bool Near(uint32_t a, uint32_t b, int tol = 8) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF)) > tol) return false;
    return true;
  }
  uint32_t Pal(int n) { return Shown(GetParam(), PaletteArgb(n)); }
};

TEST_P(Pixels, TransparentColourPerDepth) {
  const Config& c = GetParam();
  if (c.bUseD3D) {
    EXPECT_EQ(lpDTCon->dwTransmitTex, 0u);
    if (c.nBpp == 32) {
      EXPECT_EQ(lpDTCon->dwTransmitBack, 0xFFFF00FFu);
      // Colour 0 becomes black with zero alpha, while other numbers carry full alpha; that is how
      // a transparent dot is told from a black one.
      EXPECT_EQ(PalNumToRGB(0), 0u);
      EXPECT_EQ(PalNumToRGB(5) >> 24, 0xFFu);
    } else {
      // Magenta in A1R5G5B5: the alpha bit and the five bits of red and of blue are set.
      // DirectDraw's R5G6B5 has no alpha bit, so the same colour is 0xF81F there.
      EXPECT_EQ(g_dwColorKey, 0xFC1Fu);
      EXPECT_EQ(lpDTCon->wTransmit_16, 0xFC1Fu);
    }
  } else {
    // Indexed by bytes per dot, so entries 1, 2 and 4 serve 8, 16 and 32 bits; entries 0 and 3
    // only fill the gaps.
    const uint32_t key[] = {0, 0, 0xF81F, 0, 0x00FF00FF};
    EXPECT_EQ(g_dwColorKey, key[c.nBpp / 8]);
  }
  // True-colour pictures at 16 bits are keyed by the palette picture's colour 0 on both
  // back ends.
  if (c.nBpp == 16) {
    const RGBTRIPLE bmpKey = lpDTCon ? lpDTCon->rgbTransmitBmp : lpDDCon->rgbTransmitBmp;
    EXPECT_EQ(bmpKey.rgbtRed, 255);
    EXPECT_EQ(bmpKey.rgbtGreen, 0);
    EXPECT_EQ(bmpKey.rgbtBlue, 255);
  }
  // 256 is one past the last palette number and must give 0 instead of reading beyond the table.
  EXPECT_EQ(PalNumToRGB(256), 0u);
}

TEST_P(Pixels, PaletteFromThePicture) {
  const Config& c = GetParam();
  for (int i : {1, 17, 128, 255}) {
    const PALETTEENTRY& e = g_Palette[i];
    const PALETTEENTRY& t = TestPalette()[i];
    if (!c.bUseD3D && c.nBpp == 16) {  // the display's own channel ranges
      EXPECT_EQ(e.peRed, t.peRed >> 3);
      EXPECT_EQ(e.peGreen, t.peGreen >> 2);
      EXPECT_EQ(e.peBlue, t.peBlue >> 3);
    } else if (c.bUseD3D && c.nBpp == 16) {
      // The channel is cut to 5 bits and spread over 0 to 255 again: 200 becomes 25, then 25 * 255
      // / 31 = 205.
      EXPECT_EQ(e.peRed, (t.peRed >> 3) * 255 / 31);
    } else {
      EXPECT_EQ(e.peRed, t.peRed);
      EXPECT_EQ(e.peGreen, t.peGreen);
      EXPECT_EQ(e.peBlue, t.peBlue);
    }
  }
  if (c.bUseD3D) {
    EXPECT_EQ(g_Palette[9].peFlags, 255);
  }
  // On an 8-bit display the first ten entries belong to the system colours, so the flags change
  // between entry 9 and entry 10.
  if (!c.bUseD3D && c.nBpp == 8) {
    EXPECT_EQ(g_Palette[9].peFlags, PC_EXPLICIT);
    EXPECT_EQ(g_Palette[10].peFlags, PC_RESERVED);
  }
}

TEST_P(Pixels, PlainTransparentAndClippedBlits) {
  DDSURFACEDATA* pic = &m_table[1];
  // Success is 1 with Direct3D but DD_OK, which is 0, with DirectDraw. The zeros expected below
  // for blits that draw nothing therefore tell success and refusal apart only with Direct3D.
  EXPECT_EQ(DDBlt(&BackBuffer, -10, 0, 32, 32, pic, 0, 0, 0), lpDTCon ? 1 : DD_OK);
  DDBlt(&BackBuffer, 630, 470, 32, 32, pic, 0, 0, 0);
  DDBlt(&BackBuffer, 100, 100, 32, 32, pic, 0, 0, 1);
  EXPECT_EQ(DDBlt(&BackBuffer, -40, 0, 32, 32, pic, 0, 0, 0), 0);
  EXPECT_EQ(DDBlt(&BackBuffer, 0, 0, 0, 32, pic, 0, 0, 0), 0);
  const auto f = Frame();
  auto index = [](int x, int y) { return (x + y) % 5 == 0 ? 0 : 1 + (x * 3 + y) % 250; };
  // The blit at x = -10 loses ten source columns, so screen column 0 shows source column 10 and
  // the last one drawn is 21, source column 31.
  EXPECT_EQ(At(f, 0, 1), Pal(index(10, 1)));
  EXPECT_EQ(At(f, 21, 5), Pal(index(31, 5)));
  EXPECT_EQ(At(f, 22, 5), Pal(3));
  // Placed at (630, 470), the picture reaches the corner with its dot (9, 9).
  EXPECT_EQ(At(f, 639, 479), Pal(index(9, 9)));
  EXPECT_EQ(At(f, 629, 479), Pal(3));
  EXPECT_EQ(At(f, 100, 100), Pal(3)) << "a transparent dot leaves the destination";
  EXPECT_EQ(At(f, 101, 100), Pal(index(1, 0)));
  EXPECT_EQ(At(f, 0, 0), Shown(GetParam(), kKeyArgb)) << "an opaque copy shows the transparent colour";
}

TEST_P(Pixels, APictureClippedAtItsOwnEdgesKeepsItsPlaceInEitherMemory) {
  // A source rectangle that starts left of and above the picture loses those dots without
  // moving the destination, in video and in system memory alike.
  auto index = [](int x, int y) { return (x + y) % 5 == 0 ? 0 : 1 + (x * 3 + y) % 250; };
  struct Case {
    int slot;
    int x0;
  };
  for (const Case k : {Case{1, 100}, Case{3, 300}}) {
    // Starting at (-4, -3), the 16 x 16 source keeps 12 columns and 13 rows. They are drawn from
    // the given destination corner on, not 4 and 3 dots further in.
    DDBlt(&BackBuffer, k.x0, 100, 16, 16, &m_table[k.slot], -4, -3, DDBLT_OPAQUE);
    DDStretchBlt(&BackBuffer, k.x0, 200, 32, 32, &m_table[k.slot], -4, 0, 16, 16, DDBLT_OPAQUE);
  }
  const auto f = Frame();
  for (const Case k : {Case{1, 100}, Case{3, 300}}) {
    // (Near: a system-memory copy into the 16-bit full-screen back buffer doubles green.)
    SCOPED_TRACE(k.slot == 1 ? "video memory" : "system memory");
    EXPECT_TRUE(Near(At(f, k.x0 + 1, 100), Pal(index(1, 0))));
    EXPECT_TRUE(Near(At(f, k.x0 + 11, 112), Pal(index(11, 12))));
    EXPECT_EQ(At(f, k.x0 + 12, 100), Pal(3)) << "12 columns are left";
    EXPECT_EQ(At(f, k.x0 + 1, 113), Pal(3)) << "13 rows are left";
    EXPECT_EQ(At(f, k.x0 - 1, 100), Pal(3));
    // Stretched twice: 12 of the 16 columns, so 24 of the 32 destination columns.
    EXPECT_TRUE(Near(At(f, k.x0 + 2, 200), Pal(index(1, 0))));
    // Destination column 23 and row 31 of the doubled copy halve to source dot (11, 15), the last
    // one left.
    EXPECT_TRUE(Near(At(f, k.x0 + 23, 231), Pal(index(11, 15))));
    EXPECT_EQ(At(f, k.x0 + 24, 200), Pal(3));
  }
}

TEST_P(Pixels, StretchedAndMirroredBlits) {
  DDSURFACEDATA* pic = &m_table[1];
  auto index = [](int x, int y) { return (x + y) % 5 == 0 ? 0 : 1 + (x * 3 + y) % 250; };
  DDStretchBlt(&BackBuffer, 0, 0, 64, 64, pic, 0, 0, 32, 32, 0);
  // A negative source width reads from the right edge leftwards: starting at 32, destination
  // column 100 takes source column 31 and column 131 takes column 0.
  const int mirrored = DDStretchBlt(&BackBuffer, 100, 0, 32, 32, pic, 32, 0, -32, 32, 0);
  // The cast is needed because 0xFF00FF00 does not fit a signed 32-bit value and braces refuse a
  // narrowing constant.
  DDStretchBltColor(&BackBuffer, 200, 0, 32, 32, pic, 0, 0, 32, 32, 1, DDCOLORSTATE{static_cast<int32_t>(0xFF00FF00), 4});
  const auto f = Frame();
  EXPECT_EQ(At(f, 2, 2), Pal(index(1, 1)));
  EXPECT_EQ(At(f, 63, 63), Pal(index(31, 31)));
  if (lpDTCon) {
    EXPECT_EQ(mirrored, 1);
    EXPECT_EQ(At(f, 100, 1), Pal(index(31, 1)));
    EXPECT_EQ(At(f, 131, 1), Pal(index(0, 1)));
    // Read at column 201 because the source dot (0, 0) is transparent and would show the
    // background whatever the tint.
    const uint32_t tinted = At(f, 201, 0);
    EXPECT_EQ(tinted & 0x00FF00FF, 0u) << "modulated by green";
  } else {
    // Column 110 would take source dot (21, 1), which is not transparent, so the background colour
    // here means that nothing was drawn.
    EXPECT_EQ(At(f, 110, 1), Pal(3)) << "DirectDraw draws no mirrored blit";
    EXPECT_EQ(At(f, 201, 0), Pal(index(1, 0))) << "DirectDraw ignores the colour state";
  }
}

TEST_P(Pixels, FillsClipBothEdgesAndPixelsAndCircles) {
  // From x = -5 a width of 20 leaves columns 0 to 14, so column 15 must stay untouched; rows 10 to
  // 13 are filled.
  DDFillRectPal(&BackBuffer, -5, 10, 20, 4, 7);
  DDFillRectPal(&BackBuffer, -1, 30, 642, 2, 9);  // a full-width frame from x = -1
  DDPutPixel(&BackBuffer, -1, 0, 7);
  DDPutPixel(&BackBuffer, 50, 50, 7);
  DDCircle(&BackBuffer, 300, 300, 2, 11);
  DDFillRectPal(&BackBuffer, 400, 400, 4, 4, 300);  // a bad number fills with colour 0
  const auto f = Frame();
  EXPECT_TRUE(Near(At(f, 0, 10), Pal(7)));
  EXPECT_TRUE(Near(At(f, 14, 13), Pal(7)));
  EXPECT_EQ(At(f, 15, 10), Pal(3));
  EXPECT_TRUE(Near(At(f, 0, 30), Pal(9)));
  EXPECT_TRUE(Near(At(f, 639, 31), Pal(9)));
  EXPECT_TRUE(Near(At(f, 50, 50), Pal(7)));
  // Found dots are stored relative to the centre. With radius 2 the outline has twelve dots: the
  // four on the axes and eight mirrored from (1, 2), with the corners at (2, 2) left out.
  std::set<std::pair<int, int>> circle;
  for (int y = 290; y < 310; ++y)
    for (int x = 290; x < 310; ++x)
      if (At(f, x, y) != Pal(3)) circle.insert({x - 300, y - 300});
  EXPECT_EQ(circle, (std::set<std::pair<int, int>>{{2, 0}, {-2, 0}, {2, 1}, {2, -1}, {-2, 1}, {-2, -1},
                                                   {0, 2}, {0, -2}, {1, 2}, {-1, 2}, {1, -2}, {-1, -2}}));
  if (!lpDTCon) {
    EXPECT_TRUE(Near(At(f, 401, 401), Shown(GetParam(), kKeyArgb)));
  } else {
    EXPECT_EQ(At(f, 401, 401), Pal(3)) << "colour 0 is transparent black with Direct3D";
  }
}

TEST_P(Pixels, BitmapTextTakesGlyphCellsAndLines) {
  DDSURFACEDATA* sheet = &m_table[2];
  DDTextOutBmp(&BackBuffer, 10, 20, 8, 16, sheet, "A\nB");
  DDPrintfBmp(&BackBuffer, 100, 20, 8, 16, sheet, "%d", 7);
  const auto f = Frame();
  // Repeats the formula of the glyph sheet. The character code divided by 16 gives the row and the
  // remainder the column: 'A' is 65, row 4 and column 1, while '7' is 55, row 3 and column 7.
  auto glyph = [](int col, int row) { return 1 + (col + row * 16) % 250; };
  EXPECT_EQ(At(f, 10, 20), Pal(glyph(1, 4))) << "'A' is column 1 of row 4";
  EXPECT_EQ(At(f, 10, 36), Pal(glyph(2, 4))) << "'B' one glyph height lower at the start x";
  // The newline itself takes no cell, so the place right of 'A' stays background.
  EXPECT_EQ(At(f, 18, 20), Pal(3));
  EXPECT_EQ(At(f, 100, 20), Pal(glyph(7, 3)));
}

TEST_P(Pixels, EmptySurfacesLocksAndPitch) {
  const Config& c = GetParam();
  std::vector<DDSURFACEDATA> v;
  std::vector<DDBMPDEF> d;
  ASSERT_TRUE(DDAddSurface(v, d, 100, 60, 1, 0, 0, 0));
  ASSERT_TRUE(DDAddSurface(v, d, 8, 8, 0, 0, 0, 0));  // the vector moves its records
  EXPECT_EQ(v[0].nWidth, 100);
  if (c.bUseD3D) {
    // Growing the vector moved the first record, so the list's pointers must have been brought up
    // to date; a stale one would not lead to the texture with the listed number.
    for (const DDSURFACELISTENTRY& e : g_SurfaceList) EXPECT_EQ(e.lpSD->lpDT->nTextureNo, e.nTextureNo);
  }
  cSurfaceLock lock;
  ASSERT_TRUE(lock.Lock(&v[0]));
  EXPECT_EQ(lock.m_nBpp, c.nBpp);
  EXPECT_EQ(lock.m_nBytes, c.nBpp / 8);
  EXPECT_GE(lock.m_nPitch, 100);
  // The pitch is counted in dots, not bytes, and a width of 100 is padded, so stepping rows by the
  // width would write to the wrong place.
  EXPECT_GT(lock.m_nPitch * lock.m_nBytes, 100 * lock.m_nBytes) << "padded pitch is handed out";
  lock.Set(3, 2, c.nBpp == 8 ? 5 : 0xFFFFFFFF);
  // The lock must be given back before the blit below can read the surface. A second Unlock finds
  // nothing locked and returns 0.
  EXPECT_EQ(lock.Unlock(), 1);
  EXPECT_EQ(lock.Unlock(), 0);
  DDBlt(&BackBuffer, 0, 0, 100, 60, &v[0], 0, 0, 1);
  const auto f = Frame();
  EXPECT_NE(At(f, 3, 2), Pal(3)) << "the locked write reached the surface";
  if (!c.bUseD3D) {
    EXPECT_EQ(At(f, 4, 2), Pal(3)) << "an empty surface holds colour 0, the transparent colour";
  }
  DDReleaseSurfaceVec(v);
  // The second release meets records that are already empty and must do nothing.
  DDReleaseSurfaceVec(v);
  if (c.bUseD3D) {
    EXPECT_EQ(g_SurfaceList.size(), 5u) << "VirBackBuffer, WorkSD and the three pictures stay";
  }
}

// Surfaces released out of the order they were made leave the others listed in that
// order (a lost device makes them again in it), each entry on its moved record.
TEST_P(Pixels, ReleasedSurfacesLeaveTheOthersListedInOrder) {
  if (!GetParam().bUseD3D) return;
  std::vector<DDSURFACEDATA> v;
  std::vector<DDBMPDEF> d;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(DDAddSurface(v, d, 8 + i, 8, 1, 0, 0, 0));
  // The surfaces that were listed before this test come first; their number is needed to cut them
  // off and to check the list at the end.
  const size_t before = g_SurfaceList.size() - v.size();
  DDReleaseSurfaceData(&v[3]);
  DDReleaseSurfaceData(&v[1]);
  DDReleaseSurfaceData(&v[1]);
  // The released record is used again with width 20 and joins the end of the list, although it
  // sits second in the vector. The widths therefore read 8, 10, 12, 20.
  ASSERT_TRUE(DDCreateSurface(&v[1], 20, 8, 1, 0, 0, 0, 0));
  std::vector<int> widths;
  for (const DDSURFACELISTENTRY& e : g_SurfaceList) {
    EXPECT_EQ(e.lpSD->lpDT->nTextureNo, e.nTextureNo);
    widths.push_back(e.lpSD->nWidth);
  }
  widths.erase(widths.begin(), widths.begin() + static_cast<std::ptrdiff_t>(before));
  EXPECT_EQ(widths, (std::vector<int>{8, 10, 12, 20}));
  DDReleaseSurfaceVec(v);
  EXPECT_EQ(g_SurfaceList.size(), before);
}

TEST_P(Pixels, PaletteRotationAndBlendTable) {
  PALETTEENTRY pal[256], src[256];
  for (int i = 0; i < 256; ++i) src[i] = {static_cast<BYTE>(i), 0, 0, 0};
  // The range includes both ends. Direction 0 moves colours up by one, so entry 0 receives colour
  // 3; direction 1 moves them down, so entry 0 receives colour 1 and entry 3 wraps to colour 0.
  DDRotatePalette(pal, 0, 3, 1, 0, src);
  EXPECT_EQ(pal[0].peRed, 3);
  EXPECT_EQ(pal[1].peRed, 0);
  DDRotatePalette(pal, 0, 3, 1, 1, src);
  EXPECT_EQ(pal[0].peRed, 1);
  EXPECT_EQ(pal[3].peRed, 0);
  // The range has 192 entries. Entry 207 wants 207 + 32 = 239, which wraps to 47. Source and
  // destination are the same array, so the old colour 47 must be saved before entry 47 is
  // overwritten.
  DDRotatePalette(src, 16, 207, 32, 1, src);  // in place
  EXPECT_EQ(src[16].peRed, 48);
  EXPECT_EQ(src[207].peRed, 47);

  std::string table(65536, '\0');
  // The values repeat every 251 bytes, not every 256, so a table loaded with rows shifted does not
  // match by chance. Byte 999 is 246, different from the 0xEE filling.
  for (int i = 0; i < 65536; ++i) table[static_cast<size_t>(i)] = static_cast<char>(i % 251);
  Write("bmp\\hbt\\hbt07.dat", table.substr(0, 1000));
  static uint8_t loaded[65536];
  std::memset(loaded, 0xEE, sizeof(loaded));
  if (lpDTCon) {
    EXPECT_TRUE(DDLoadBlendTable(loaded, "bmp\\hbt\\hbt07.dat"));
    EXPECT_EQ(loaded[5], 0xEE) << "Direct3D reads no table";
  } else {
    // A table of any size but 65536 bytes is refused, and the table in use stays.
    EXPECT_FALSE(DDLoadBlendTable(loaded, "bmp\\hbt\\hbt07.dat")) << "a short file";
    EXPECT_EQ(loaded[999], 0xEE) << "a short file leaves the table as it was";
    Write("bmp\\hbt\\hbt07.dat", table + "x");
    EXPECT_FALSE(DDLoadBlendTable(loaded, "bmp\\hbt\\hbt07.dat")) << "a long file";
    EXPECT_EQ(loaded[999], 0xEE);
    Write("bmp\\hbt\\hbt07.dat", table);
    EXPECT_TRUE(DDLoadBlendTable(loaded, "bmp\\hbt\\hbt07.dat"));
    EXPECT_EQ(loaded[999], 999 % 251);
    EXPECT_EQ(loaded[65535], 65535 % 251);
    EXPECT_FALSE(DDLoadBlendTable(loaded, "bmp\\hbt\\hbt99.dat"));
  }
}

TEST_P(Pixels, ASmallPalettePictureReadsOnlyWhatItHas) {
  Write("bmp\\small.bmp", Bmp8(4, 10, [](int, int) { return 200; }));
  PALETTEENTRY pal[256];
  // Marks the entries with a known value, so those that the function skips can be recognised
  // afterwards.
  std::memset(pal, 0x11, sizeof(pal));
  DDSURFACEDATA tmp;
  // Here 0 means success, unlike DDCreateSurface and DDAddSurface, whose results are tested as
  // true.
  ASSERT_EQ(DDCreateSurfaceFromFile(&tmp, "bmp\\small.bmp", 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(DDSetPalette_UnPal(pal, &tmp), 1);
  DDReleaseSurfaceData(&tmp);
  if (g_nBpp != 8) {
    EXPECT_NE(pal[0].peRed, 0x11) << "dot (0, 8) is read";
  }
  EXPECT_EQ(pal[4].peRed, 0x11) << "dots outside the picture are skipped";
  EXPECT_EQ(pal[32].peRed, 0x11);
}

TEST_P(Pixels, MessageBoxOverFullScreenIsAnswered) {
  // Empties the log first, so that the count below covers only the box opened here.
  plat::TakeMessageBoxLog();
  EXPECT_EQ(DDMesBox("text", "caption", MB_OK), 1);
  const auto boxes = plat::TakeMessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "caption");
  EXPECT_EQ(MesBox("again", "c", MB_OK), IDOK);
  EXPECT_EQ(plat::TakeMessageBoxLog().size(), 1u);
  if (lpDTCon && !g_nWindowMode) {
    EXPECT_FALSE(plat::gfx::DialogBoxModeOf(lpDevice)) << "dialog mode is left again";
  }
  if (lpDTCon) {
    // The pointer is preset to a local variable; finding it unchanged proves that DDLock reported
    // success without handing out any memory.
    int marker = 0;
    void* bits = &marker;
    DDSURFACEDESC2 desc{};
    EXPECT_TRUE(DDLock(&BackBuffer, &desc, &bits, 32));
    EXPECT_EQ(bits, static_cast<void*>(&marker)) << "Direct3D hands out nothing";
  }
}

TEST_P(Pixels, ALostDeviceDropsTheFrameAndMinimisesFullScreen) {
  if (!lpDTCon) GTEST_SKIP() << "DirectDraw frames are presented by the shell";
  HWND hwnd = CreateHubWindow(nullptr);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  // DDFlip gets no window argument and reaches the window through this global. It is cleared again
  // before the window is destroyed, so later tests do not meet a dead handle.
  g_hWndDD = hwnd;
  plat::gfx::LoseDevices();
  EXPECT_EQ(DDFlip(60), 0);
  const bool minimised = (GetWindowLong(hwnd, GWL_STYLE) & WS_MINIMIZE) != 0;
  // A windowed program stays as it is when the device is lost; only full screen is minimised. Both
  // keep WS_VISIBLE, so minimising must not hide the window.
  EXPECT_EQ(minimised, g_nWindowMode == 0);
  EXPECT_NE(GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE, 0);
  g_hWndDD = nullptr;
  DestroyWindow(hwnd);
}

// The points of the midpoint circle as drawn point by point over its whole octant.
std::set<std::pair<int, int>> WholeCircle(int cx, int cy, int r, int w, int h) {
  // A set, because the eight mirrored points coincide on the axes and on the diagonal.
  std::set<std::pair<int, int>> out;
  // d decides whether the next column keeps its row (negative) or moves one row inwards. For r = 2
  // it starts at -1, so (0, 2) is followed by (1, 2); then d is 5, y drops to 1 and the loop ends.
  long long x = 0, y = r, d = 3 - 2LL * r;
  while (y >= x) {
    const long long pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                                 {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
    for (const auto& p : pts)
      if (p[0] >= 0 && p[0] < w && p[1] >= 0 && p[1] < h) out.insert({static_cast<int>(p[0]), static_cast<int>(p[1])});
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      --y;
    }
    ++x;
  }
  return out;
}

// Circles clipped to the surface draw the same points as the whole outline, and look
// at no more columns than the surface has, whatever the radius.
TEST_P(Pixels, CircleIsClippedToTheSurface) {
  // The surface lies wholly inside the circle of radius 700, whose centre is at most 689 dots from
  // a corner, and wholly outside the last circle, so both must draw nothing. The circle of radius
  // 100000 only touches row 240 with its top.
  struct CASE {
    int cx, cy, r;
  } cases[] = {{320, 240, 1}, {320, 240, 200}, {100, 50, 700}, {-1000, 240, 1300}, {320, 100240, 100000},
               {700, -20, 500}, {5000, 5000, 100}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cx << "," << c.cy << " r " << c.r);
    DDFillPal(&BackBuffer, 3);
    const int work = DDCircle(&BackBuffer, c.cx, c.cy, c.r, 11);
    // DDCircle returns the number of columns it looked at. The limit of 2240 depends on the
    // surface alone, not on the radius.
    EXPECT_LE(work, 2 * (640 + 480));
    const auto f = Frame();
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (At(f, x, y) != Pal(3)) drawn.insert({x, y});
    EXPECT_EQ(drawn, WholeCircle(c.cx, c.cy, c.r, 640, 480));
  }
  // A radius of two thousand million whose right end is column 320: a straight line down
  // the screen, from a bounded number of columns.
  DDFillPal(&BackBuffer, 3);
  // At row 0 the curve has moved from column 320 by 240 * 240 / (2 * 2000000000), far below half a
  // dot, so it stays in that column. WholeCircle is not used here, as it would walk over a
  // thousand million steps.
  const int work = DDCircle(&BackBuffer, 320 - 2000000000, 240, 2000000000, 11);
  EXPECT_LE(work, 2 * (640 + 480));
  const auto f = Frame();
  for (int y = 0; y < 480; y += 7) {
    EXPECT_TRUE(Near(At(f, 320, y), Pal(11))) << y;
    EXPECT_EQ(At(f, 319, y), Pal(3)) << y;
  }
}

// A blit placed near the ends of int is clipped without overflowing: nothing of it is
// on the screen.
TEST_P(Pixels, BlitsNearTheEndsOfIntDrawNothing) {
  DDSURFACEDATA* pic = &m_table[1];
  // Adding the width of 64 to INT_MAX - 10 would pass the end of int, and so would negating
  // INT_MIN to find how many dots to cut off.
  const int far[][2] = {{INT_MIN, 0}, {0, INT_MIN}, {INT_MIN + 10, INT_MIN + 10}, {INT_MAX - 10, 0}, {0, INT_MAX}};
  for (const auto& p : far) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    DDFillPal(&BackBuffer, 3);
    DDBlt(&BackBuffer, p[0], p[1], 64, 48, pic, 0, 0, DDBLT_OPAQUE);
    DDStretchBlt(&BackBuffer, p[0], p[1], 128, 96, pic, 0, 0, 64, 48, DDBLT_OPAQUE);
    const auto f = Frame();
    // Samples every 97th dot. As 97 shares no factor with the width of 640, the samples move
    // through the columns instead of staying in a few.
    for (size_t i = 0; i < f.size(); i += 97) ASSERT_EQ(f[i], Pal(3)) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, Pixels, ::testing::ValuesIn(AllConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
