// D3DX stand-in: textures at the exact size, textures from BMP files with a colour key and
// transparent padding, fonts (ink in the cells, measuring, device states untouched,
// refusals, drawing after a reset) and sprites.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx_d3d_support.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/d3d/d3dx9.h"
#include "platform/gfx/gdi/glyph.h"
#include "platform/text/sjis.h"
#include "support/test_support.h"

namespace {

using namespace d3d_test;

constexpr uint32_t K = 0xFF00FF;  // the key colour of the pictures
// Five dots by three, smaller than most textures made from it, so keyed dots and padding can be
// told apart. 0xFF01FF is one step of green away from the key, so an exact compare must keep it.
// 0x000000 must come out as opaque black, 0xFF000000, and not as the transparent black of the
// padding.
const std::vector<std::vector<uint32_t>> kPicture = {
    {0x102030, K, 0x405060, 0xFF01FF, 0x000000},
    {K, K, 0xFFFFFF, 0x123456, K},
    {0x0000FF, 0x00FF00, 0xFF0000, K, 0x808080},
};

// SetUp puts the picture on disk under a lower-case directory with a UTF-8 name, while `file` asks
// for it in the spelling of a Windows program. A load through `file` therefore also depends on the
// name being translated, not just on the picture being decoded.
class D3DXTexture : public D3DTest {
 protected:
  testing_support::ScopedTempDir dir;
  void SetUp() override {
    D3DTest::SetUp();
    mkdir((dir.path() + "/bmp").c_str(), 0755);
    testing_support::WriteFileBytes(dir.path() + "/bmp/絵.bmp", Bmp24(kPicture));
  }
  const std::string file = plat::Utf8ToSjis("BMP\\絵.bmp");  // any case, backslash, code page 932
};

// The 5 x 3 picture goes into an 8 x 4 texture unstretched: the size asked for wins over the
// picture's, and with D3DX_FILTER_NONE the dots keep their places. The key is passed with alpha
// 0xFF, as a 24-bit dot counts as opaque when compared.
TEST_F(D3DXTexture, ThePictureSitsTopLeftWithKeyedAndPaddingTexelsTransparentBlack) {
  Device d;
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileEx(d.dev, file.c_str(), 8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFF000000 | K, nullptr, nullptr, &t),
            D3D_OK);
  d.textures.push_back(t);
  D3DSURFACE_DESC desc{};
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 8u);
  EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
  const PixelView v = plat::gfx::TexturePixels(t);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      // Zero stands for both keyed dots and padding. Traced by hand: (1, 0) is the key and gives
      // 0, (3, 0) gives 0xFFFF01FF, (4, 0) is black and gives 0xFF000000, and (5, 0) lies beyond
      // the picture and gives 0.
      uint32_t expected = 0;
      if (y < 3 && x < 5 && kPicture[y][x] != K) expected = 0xFF000000 | kPicture[y][x];
      EXPECT_EQ(v.Get(x, y), expected) << x << "," << y;
    }
}

