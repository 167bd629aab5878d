/*
 * Implements a set of GDI calls in software on PlatDC, which is a memory DC holding a bitmap, a
 * view DC over a caller's pixels or a window DC. Both blits go through Copy, which writes to view
 * DCs and sends bitmap sources to CopyFromDib, while view sources are copied dot by dot.
 * SourceReader yields 0xAARRGGBB and DestWriter turns such colours into destination pixels, for
 * text as well. Objects count the DCs that hold them, and DeleteObject refuses one whose count is
 * above zero.
 */
#include "platform/gfx/gdi/gdi.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gfx/dib_rows.h"
#include "platform/gfx/hooks.h"
#include "platform/text/sjis.h"

// A DC does not own its bitmap or font; deleting it only lowers their selection counts. Stock
// objects are held as null and so are never counted.
struct PlatDC {
  enum class Kind { Memory, View, Window };
  Kind kind = Kind::Memory;
  HBITMAP bitmap = nullptr;  // memory DC: the selected bitmap (null: the stock one)
  plat::gfx::PixelView view;  // view DC: the target
  // Called anew for each reader or writer of an 8-bit view, so a palette change shows from the
  // next call on. It may be empty or return null; PaletteOf then falls back to a grey ramp.
  std::function<const PALETTEENTRY*()> palette;
  HFONT font = nullptr;  // null: the stock font
  COLORREF textColor = 0;
  int bkMode = OPAQUE;
};

namespace {

using plat::gfx::PixelFormat;
using plat::gfx::PixelView;

// The objects a new DC holds: a 1 x 1 monochrome bitmap and the default font.
PlatBitmap& StockBitmap() {
  static PlatBitmap bitmap = [] {
    PlatBitmap b;
    b.dib.width = 1;
    b.dib.height = 1;
    b.dib.bitsPerPixel = 1;
    b.dib.stride = 4;
    b.dib.bits.assign(4, 0xFF);
    b.dib.colors.resize(2);
    b.dib.colors[1].rgbRed = b.dib.colors[1].rgbGreen = b.dib.colors[1].rgbBlue = 255;
    return b;
  }();
  return bitmap;
}

PlatFont& StockFont() {
  static PlatFont font;
  return font;
}

// Gives the selected font's glyphs, or else those of the stock font, which are opened at first
// need. If that open returns null it is not tried again, so callers must expect a null result.
plat::gfx::GlyphFont* FontOf(HDC dc) {
  if (dc->font && dc->font->glyphs) return dc->font->glyphs.get();
  PlatFont& stock = StockFont();
  static std::once_flag once;
  std::call_once(once, [&] { stock.glyphs = plat::gfx::GlyphFont::Open("System", 16); });
  return stock.glyphs.get();
}

// Stands in for a missing palette: dot value i reads as grey level i.
const PALETTEENTRY* GreyRamp() {
  static PALETTEENTRY ramp[256];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < 256; ++i) ramp[i].peRed = ramp[i].peGreen = ramp[i].peBlue = static_cast<BYTE>(i);
  });
  return ramp;
}

const PALETTEENTRY* PaletteOf(HDC dc) {
  const PALETTEENTRY* p = dc->palette ? dc->palette() : nullptr;
  return p ? p : GreyRamp();
}

// Reads source dots as 0xAARRGGBB.
class SourceReader {
 public:
  // The palette is fetched once here, so all dots of one copy are read through the same one. A
  // window DC has no bitmap and reads as the stock one.
  explicit SourceReader(HDC dc) {
    if (dc->kind == PlatDC::Kind::View) {
      m_view = &dc->view;
      m_width = dc->view.width;
      m_height = dc->view.height;
      if (dc->view.format == PixelFormat::Index8) m_palette = PaletteOf(dc);
    } else {
      m_dib = dc->bitmap ? &dc->bitmap->dib : &StockBitmap().dib;
      m_width = m_dib->width;
      m_height = m_dib->height;
    }
  }
  int width() const { return m_width; }
  int height() const { return m_height; }
  const PixelView* view() const { return m_view; }
  const plat::gfx::DibImage* dib() const { return m_dib; }
  uint32_t Argb(int x, int y) const {
    if (m_view) return plat::gfx::ToArgb(m_view->format, m_view->Get(x, y), m_palette);
    return m_dib->ReadArgb(x, y);
  }

 private:
  // Exactly one of m_view and m_dib is set, and Copy picks its path by which. Both point into the
  // DC or its bitmap, so a reader must not outlive them.
  const PixelView* m_view = nullptr;
  const plat::gfx::DibImage* m_dib = nullptr;
  const PALETTEENTRY* m_palette = nullptr;
  int m_width = 0;
  int m_height = 0;
};

