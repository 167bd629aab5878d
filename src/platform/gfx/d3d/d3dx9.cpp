/*
 * Creates textures, some of them filled from BMP files, and draws text and textured rectangles by
 * writing dots straight into the device's current render target. The creation functions check
 * their arguments and hand out Sprite and Font objects, which hold a reference on their device. A
 * drawing call asks CurrentDrawTarget for the pixels and viewport afresh, clips to them, and then
 * either blends its dots through ComposeDot or, for a sprite begun without blending, sets them
 * directly. A Sprite must be between Begin and End both for its own Draw and for a Font that draws
 * with it.
 */
#include "platform/gfx/d3d/d3dx9.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/gfx/bmp.h"
#include "platform/gfx/dib_rows.h"
#include "platform/gfx/d3d/d3d9_raster.h"
#include "platform/gfx/gdi/glyph.h"
#include "platform/gfx/hooks.h"
#include "platform/text/sjis.h"

namespace plat::gfx {
namespace {

// A bracket with a blend mode rather than a batch: nothing is queued, so End has nothing to flush.
// Font reads begun() and blends() to follow the same bracket.
class Sprite final : public ID3DXSprite {
 public:
  // The count starts at 1, which belongs to the caller of D3DXCreateSprite.
  explicit Sprite(IDirect3DDevice9* device) : m_device(device) { m_device->AddRef(); }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) {
      // The device pointer is copied out because the member is gone after delete this; the
      // device's reference is given back last.
      IDirect3DDevice9* device = m_device;
      delete this;
      device->Release();
    }
    return left;
  }
  HRESULT Begin(DWORD flags) override {
    // A second Begin without an End is refused, and so is any flag other than these two.
    // D3DXSPRITE_SORT_TEXTURE is accepted but changes nothing, since only the alpha blend flag is
    // stored.
    if (m_begun || (flags & ~(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE))) return D3DERR_INVALIDCALL;
    // The target serves only to prove that drawing is possible now. It is not kept, as Draw
    // fetches its own; a refused Begin leaves the bracket closed and the blend mode as it was.
    DrawTarget target;
    if (!CurrentDrawTarget(m_device, &target)) return D3DERR_INVALIDCALL;  // outside a scene
    m_begun = true;
    m_blend = (flags & D3DXSPRITE_ALPHABLEND) != 0;
    return D3D_OK;
  }
  HRESULT End() override {
    if (!m_begun) return D3DERR_INVALIDCALL;
    m_begun = false;
    return D3D_OK;
  }
  HRESULT Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* center, const D3DXVECTOR3* position,
               D3DCOLOR color) override;
  HRESULT OnLostDevice() override {
    m_begun = false;
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return D3D_OK; }
  bool begun() const { return m_begun; }
  bool blends() const { return m_blend; }

 private:
  ~Sprite() override = default;
  IDirect3DDevice9* m_device;
  std::atomic<ULONG> m_refs{1};
  bool m_begun = false;
  bool m_blend = true;
};

// Draws text dot by dot from the coverage its GlyphFont reports. The glyph font is held by
// shared_ptr, so it lives at least as long as this object.
class Font final : public ID3DXFont {
 public:
  Font(IDirect3DDevice9* device, std::shared_ptr<GlyphFont> glyphs) : m_device(device), m_glyphs(std::move(glyphs)) {
    m_device->AddRef();
  }
  ULONG AddRef() override { return ++m_refs; }
  ULONG Release() override {
    const ULONG left = --m_refs;
    if (left == 0) {
      IDirect3DDevice9* device = m_device;
      delete this;
      device->Release();
    }
    return left;
  }
  INT DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) override;
  HRESULT OnLostDevice() override { return D3D_OK; }
  HRESULT OnResetDevice() override { return D3D_OK; }

 private:
  ~Font() override = default;
  IDirect3DDevice9* m_device;
  std::shared_ptr<GlyphFont> m_glyphs;
  std::atomic<ULONG> m_refs{1};
};