// Texture memory is handed on from released textures: a picture that covers its texture
// overwrites every texel, and one that does not leaves the rest transparent black, whatever
// the memory held before.
TEST_F(D3DXTexture, TexturesMadeOverUsedMemoryHoldOnlyThePictureAndTransparentBlack) {
  Device d;
  const int tw = 256, th = 128;  // large enough for released storage to be kept
  // The low byte is fixed at 0x21, so no dot of the picture can be mistaken for transparent black
  // or for the 0x5A bytes left behind in the used memory.
  auto colour = [](int x, int y) {
    return static_cast<uint32_t>(((x * 5) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | 0x21);
  };
  auto rows = [&](int w, int h) {
    std::vector<std::vector<uint32_t>> r(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w)));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) r[y][x] = colour(x, y);
    return r;
  };
  testing_support::WriteFileBytes(dir.path() + "/bmp/small.bmp", Bmp24(rows(200, 100)));
  testing_support::WriteFileBytes(dir.path() + "/bmp/whole.bmp", Bmp24(rows(tw, th)));
  // The small picture leaves 56 columns on the right and 28 rows at the bottom that must be
  // cleared; the whole one leaves nothing, so a loader may skip the clearing there. Both cases
  // need their own dirtied texture, hence the work inside the loop.
  for (const char* name : {"bmp\\small.bmp", "bmp\\whole.bmp"}) {
    SCOPED_TRACE(name);
    IDirect3DTexture9* used = nullptr;
    ASSERT_EQ(d.dev->CreateTexture(tw, th, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &used, nullptr), D3D_OK);
    const PixelView u = plat::gfx::TexturePixels(used);
    // Filled row by row through Row, since rows need not follow each other without a gap.
    for (int y = 0; y < th; ++y) std::memset(u.Row(y), 0x5A, static_cast<size_t>(4 * tw));
    // The release has to come before the load, with the same size, format and pool, or the dirtied
    // storage could not be handed on to the new texture. The view `u` must not be used after this.
    used->Release();
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(D3DXCreateTextureFromFileEx(d.dev, name, tw, th, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                          D3DX_DEFAULT, 0, nullptr, nullptr, &t),
              D3D_OK);
    d.textures.push_back(t);
    const bool whole = std::string(name).find("whole") != std::string::npos;
    const PixelView v = plat::gfx::TexturePixels(t);
    // Wrong texels are counted and checked once, so a broken clear gives one failure per picture
    // and not up to 32768 of them.
    int wrong = 0;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const bool inside = whole || (x < 200 && y < 100);
        const uint32_t expected = inside ? 0xFF000000u | colour(x, y) : 0u;
        if (v.Get(x, y) != expected) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// The texture has five bits per colour, so distinct 24-bit colours can fall together. If the key
// were compared after the conversion, 0xFF01FF would become transparent along with the real key.
TEST_F(D3DXTexture, SixteenBitTexturesCompareTheKeyBeforeConverting) {
  Device d;
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileEx(d.dev, file.c_str(), 6, 3, 1, D3DUSAGE_DYNAMIC, D3DFMT_A1R5G5B5,
                                        D3DPOOL_SYSTEMMEM, D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFF000000 | K, nullptr,
                                        nullptr, &t),
            D3D_OK);
  d.textures.push_back(t);
  const PixelView v = plat::gfx::TexturePixels(t);
  EXPECT_EQ(v.Get(1, 0), 0u) << "the key";
  // 255 >> 3 is 31 and 1 >> 3 is 0, so the colour bits are 0x7C1F, the same as the key's; the
  // opaque bit 0x8000 makes 0xFC1F.
  EXPECT_EQ(v.Get(3, 0), 0xFC1Fu) << "(255, 1, 255) truncates to the key's bits but stays opaque";
  // The shifts give 2, 4 and 6, so the texel is 0x8000 + 0x800 + 0x80 + 6 = 0x8886.
  EXPECT_EQ(v.Get(0, 0), 0x8000u | (0x10 >> 3) << 10 | (0x20 >> 3) << 5 | (0x30 >> 3));
  EXPECT_EQ(v.Get(2, 1), 0xFFFFu);
  EXPECT_EQ(v.Get(5, 1), 0u) << "padding";
}

// The fifth column and the third row do not fit and are dropped, with no shrinking: (3, 1) still
// holds the picture's own dot. A colour key of 0 turns keying off, so the magenta dots stay and
// are opaque.
TEST_F(D3DXTexture, APictureLargerThanTheTextureIsCutAndNoKeyKeepsEveryColour) {
  Device d;
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileEx(d.dev, file.c_str(), 4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &t),
            D3D_OK);
  d.textures.push_back(t);
  const PixelView v = plat::gfx::TexturePixels(t);
  EXPECT_EQ(v.Get(1, 0), 0xFF000000 | K);
  EXPECT_EQ(v.Get(3, 1), 0xFF123456u);
}