// Writes 0xAARRGGBB colours as GDI does: byte 3 / the alpha bit 0, 8 bits as the nearest
// palette entry.
class DestWriter {
 public:
  explicit DestWriter(HDC dc) : m_view(dc->view) {
    // m_palette stays null for direct-colour formats, which is how PixelOf tells the two cases
    // apart.
    if (m_view.format == PixelFormat::Index8) m_palette = PaletteOf(dc);
  }
  uint32_t PixelOf(uint32_t argb) {
    if (!m_palette) return plat::gfx::FromArgb(m_view.format, argb & 0x00FFFFFF);
    const uint32_t rgb = argb & 0x00FFFFFF;
    // A palette search is made once per distinct colour. The cache lasts as long as the writer, a
    // single copy or text call, so it cannot carry answers over to a later palette.
    auto it = m_nearest.find(rgb);
    if (it != m_nearest.end()) return it->second;
    const int index = plat::gfx::NearestPaletteIndex(m_palette, 256, static_cast<BYTE>(rgb >> 16),
                                                     static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb));
    m_nearest.emplace(rgb, static_cast<uint8_t>(index));
    return static_cast<uint32_t>(index);
  }
  const PixelView& view() const { return m_view; }

 private:
  PixelView m_view;
  const PALETTEENTRY* m_palette = nullptr;
  std::unordered_map<uint32_t, uint8_t> m_nearest;
};

int Abs(int v) { return v < 0 ? -v : v; }

// Source offset for destination dot i of an extent pair.
int SourceIndex(int i, int srcExtent, int dstExtent) {
  const int s = Abs(srcExtent), d = Abs(dstExtent);
  if (s == d) return i;
  // Samples at the middle of the destination dot, (i + 0.5) * s / d rounded down. Shrinking 8 dots
  // to 4 reads 1, 3, 5, 7; stretching 2 to 4 reads 0, 0, 1, 1.
  return static_cast<int>((static_cast<int64_t>(2 * i + 1) * s) / (2 * static_cast<int64_t>(d)));
}

// Dot i of a destination extent: where it lands (d) and the source dot it reads (s); false
// when either lies outside its picture.
bool MapDot(int i, int dst, int dstExtent, int dstSize, int src, int srcExtent, int srcSize, int& d, int& s) {
  // A negative extent runs backwards from dst itself: dst 9 with extent -3 lands on 9, 8, 7. The
  // source extent has its own sign, so the picture is mirrored only when the two signs differ.
  d = dstExtent > 0 ? dst + i : dst - i;
  if (d < 0 || d >= dstSize) return false;
  const int ii = SourceIndex(i, srcExtent, dstExtent);
  s = srcExtent > 0 ? src + ii : src - ii;
  return s >= 0 && s < srcSize;
}