// src (alpha a, its colour not premultiplied) composed over dst (alpha d): the result's
// alpha is a + d (1 - a) and its colour the mix of both weighted by what each shows, so
// an opaque destination stays opaque and a transparent one takes the source as it is.
// Over an opaque destination this is the SRCALPHA / INVSRCALPHA rule.
inline uint32_t ComposeOver(uint32_t src, uint32_t dst) {
  // The early returns are more than shortcuts: once a is at least 1, the total weight w below
  // cannot be zero, so the division by it is defined. With a = 0 and d = 0 it would divide by
  // zero.
  const uint32_t a = src >> 24, d = dst >> 24;
  if (a == 0) return dst;
  if (a == 255 || d == 0) return src;
  if (d == 255) {  // (each channel written out: the shifts are constants)
    // Adding 127 before dividing by 255 rounds to nearest. Source 200 at alpha 128 over 100 gives
    // (200 * 128 + 100 * 127 + 127) / 255 = 150.
    auto channel = [src, dst, a](int shift) {
      return ((((src >> shift) & 255) * a + ((dst >> shift) & 255) * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | channel(0) | channel(8) | channel(16);
  }
  // The weights are alphas scaled by 255. With a = d = 128, ws = 32640 and wd = 16256, so w =
  // 48896 and the alpha is 192; a source channel of 255 over 0 then becomes 170. The largest
  // product, 255 * 65025, fits in 32 bits.
  const uint32_t ws = a * 255, wd = d * (255 - a), w = ws + wd;
  uint32_t out = ((w + 127) / 255) << 24;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((src >> shift) & 255) * ws + ((dst >> shift) & 255) * wd + w / 2) / w) << shift;
  return out;
}

// One dot of colour argb composed over the dot (x, y) of a render target.  A target
// without alpha counts as opaque and keeps its unused bits clear.
inline void ComposeDot(const PixelView& view, int x, int y, uint32_t argb) {
  switch (view.format) {
    case PixelFormat::X8R8G8B8:
    case PixelFormat::A8R8G8B8: {
      uint8_t* p = view.Row(y) + 4 * x;
      uint32_t dst;
      std::memcpy(&dst, p, 4);
      // Setting the top byte makes ComposeOver take its opaque path, and the same mask clears that
      // byte again before the dot is stored. For A8R8G8B8 the mask is 0 and both steps do nothing.
      const uint32_t opaque = view.format == PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
      const uint32_t out = ComposeOver(argb, dst | opaque) & ~opaque;
      std::memcpy(p, &out, 4);
      return;
    }
    default:
      view.Set(x, y, FromArgb(view.format, ComposeOver(argb, ToArgb(view.format, view.Get(x, y)))));
  }
}

HRESULT Sprite::Draw(IDirect3DTexture9* texture, const RECT* src, const D3DXVECTOR3* center,
                     const D3DXVECTOR3* position, D3DCOLOR color) {
  if (!m_begun || !texture) return D3DERR_INVALIDCALL;
  DrawTarget target;
  if (!CurrentDrawTarget(m_device, &target)) return D3DERR_INVALIDCALL;
  const PixelView tex = TexturePixels(texture);
  // The source rectangle is cut to the texture, so tex.Get is never asked for a dot outside it. A
  // rectangle left empty by this is a success that draws nothing.
  RECT r{0, 0, tex.width, tex.height};
  if (src) {
    r.left = std::max<LONG>(src->left, 0);
    r.top = std::max<LONG>(src->top, 0);
    r.right = std::min(src->right, static_cast<LONG>(tex.width));
    r.bottom = std::min(src->bottom, static_cast<LONG>(tex.height));
  }
  if (!tex.bits || r.left >= r.right || r.top >= r.bottom) return D3D_OK;
  const float px = (position ? position->x : 0.0f) - (center ? center->x : 0.0f);
  const float py = (position ? position->y : 0.0f) - (center ? center->y : 0.0f);
  // ox and oy turn texture coordinates into target coordinates. With r.left = 32 and a position of
  // 100, ox is 68 and texel column 32 lands on dot 100. The position is rounded once for the whole
  // rectangle, so texels stay one to one with dots.
  const int ox = static_cast<int>(std::lround(px)) - static_cast<int>(r.left);
  const int oy = static_cast<int>(std::lround(py)) - static_cast<int>(r.top);
  const RECT& clip = target.viewport;
  // The viewport is moved into texture coordinates and intersected with the rectangle, so the
  // loops need no test per dot. With ox = 68 and clip.left = 110, columns start at 42, which lands
  // on 110. If nothing is left, x0 >= x1 or y0 >= y1 and the loops do not run.
  const int x0 = std::max<int>(r.left, clip.left - ox), x1 = std::min<int>(r.right, clip.right - ox);
  const int y0 = std::max<int>(r.top, clip.top - oy), y1 = std::min<int>(r.bottom, clip.bottom - oy);
  const PixelView& view = target.view;
  const uint32_t opaque = view.format == PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
  for (int v = y0; v < y1; ++v)
    for (int u = x0; u < x1; ++u) {
      uint32_t t = ToArgb(tex.format, tex.Get(u, v));
      // White leaves each texel as it is, so the modulation is skipped. Otherwise all four
      // channels, alpha included, are scaled: 200 with a colour channel of 128 becomes 100.
      if (color != 0xFFFFFFFFu) {
        uint32_t m = 0;
        for (int shift = 0; shift < 32; shift += 8)
          m |= ((((t >> shift) & 255) * ((color >> shift) & 255) + 127) / 255) << shift;
        t = m;
      }
      if (m_blend) ComposeDot(view, u + ox, v + oy, t);
      else view.Set(u + ox, v + oy, FromArgb(view.format, t) & ~opaque);
    }
  return D3D_OK;
}

// Returns at least one line, and a trailing line feed adds an empty one: "A\n" gives "A" and "",
// which counts as two lines in the height. The views point into text, which must outlive them.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t nl = text.find('\n', start);  // 0x0A is never the second byte of a character
    lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Returns the height of all lines even when clipping hides every dot. With a cell height of 16,
// "AB\nC" returns 32 and its second line starts at rect->top + 16.
INT Font::DrawTextA(ID3DXSprite* sprite, const char* text, INT count, RECT* rect, DWORD format, D3DCOLOR color) {
  if (!text || !rect || (format & ~(DT_NOCLIP | DT_CALCRECT))) return 0;
  const std::string_view all(text, count < 0 ? std::strlen(text) : static_cast<size_t>(count));
  if (all.empty()) {
    if (format & DT_CALCRECT) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  const std::vector<std::string_view> lines = SplitLines(all);
  const int cell = m_glyphs->cellHeight();
  const int height = cell * static_cast<int>(lines.size());
  // Measuring comes before the sprite and target checks, so it works outside a scene and with a
  // sprite that is not begun. Only right and bottom are changed.
  if (format & DT_CALCRECT) {
    int width = 0;
    for (std::string_view line : lines) width = std::max(width, m_glyphs->TextWidth(line));
    rect->right = rect->left + width;
    rect->bottom = rect->top + height;
    return height;
  }
  // The cast relies on the sprite being one made by D3DXCreateSprite; another implementation of
  // ID3DXSprite must not be passed here.
  if (sprite && !static_cast<Sprite*>(sprite)->begun()) return 0;
  DrawTarget target;
  if (!CurrentDrawTarget(m_device, &target)) return 0;
  RECT clip = target.viewport;
  // DT_NOCLIP lifts only the clipping to rect; the viewport still bounds every dot, which keeps
  // writes inside the target.
  if (!(format & DT_NOCLIP)) {
    clip.left = std::max(clip.left, rect->left);
    clip.top = std::max(clip.top, rect->top);
    clip.right = std::min(clip.right, rect->right);
    clip.bottom = std::min(clip.bottom, rect->bottom);
  }
  const PixelView& view = target.view;
  const uint32_t rgb = color & 0x00FFFFFF, alpha = color >> 24;
  // A sprite begun without alpha blending writes the glyphs' texels as they are: the
  // colour with the coverage as its alpha.
  const bool write = sprite && !static_cast<Sprite*>(sprite)->blends();
  for (size_t n = 0; n < lines.size(); ++n) {
    m_glyphs->Draw(lines[n], rect->left, rect->top + static_cast<int>(n) * cell, Coverage::Grey,
                   [&](int x, int y, uint8_t coverage) {
                     if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
                     // Coverage scales the colour's own alpha: coverage 128 with alpha 128 gives
                     // 64, and full coverage gives the alpha itself.
                     const uint32_t a = (coverage * alpha + 127) / 255;
                     if (write) {
                       const uint32_t opaque = view.format == PixelFormat::X8R8G8B8 ? 0xFF000000u : 0u;
                       view.Set(x, y, FromArgb(view.format, (a << 24) | rgb) & ~opaque);
                       return;
                     }
                     ComposeDot(view, x, y, (a << 24) | rgb);
                   });
  }
  return height;
}

}  // namespace
}  // namespace plat::gfx