// The key must be compared with the colour an index stands for, not with the index. Index 1 is the
// key colour, index 2 is 0x112233 and index 0 is the black of the zeroed table.
TEST_F(D3DXTexture, EightBitPicturesGoThroughTheirColourTable) {
  plat::gfx::PixelBuffer pixels(3, 2, PixelFormat::Index8);
  PALETTEENTRY palette[256] = {};
  palette[1] = PALETTEENTRY{0xFF, 0x00, 0xFF, 0};
  palette[2] = PALETTEENTRY{0x11, 0x22, 0x33, 0};
  const uint8_t indices[2][3] = {{1, 2, 2}, {2, 1, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pixels.view().Set(x, y, indices[y][x]);
  testing_support::WriteFileBytes(dir.path() + "/bmp/pal.bmp", plat::gfx::EncodeBmp(pixels.view(), palette));
  Device d;
  IDirect3DTexture9* t = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileEx(d.dev, "bmp\\pal.bmp", 4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                        D3DX_FILTER_NONE, D3DX_DEFAULT, 0xFFFF00FF, nullptr, nullptr, &t),
            D3D_OK);
  d.textures.push_back(t);
  const PixelView v = plat::gfx::TexturePixels(t);
  EXPECT_EQ(v.Get(0, 0), 0u);
  EXPECT_EQ(v.Get(1, 0), 0xFF112233u);
  // Index 0 is a real dot here and becomes opaque black, while (3, 1) beside it is padding, as the
  // texture is one column wider than the picture.
  EXPECT_EQ(v.Get(2, 1), 0xFF000000u);
  EXPECT_EQ(v.Get(3, 1), 0u);
}

TEST_F(D3DXTexture, RefusedAsksAndTheExactSizeOfAnEmptyTexture) {
  Device d;
  IDirect3DTexture9* t = nullptr;
  // Releases whatever a load made and clears `t`, so that the calls below do not depend on each
  // other and a texture made by mistake is not kept.
  auto load = [&](const char* name, UINT w, UINT h, DWORD filter) {
    const HRESULT hr = D3DXCreateTextureFromFileEx(d.dev, name, w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, filter,
                                                   D3DX_DEFAULT, 0, nullptr, nullptr, &t);
    if (t) t->Release();
    t = nullptr;
    return hr;
  };
  EXPECT_EQ(load("bmp\\missing.bmp", 8, 8, D3DX_FILTER_NONE), D3DXERR_INVALIDDATA);
  EXPECT_EQ(load(file.c_str(), D3DX_DEFAULT, 8, D3DX_FILTER_NONE), D3DERR_INVALIDCALL);
  EXPECT_EQ(load(file.c_str(), 8, 8, 2 /* point */), D3DERR_INVALIDCALL);
  // The file exists and the arguments are good, so the error can only come from the forced
  // failure. This shows that the loader makes its texture through CreateTexture and passes the
  // error on unchanged.
  plat::gfx::FailNext("CreateTexture", D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(load(file.c_str(), 8, 8, D3DX_FILTER_NONE), D3DERR_OUTOFVIDEOMEMORY);

  // No rounding of its own, even where the caps would want it.
  ASSERT_EQ(D3DXCreateTexture(d.dev, 100, 60, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t), D3D_OK);
  D3DSURFACE_DESC desc{};
  t->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 100u);
  EXPECT_EQ(desc.Height, 60u);
  EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
  t->Release();
  plat::gfx::DeviceCapsSettings caps;
  caps.pow2 = true;
  plat::gfx::SetD3DCapsSettings(caps);
  // With power-of-two caps the real D3DX would round 100 x 60 up to 128 x 64. Here the size
  // reaches the device as asked, and the refusal comes back to the caller.
  EXPECT_EQ(D3DXCreateTexture(d.dev, 100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3DERR_INVALIDCALL);
}

// Fonts.
class D3DXFont : public D3DTest {
 protected:
  static D3DXFONT_DESC Desc(int height) {
    D3DXFONT_DESC desc{};
    desc.Height = height;
    desc.Weight = FW_NORMAL;
    desc.CharSet = static_cast<BYTE>(SHIFTJIS_CHARSET);
    const std::string face = plat::Utf8ToSjis("ＭＳ ゴシック");
    // The description starts zeroed and one byte less than the field is copied at most, so the
    // name ends in a zero whatever its length.
    std::memcpy(desc.FaceName, face.data(), std::min(face.size(), sizeof(desc.FaceName) - 1));
    return desc;
  }
  // The 16-dot font of Desc and a sprite on d's device; the test releases both.
  static void OpenFontAndSprite(Device& d, ID3DXFont** font, ID3DXSprite** sprite) {
    const D3DXFONT_DESC desc = Desc(16);
    // A failed ASSERT leaves just this helper, not the test that called it. Callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE, or they would go on with null pointers.
    ASSERT_EQ(D3DXCreateFontIndirect(d.dev, &desc, font), D3D_OK);
    ASSERT_EQ(D3DXCreateSprite(d.dev, sprite), D3D_OK);
  }
  // "AB" in red at (10, 8) written through the sprite into `target`, in a scene of its own.
  static void DrawRedAB(Device& d, ID3DXFont* font, ID3DXSprite* sprite, IDirect3DSurface9* target,
                        DWORD spriteFlags) {
    ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
    // The target is set before Begin and put back after End, because D3DX may hold sprites back
    // until End and would then draw them into whichever target is set at that time.
    ASSERT_EQ(d.dev->SetRenderTarget(0, target), D3D_OK);
    ASSERT_EQ(sprite->Begin(spriteFlags), D3D_OK);
    // Only the left top corner counts. The rectangle is inside out, with right and bottom at 0, so
    // DT_NOCLIP is needed for anything to show. DrawText returns the height of the text, 16 for
    // one line of this font.
    RECT at{10, 8, 0, 0};
    EXPECT_EQ(font->DrawText(sprite, "AB", -1, &at, DT_NOCLIP, 0xFFFF0000), 16);
    ASSERT_EQ(sprite->End(), D3D_OK);
    ASSERT_EQ(d.dev->SetRenderTarget(0, d.back), D3D_OK);
    ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  }
  // The bounding box of dots whose value differs from `background`.
  static RECT Ink(const PixelView& v, uint32_t background) {
    // Starts inside out, so the first differing dot sets all four sides. Right and bottom are one
    // past the last dot. With no differing dot right stays -1, below left, so tests must check
    // left < right to notice that nothing was drawn.
    RECT r{v.width, v.height, -1, -1};
    for (int y = 0; y < v.height; ++y)
      for (int x = 0; x < v.width; ++x)
        if (v.Get(x, y) != background) {
          r.left = std::min<LONG>(r.left, x);
          r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1);
          r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
};

TEST_F(D3DXFont, TextIsBlendedIntoTheTargetInsideItsCellsAndLeavesTheStatesAlone) {
  Device d;
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFontAndSprite(d, &font, &sprite));
  // A target of transparent black, so any dot that is not 0 was written by the text.
  IDirect3DSurface9* atlas = d.Level(d.Texture(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                               [](int, int) { return 0u; }));
  // States unlike the layer's, which the text must neither use nor change.
  d.dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
  d.dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x12345678);
  d.Ops(D3DTOP_SUBTRACT, D3DTOP_ADD);
  ASSERT_NO_FATAL_FAILURE(DrawRedAB(d, font, sprite, atlas, D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));

  // The same face and size opened directly gives the width the letters should take up, independent
  // of the font under test.
  auto glyphs = plat::gfx::GlyphFont::Open("ＭＳ ゴシック", 16);
  ASSERT_TRUE(glyphs);
  const PixelView v = plat::gfx::SurfacePixels(atlas);
  const RECT ink = Ink(v, 0);
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 8);
  EXPECT_LE(ink.right, 10 + glyphs->TextWidth("AB"));
  EXPECT_LE(ink.bottom, 8 + 16);
  EXPECT_GT(ink.right - ink.left, 8) << "both letters inked";
  int grey = 0;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      // A dot of half coverage should be 0x80FF0000. Blending the colour with the black ground
      // would give a darker red such as 0x80800000, and multiplying the coverage in twice would
      // give an alpha near 0x40.
      const uint32_t p = v.Get(x, y);
      if (p == 0) continue;
      // Coverage a over transparent black: the red itself with alpha a, taken once.
      EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u) << std::hex << p;
      EXPECT_GT(p >> 24, 0u);
      grey += (p >> 24) < 255;
    }
  EXPECT_GT(grey, 0) << "edges keep their coverage";
  EXPECT_EQ(plat::gfx::RenderStateOf(d.dev, D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
  EXPECT_EQ(plat::gfx::RenderStateOf(d.dev, D3DRS_TEXTUREFACTOR), 0x12345678u);
  EXPECT_EQ(plat::gfx::RenderStateOf(d.dev, D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(plat::gfx::TextureStageStateOf(d.dev, 0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SUBTRACT));
  EXPECT_EQ(plat::gfx::TextureStageStateOf(d.dev, 0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_ADD));
  sprite->Release();
  font->Release();
}

// Without D3DXSPRITE_ALPHABLEND the dots replace the ground. The blue and the alpha 0x40 of the
// ground must be gone wherever a letter has ink, and dots without coverage must not be written, or
// their zero alpha would fail the check below.
TEST_F(D3DXFont, ASpriteWithoutBlendingWritesTheColourWithTheCoverageAsAlpha) {
  Device d;
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFontAndSprite(d, &font, &sprite));
  // A ground the written dots replace, with an alpha of its own.
  IDirect3DSurface9* atlas = d.Level(d.Texture(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                               [](int, int) { return 0x400000FFu; }));
  ASSERT_NO_FATAL_FAILURE(DrawRedAB(d, font, sprite, atlas, D3DXSPRITE_SORT_TEXTURE));
  const PixelView v = plat::gfx::SurfacePixels(atlas);
  int inked = 0, grey = 0;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) {
      const uint32_t p = v.Get(x, y);
      if (p == 0x400000FFu) continue;
      ++inked;
      EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u) << "the colour itself";
      EXPECT_GT(p >> 24, 0u);
      grey += (p >> 24) < 255;
    }
  // Guards the loop above, which would pass without checking anything if no dot had been written.
  EXPECT_GT(inked, 20);
  EXPECT_GT(grey, 0) << "edges keep their coverage";
  sprite->Release();
  font->Release();
}