// Copies from a picture: each source row read is converted once, to the destination's
// pixels, and its dots are then placed where the extents send them.
void CopyFromDib(DestWriter& writer, const plat::gfx::DibImage& dib, int x, int y, int w, int h, int sx, int sy,
                 int sw, int sh) {
  const PixelView& out = writer.view();
  struct Column {
    int dx, sx;
  };
  // The column mapping is the same for every row, so it is worked out once. Clipped columns are
  // left out here, which spares the row loops any test in x.
  std::vector<Column> columns;
  columns.reserve(static_cast<size_t>(Abs(w)));
  int lo = dib.width, hi = -1;
  for (int i = 0; i < Abs(w); ++i) {
    int dx, sxx;
    if (!MapDot(i, x, w, out.width, sx, sw, dib.width, dx, sxx)) continue;
    columns.push_back(Column{dx, sxx});
    lo = std::min(lo, sxx);
    hi = std::max(hi, sxx);
  }
  if (columns.empty()) return;
  // From here sx counts from lo, so the row buffers need to hold only lo .. hi. Whatever indexes a
  // source row directly has to add lo back.
  for (Column& c : columns) c.sx -= lo;
  const int n = hi - lo + 1;
  const int bytes = plat::gfx::BytesPerPixel(out.format);
  // An 8-bit picture into a direct-colour destination: each colour of the table is
  // converted once, and every dot is looked up straight into its place.
  if (dib.bitsPerPixel == 8 && out.format != PixelFormat::Index8) {
    uint32_t table[256];
    plat::gfx::ColourTableArgb(dib, table);
    for (uint32_t& t : table) t = writer.PixelOf(t);
    // A plain copy (no mirror, no stretch) runs over one stretch of columns; a mirrored one
    // (a cell copied with a negative width) over one stretch backwards.
    bool run = true, back = true;
    for (size_t i = 0; i < columns.size() && (run || back); ++i) {
      const int k = static_cast<int>(i);
      run = run && columns[i].dx == columns[0].dx + k && columns[i].sx == columns[0].sx + k;
      // The source steps up while the destination steps down, as with 9, 8, 7 read from 0, 1, 2.
      // If both extents are negative both indices fall, neither flag holds for two or more
      // columns, and the per-column loop does the work.
      back = back && columns[i].dx == columns[0].dx - k && columns[i].sx == columns[0].sx + k;
    }
    const int runX = columns[0].dx, runS = columns[0].sx, runN = static_cast<int>(columns.size());
    for (int j = 0; j < Abs(h); ++j) {
      int dy, syy;
      if (!MapDot(j, y, h, out.height, sy, sh, dib.height, dy, syy)) continue;
      const uint8_t* in = dib.PictureRow(syy) + lo;
      uint8_t* row = out.Row(dy);
      if (bytes == 2) {
        auto* px = reinterpret_cast<uint16_t*>(row);
        if (run) {
          for (int k = 0; k < runN; ++k) px[runX + k] = static_cast<uint16_t>(table[in[runS + k]]);
        } else if (back) {
          for (int k = 0; k < runN; ++k) px[runX - k] = static_cast<uint16_t>(table[in[runS + k]]);
        } else {
          for (const Column& c : columns) px[c.dx] = static_cast<uint16_t>(table[in[c.sx]]);
        }
      } else {
        auto* px = reinterpret_cast<uint32_t*>(row);
        if (run) {
          for (int k = 0; k < runN; ++k) px[runX + k] = table[in[runS + k]];
        } else if (back) {
          for (int k = 0; k < runN; ++k) px[runX - k] = table[in[runS + k]];
        } else {
          for (const Column& c : columns) px[c.dx] = table[in[c.sx]];
        }
      }
    }
    return;
  }
  plat::gfx::DibRowReader rows(dib);
  std::vector<uint32_t> argb(static_cast<size_t>(n)), pixels(static_cast<size_t>(n));
  // No row is converted yet; MapDot accepts no negative source row, so -1 cannot match. Stretched
  // to double height, two destination rows share each source row and the second reuses pixels.
  int converted = -1;
  for (int j = 0; j < Abs(h); ++j) {
    int dy, syy;
    if (!MapDot(j, y, h, out.height, sy, sh, dib.height, dy, syy)) continue;
    if (syy != converted) {
      rows.Read(syy, lo, n, argb.data());
      for (int k = 0; k < n; ++k) pixels[k] = writer.PixelOf(argb[k]);
      converted = syy;
    }
    uint8_t* row = out.Row(dy);
    switch (bytes) {
      case 1:
        for (const Column& c : columns) row[c.dx] = static_cast<uint8_t>(pixels[c.sx]);
        break;
      case 2:
        for (const Column& c : columns) {
          const uint16_t v = static_cast<uint16_t>(pixels[c.sx]);
          // The row is addressed in bytes, and memcpy asks for no alignment of the dot.
          std::memcpy(row + 2 * c.dx, &v, 2);
        }
        break;
      default:
        for (const Column& c : columns) std::memcpy(row + 4 * c.dx, &pixels[c.sx], 4);
        break;
    }
  }
}

bool Copy(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  if (!dst || !src || rop != SRCCOPY || dst->kind != PlatDC::Kind::View || !dst->view.bits) return false;
  // Nothing to draw counts as success. Without this test a zero source extent would map every
  // destination dot to the one source dot at sx or sy and smear it across.
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  SourceReader reader(src);
  DestWriter writer(dst);
  if (reader.dib()) {
    CopyFromDib(writer, *reader.dib(), x, y, w, h, sx, sy, sw, sh);
    return true;
  }
  const PixelView& out = writer.view();
  // Raw copies between views of one format keep every bit.
  const PixelView* in = reader.view();
  // Going through Argb and PixelOf would clear the alpha bits, and in 8-bit views could swap an
  // index for another of the same colour. The raw path copies indices without asking either
  // palette.
  const bool raw = in && in->format == out.format;
  const int bytes = plat::gfx::BytesPerPixel(out.format);
  for (int j = 0; j < Abs(h); ++j) {
    int dy, syy;
    if (!MapDot(j, y, h, out.height, sy, sh, reader.height(), dy, syy)) continue;
    for (int i = 0; i < Abs(w); ++i) {
      int dx, sxx;
      if (!MapDot(i, x, w, out.width, sx, sw, reader.width(), dx, sxx)) continue;
      if (raw)
        std::memcpy(out.Row(dy) + dx * bytes, in->Row(syy) + sxx * bytes, static_cast<size_t>(bytes));
      else
        out.Set(dx, dy, writer.PixelOf(reader.Argb(sxx, syy)));
    }
  }
  return true;
}

}  // namespace