HRESULT D3DXCreateTexture(IDirect3DDevice9* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture) {
  if (!device || !texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  return device->CreateTexture(width, height, mipLevels, usage, format, pool, texture, nullptr);
}

namespace {
using namespace plat::gfx;

// The texel of a picture colour: the key colour becomes transparent black.
inline uint32_t Texel(PixelFormat format, uint32_t argb, D3DCOLOR colorKey) {
  // The comparison is made on the full 32-bit colour before conversion. Afterwards, distinct
  // colours can share one texel value (blue 0xF8 and 0xFF both become 31 in 5 bits) and would be
  // keyed out together.
  return colorKey != 0 && argb == colorKey ? 0 : FromArgb(format, argb);
}

// Rows of texels of type T from the texel values of one picture row.
template <typename T>
void PutRow(uint8_t* out, const uint32_t* texels, int w) {
  T* row = reinterpret_cast<T*>(out);
  for (int x = 0; x < w; ++x) row[x] = static_cast<T>(texels[x]);
}

// Each input byte is an index into table, whose entries are already in the texture's format, so
// the cast only drops unused upper bits when T is 16 bits wide.
template <typename T>
void LookUpRow(uint8_t* out, const uint8_t* in, const uint32_t* table, int w) {
  T* row = reinterpret_cast<T*>(out);
  for (int x = 0; x < w; ++x) row[x] = static_cast<T>(table[in[x]]);
}

// The top-left w x h dots of the picture as texels.  An 8-bit picture converts each
// colour of its table once and looks its dots up.
void WriteTexels(const PixelView& view, const DibImage& dib, int w, int h, D3DCOLOR colorKey) {
  const int bytes = BytesPerPixel(view.format);
  if (dib.bitsPerPixel == 8) {
    uint32_t table[256];
    ColourTableArgb(dib, table);
    // Conversion and colour key are applied to the 256 entries, not to the dots, so every index
    // whose colour equals the key turns transparent, even if several do.
    for (uint32_t& t : table) t = Texel(view.format, t, colorKey);
    for (int y = 0; y < h; ++y) {
      if (bytes == 2) LookUpRow<uint16_t>(view.Row(y), dib.PictureRow(y), table, w);
      else LookUpRow<uint32_t>(view.Row(y), dib.PictureRow(y), table, w);
    }
    return;
  }
  const DibRowReader rows(dib);
  std::vector<uint32_t> line(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    rows.Read(y, 0, w, line.data());
    for (int x = 0; x < w; ++x) line[static_cast<size_t>(x)] = Texel(view.format, line[static_cast<size_t>(x)], colorKey);
    if (bytes == 2) PutRow<uint16_t>(view.Row(y), line.data(), w);
    else PutRow<uint32_t>(view.Row(y), line.data(), w);
  }
}

}  // namespace

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, const char* file, UINT width, UINT height,
                                     UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter,
                                     DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                     PALETTEENTRY* palette, IDirect3DTexture9** texture) {
  using namespace plat::gfx;
  if (!device || !file || !texture || srcInfo || palette) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (width == 0 || height == 0 || width == D3DX_DEFAULT || height == D3DX_DEFAULT || mipLevels != 1 ||
      filter != D3DX_FILTER_NONE || (mipFilter != D3DX_DEFAULT && mipFilter != D3DX_FILTER_NONE))
    return D3DERR_INVALIDCALL;
  DibImage dib;
  // The picture is read before the texture is made, so a bad file returns with no texture to
  // release.
  if (!LoadBmpFile(file, dib)) return D3DXERR_INVALIDDATA;
  IDirect3DTexture9* made = nullptr;
  if (HRESULT hr = device->CreateTexture(width, height, 1, usage, format, pool, &made, nullptr)) return hr;
  // New texels are transparent black; a picture that covers the whole texture writes every
  // texel, so they are not cleared first.
  D3DSURFACE_DESC desc{};
  made->GetLevelDesc(0, &desc);
  // Both dimensions must reach the texture's size: a 640 x 480 picture does not cover a 512 x 512
  // texture, whose last 32 rows must stay transparent.
  const bool covers = dib.width >= static_cast<int>(desc.Width) && dib.height >= static_cast<int>(desc.Height);
  const PixelView view = covers ? TexturePixelsToOverwrite(made) : TexturePixels(made);
  const int w = std::min(view.width, dib.width), h = std::min(view.height, dib.height);
  if (w > 0 && h > 0) WriteTexels(view, dib, w, h, colorKey);
  *texture = made;
  return D3D_OK;
}