TEST_F(D3DXFont, TextAndSpritesComposeOverTheirGround) {
  // Red "AB" written (the coverage as alpha) is the reference; drawn with blending onto
  // a ground, and copied there from the written cells through the sprite, every dot is
  // that reference composed over the ground: an opaque ground stays opaque, a
  // transparent one takes the coverage once and the colour as it is.
  Device d;
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFontAndSprite(d, &font, &sprite));
  IDirect3DTexture9* cells = d.Texture(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                       [](int, int) { return 0u; });
  // Written without blending, these cells hold the pure colour with its coverage as alpha. They
  // serve twice: as the reference for the expected dots and as the source picture when the text is
  // copied through the sprite.
  ASSERT_NO_FATAL_FAILURE(DrawRedAB(d, font, sprite, d.Level(cells), D3DXSPRITE_SORT_TEXTURE));
  const PixelView ref = plat::gfx::SurfacePixels(d.Level(cells));
  const struct {
    const char* name;
    uint32_t ground;
  } grounds[] = {{"transparent", 0x00000000u}, {"opaque_blue", 0xFF0000FFu}, {"half_blue", 0x800000FFu}};
  for (const auto& g : grounds)
    for (bool throughSprite : {false, true}) {
      SCOPED_TRACE(testing::Message() << g.name << (throughSprite ? " sprite" : " font"));
      const uint32_t ground = g.ground;
      // A new target for every case, so nothing drawn in an earlier one can show through.
      IDirect3DSurface9* target = d.Level(d.Texture(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET,
                                                    [ground](int, int) { return ground; }));
      if (throughSprite) {
        ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
        ASSERT_EQ(d.dev->SetRenderTarget(0, target), D3D_OK);
        ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
        const RECT all{0, 0, 32, 32};  // two cells, the second one at x 32
        const D3DXVECTOR3 at{0, 0, 0};
        EXPECT_EQ(sprite->Draw(cells, &all, nullptr, &at, 0xFFFFFFFF), D3D_OK);
        // The two draws put both halves back where they were, so target and reference can be
        // compared at the same coordinates.
        const RECT second{32, 0, 64, 32};
        const D3DXVECTOR3 right{32, 0, 0};
        EXPECT_EQ(sprite->Draw(cells, &second, nullptr, &right, 0xFFFFFFFF), D3D_OK);
        ASSERT_EQ(sprite->End(), D3D_OK);
        ASSERT_EQ(d.dev->SetRenderTarget(0, d.back), D3D_OK);
        ASSERT_EQ(d.dev->EndScene(), D3D_OK);
      } else {
        ASSERT_NO_FATAL_FAILURE(DrawRedAB(d, font, sprite, target, D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));
      }
      const PixelView v = plat::gfx::SurfacePixels(target);
      int edges = 0, wrong = 0;
      for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
          const uint32_t r = ref.Get(x, y), p = v.Get(x, y);
          const uint32_t a = r >> 24, ga = ground >> 24;
          // Dots without coverage must leave the ground exactly as it was. Leaving here also keeps
          // the division below sound: over the transparent ground, w would be 0 for such a dot.
          if (a == 0) {
            wrong += p != ground;
            continue;
          }
          edges += a < 255;
          // Alpha a + ga (1 - a); red and blue weighted by what each side shows.
          const uint32_t ws = a * 255, wd = ga * (255 - a), w = ws + wd;
          // Rounded to nearest. With a = 128 over the half blue ground (ga = 128), ws = 32640, wd
          // = 16256 and w = 48896. That gives alpha 192, red 170 and blue 85, so the dot is
          // 0xC0AA0055.
          const uint32_t want = ((w + 127) / 255) << 24 | ((255 * ws + w / 2) / w) << 16 | ((255 * wd + w / 2) / w);
          wrong += p != want;
          // On an opaque ground w is 255 * 255 for any coverage, so alpha stays 255. On a
          // transparent one wd is 0, which leaves the reference dot itself.
          if (ga == 255) EXPECT_EQ(p >> 24, 255u);
          if (ga == 0) EXPECT_EQ(p, r);
        }
      // Counted from the reference, not the target: without partly covered dots the blending
      // formula would hardly be tested.
      EXPECT_GT(edges, 10);
      EXPECT_EQ(wrong, 0);
    }
  sprite->Release();
  font->Release();
}