// Loads from a file only, and both flags are required. The requested size is ignored, so the
// bitmap keeps the file's own. The caller owns the result and frees it with DeleteObject.
void* LoadImageA(void*, const char* name, UINT type, int, int, UINT flags) {
  if (!name || type != IMAGE_BITMAP || !(flags & LR_LOADFROMFILE) || !(flags & LR_CREATEDIBSECTION)) return nullptr;
  auto bitmap = std::make_unique<PlatBitmap>();
  if (!plat::gfx::LoadBmpFile(name, bitmap->dib)) return nullptr;
  return bitmap.release();  // (HBITMAP) of the result gives the bitmap back
}

int GetObjectA(HGDIOBJ object, int size, void* out) {
  // The cast gives null for a font as well as for a null object, and both return 0.
  auto* bitmap = dynamic_cast<PlatBitmap*>(object);
  if (!bitmap || !out || size < static_cast<int>(sizeof(BITMAP))) return 0;
  BITMAP bm;
  bm.bmType = 0;
  bm.bmWidth = bitmap->dib.width;
  bm.bmHeight = bitmap->dib.height;
  bm.bmWidthBytes = bitmap->dib.stride;
  bm.bmPlanes = 1;
  bm.bmBitsPixel = static_cast<WORD>(bitmap->dib.bitsPerPixel);
  // Points into the bitmap's own storage, so it is good only while the bitmap lives and its bits
  // are not resized.
  bm.bmBits = bitmap->dib.bits.data();
  std::memcpy(out, &bm, sizeof(bm));
  return static_cast<int>(sizeof(BITMAP));
}

BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  // The stock objects are static and must never reach delete. Callers may still pass them, since
  // SelectObject hands them out.
  if (object == &StockBitmap() || object == &StockFont()) return TRUE;
  // A DC still points at the object. The caller has to select something else there or delete the
  // DC first.
  if (object->selections > 0) return FALSE;
  delete object;
  return TRUE;
}

// The argument is not used: the new DC is a memory DC with the stock bitmap and font, whatever it
// should be compatible with.
HDC CreateCompatibleDC(HDC) { return new PlatDC; }

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  // Lowering the counts lets the caller delete the objects afterwards; they are not freed here.
  if (dc->bitmap) --dc->bitmap->selections;
  if (dc->font) --dc->font->selections;
  delete dc;
  return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  if (auto* bitmap = dynamic_cast<PlatBitmap*>(object)) {
    if (dc->kind != PlatDC::Kind::Memory) return nullptr;
    // The stock bitmap is returned in place of null, so the usual pattern of selecting the old
    // object back works; selecting it turns the field back to null. Choosing the bitmap already
    // held lowers and raises its count, leaving it unchanged.
    HGDIOBJ old = dc->bitmap ? static_cast<HGDIOBJ>(dc->bitmap) : &StockBitmap();
    if (dc->bitmap) --dc->bitmap->selections;
    dc->bitmap = bitmap == &StockBitmap() ? nullptr : bitmap;
    if (dc->bitmap) ++dc->bitmap->selections;
    return old;
  }
  if (auto* font = dynamic_cast<PlatFont*>(object)) {
    // Fonts go through the same exchange, but any kind of DC takes one.
    HGDIOBJ old = dc->font ? static_cast<HGDIOBJ>(dc->font) : &StockFont();
    if (dc->font) --dc->font->selections;
    dc->font = font == &StockFont() ? nullptr : font;
    if (dc->font) ++dc->font->selections;
    return old;
  }
  return nullptr;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors) {
  if (!dc || dc->kind != PlatDC::Kind::Memory || !dc->bitmap || !colors) return 0;
  const auto& table = dc->bitmap->dib.colors;
  // Refusing start at or past the end keeps the unsigned subtraction below from wrapping. With 16
  // entries, start 10 and count 20 copy 6.
  if (dc->bitmap->dib.bitsPerPixel > 8 || start >= table.size()) return 0;
  const UINT n = std::min<UINT>(count, static_cast<UINT>(table.size()) - start);
  for (UINT i = 0; i < n; ++i) colors[i] = table[start + i];
  return n;
}