HRESULT D3DXCreateFontIndirectA(IDirect3DDevice9* device, const D3DXFONT_DESCA* desc, ID3DXFont** font) {
  using namespace plat::gfx;
  // An injected failure comes before the argument checks, so it is returned whatever the arguments
  // are, and *font is left untouched.
  if (HRESULT hr = TakeInjectedFailure("D3DXCreateFontIndirect")) return hr;
  if (!device || !desc || !font) return D3DERR_INVALIDCALL;
  *font = nullptr;
  // strnlen bounds the name by the array, because a name that fills all 32 bytes has no
  // terminating NUL.
  const std::string face = plat::SjisToUtf8(std::string_view(desc->FaceName, strnlen(desc->FaceName, sizeof(desc->FaceName))));
  std::shared_ptr<GlyphFont> glyphs = GlyphFont::Open(face, desc->Height, static_cast<int>(desc->Width));
  if (!glyphs) return D3DERR_NOTAVAILABLE;
  *font = new Font(device, std::move(glyphs));
  return D3D_OK;
}

HRESULT D3DXCreateSprite(IDirect3DDevice9* device, ID3DXSprite** sprite) {
  using namespace plat::gfx;
  if (HRESULT hr = TakeInjectedFailure("D3DXCreateSprite")) return hr;
  if (!device || !sprite) return D3DERR_INVALIDCALL;
  *sprite = new Sprite(device);
  return D3D_OK;
}