TEST_F(D3DXFont, MeasuringClippingAndRefusals) {
  Device d;
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFontAndSprite(d, &font, &sprite));
  auto glyphs = plat::gfx::GlyphFont::Open("ＭＳ ゴシック", 16);
  const std::string two = plat::Utf8ToSjis("AB\nＣＤＥ");
  RECT r{5, 7, 5, 7};
  // Measuring draws nothing, so it needs neither a scene nor a sprite. Two lines of 16 give 32,
  // and the rectangle keeps its left top corner and grows to the widest line, here the second with
  // its full-width letters.
  EXPECT_EQ(font->DrawText(nullptr, two.c_str(), -1, &r, DT_CALCRECT, 0xFFFFFFFF), 32) << "outside a scene too";
  EXPECT_EQ(r.right, 5 + glyphs->TextWidth(plat::Utf8ToSjis("ＣＤＥ")));
  EXPECT_EQ(r.bottom, 7 + 32);
  RECT one{0, 0, 0, 0};
  // The count of 2 stops before the C, so the width is that of "AB".
  EXPECT_EQ(font->DrawText(nullptr, "ABC", 2, &one, DT_CALCRECT, 0xFFFFFFFF), 16);
  EXPECT_EQ(one.right, glyphs->TextWidth("AB"));

  RECT at{100, 100, 0, 0};
  // DrawText has no error code of its own: 0 is the refusal, where success gives the height of the
  // text.
  EXPECT_EQ(font->DrawText(nullptr, "A", -1, &at, DT_NOCLIP, 0xFFFFFFFF), 0) << "outside a scene";
  EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL) << "outside a scene";
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  EXPECT_EQ(font->DrawText(sprite, "A", -1, &at, DT_NOCLIP, 0xFFFFFFFF), 0) << "the sprite is not begun";
  // A refused Begin must not count as begun, or the proper Begin on the next line would fail too.
  EXPECT_EQ(sprite->Begin(1 /* DONOTSAVESTATE */), D3DERR_INVALIDCALL);
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  // This refusal, in turn, must leave the sprite begun, as the drawing and the End below still
  // rely on it.
  EXPECT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3DERR_INVALIDCALL);
  EXPECT_EQ(font->DrawText(sprite, "A", -1, &at, 1 /* DT_CENTER */, 0xFFFFFFFF), 0);
  // Without DT_NOCLIP the rectangle clips: only its upper half is inked.
  RECT clipped{200, 200, 260, 208};
  // The returned height is that of the full line, 16, although the rectangle lets only 8 rows
  // through.
  EXPECT_EQ(font->DrawText(sprite, "H", -1, &clipped, 0, 0xFFFFFFFF), 16);
  ASSERT_EQ(sprite->End(), D3D_OK);
  EXPECT_EQ(sprite->End(), D3DERR_INVALIDCALL);
  ASSERT_EQ(d.dev->EndScene(), D3D_OK);
  const PixelView v = plat::gfx::SurfacePixels(d.back);
  // The box covers the whole back buffer, so it also proves that the refused calls drew nothing:
  // an "A" at (100, 100) would pull the top above 200.
  const RECT ink = Ink(v, 0);
  EXPECT_GE(ink.top, 200);
  EXPECT_LE(ink.bottom, 208);
  // Needed beside the two checks above, which an empty box would pass.
  EXPECT_LT(ink.left, ink.right);

  plat::gfx::FailNext("D3DXCreateFontIndirect", E_OUTOFMEMORY);
  // The same description opened a font at the start of the test, so the refusal comes from the
  // forced failure and not from the arguments.
  const D3DXFONT_DESC desc = Desc(16);
  ID3DXFont* none = nullptr;
  EXPECT_EQ(D3DXCreateFontIndirect(d.dev, &desc, &none), E_OUTOFMEMORY);
  plat::gfx::FailNext("D3DXCreateSprite", E_OUTOFMEMORY);
  ID3DXSprite* noSprite = nullptr;
  EXPECT_EQ(D3DXCreateSprite(d.dev, &noSprite), E_OUTOFMEMORY);
  // A count of 0 shows that none of the refused or finished calls kept a reference to the sprite
  // or the font.
  EXPECT_EQ(sprite->Release(), 0u);
  EXPECT_EQ(font->Release(), 0u);
}