// Each call makes a new DC, which the caller hands back through ReleaseDC.
HDC GetDC(HWND) {
  HDC dc = new PlatDC;
  dc->kind = PlatDC::Kind::Window;
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  // The kind test keeps a memory or view DC from being freed through this call.
  if (!dc || dc->kind != PlatDC::Kind::Window) return 0;
  DeleteDC(dc);
  return 1;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!dc) return 0;
  switch (index) {
    case BITSPIXEL:
      // A view answers with its own depth, memory and window DCs with the desktop's.
      return dc->kind == PlatDC::Kind::View ? plat::gfx::Info(dc->view.format).bits : plat::gfx::DesktopDepth();
    case VREFRESH:
      return plat::gfx::RefreshRate();
    default:
      return 0;
  }
}

// Source and destination share one width and height, sign included, so dots map one to one and a
// negative size never mirrors.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop) {
  return Copy(dst, x, y, width, height, src, sx, sy, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int sw, int sh, DWORD rop) {
  return Copy(dst, x, y, width, height, src, sx, sy, sw, sh, rop) ? TRUE : FALSE;
}

HFONT CreateFontA(int height, int width, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  const char* face) {
  // A face name holds at most 31 bytes.
  std::string name = face ? std::string(face, strnlen(face, 31)) : std::string();
  auto glyphs = plat::gfx::GlyphFont::Open(plat::SjisToUtf8(name), height, width);
  if (!glyphs) return nullptr;
  auto* font = new PlatFont;
  font->glyphs = std::move(glyphs);
  return font;
}

int SetBkMode(HDC dc, int mode) {
  // TRANSPARENT is the one mode taken; another returns 0 and leaves the DC as it was.
  if (!dc || mode != TRANSPARENT) return 0;
  const int old = dc->bkMode;
  dc->bkMode = mode;
  return old;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
  if (!dc) return 0xFFFFFFFF;
  const COLORREF old = dc->textColor;
  // With the top byte cleared, no stored colour can equal the 0xFFFFFFFF that reports failure.
  dc->textColor = color & 0x00FFFFFF;
  return old;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int length) {
  if (!dc || dc->kind != PlatDC::Kind::View || !dc->view.bits || (!text && length > 0) || length < 0) return FALSE;
  plat::gfx::GlyphFont* font = FontOf(dc);
  // A missing font draws nothing yet succeeds, whereas GetTextExtentPoint32A fails for it.
  if (!font || length == 0) return TRUE;
  DestWriter writer(dc);
  const COLORREF c = dc->textColor;
  // COLORREF keeps red in its lowest byte, so the channels are put in the other order: red
  // 0x0000FF becomes 0xFF0000. One conversion serves the whole text, as Mono dots are either set
  // or not.
  const uint32_t pixel = writer.PixelOf((static_cast<uint32_t>(GetRValue(c)) << 16) |
                                        (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c));
  const PixelView& out = writer.view();
  font->Draw(std::string_view(text, static_cast<size_t>(length)), x, y, plat::gfx::Coverage::Mono,
             [&](int px, int py, uint8_t) {
               // Glyphs may hang over any edge of the view, so each dot is clipped here.
               if (out.Contains(px, py)) out.Set(px, py, pixel);
             });
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, const char* text, int length, SIZE* size) {
  if (!dc || !size || (!text && length > 0) || length < 0) return FALSE;
  plat::gfx::GlyphFont* font = FontOf(dc);
  if (!font) return FALSE;
  size->cx = length > 0 ? font->TextWidth(std::string_view(text, static_cast<size_t>(length))) : 0;
  // The height is set even for empty text, whose width is 0.
  size->cy = font->cellHeight();
  return TRUE;
}

namespace plat::gfx {

// The DC refers to the target's pixels, which must stay in place until DestroyViewDC is called.
HDC CreateViewDC(const PixelView& target, std::function<const PALETTEENTRY*()> palette) {
  HDC dc = new PlatDC;
  dc->kind = PlatDC::Kind::View;
  dc->view = target;
  dc->palette = std::move(palette);
  return dc;
}

void DestroyViewDC(HDC dc) {
  // Null and DCs of another kind are ignored.
  if (dc && dc->kind == PlatDC::Kind::View) DeleteDC(dc);
}

}  // namespace plat::gfx