TEST_F(D3DXFont, FontsAndSpritesKeepDrawingAfterAResetWithOnlyOnLostDevice) {
  Device d;
  ID3DXFont* font = nullptr;
  ID3DXSprite* sprite = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFontAndSprite(d, &font, &sprite));
  // AddRef returns the count with its own reference included, so the device was held 5 times
  // before, two of them by the font and the sprite. The Release that follows restores the count.
  EXPECT_EQ(d.dev->AddRef(), 6u) << "the font and the sprite hold the device";
  d.dev->Release();
  plat::gfx::LoseDevices(0);
  // Both must let go before Reset, which Direct3D 9 refuses while resources in the default pool
  // are still held.
  EXPECT_EQ(font->OnLostDevice(), D3D_OK);
  EXPECT_EQ(sprite->OnLostDevice(), D3D_OK);
  ASSERT_EQ(d.dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // No OnResetDevice follows: the next Begin and DrawText must bring back by themselves whatever
  // OnLostDevice gave up.
  ASSERT_EQ(d.dev->Reset(&d.pp), D3D_OK);
  ASSERT_EQ(d.dev->BeginScene(), D3D_OK);
  ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE), D3D_OK);
  RECT at{20, 30, 0, 0};
  EXPECT_EQ(font->DrawText(sprite, "W", -1, &at, DT_NOCLIP, 0xFFFFFFFF), 16);
  sprite->End();
  d.dev->EndScene();
  const RECT ink = Ink(plat::gfx::SurfacePixels(d.back), 0);
  EXPECT_GE(ink.left, 20);
  EXPECT_GE(ink.top, 30);
  EXPECT_LT(ink.left, ink.right);
  EXPECT_EQ(sprite->Release(), 0u);
  EXPECT_EQ(font->Release(), 0u);
}

}  // namespace
