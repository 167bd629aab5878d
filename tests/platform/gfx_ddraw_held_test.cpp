// DirectDraw stand-in: copies and stretches from pictures used again and again (which
// copy the runs of their dots that are not the key) and copies held back until the
// destination is used (the ones wholly covered by later opaque copies never made) give,
// after any mix of blits, fills, locks, key changes and releases, the pixels of the plain
// dot-by-dot copy.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "gfx_d3d_support.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/pixel.h"
#include "platform/gfx/present/present.h"

namespace {

// What a surface should show, kept dot by dot.
struct Model {
  int w = 0, h = 0;
  std::vector<uint32_t> dots;
  uint32_t& at(int x, int y) { return dots[static_cast<size_t>(y) * w + x]; }
};

class GfxDDrawHeld : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::gfx::SetPitchPadding(16);
  }
  void TearDown() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
};

IDirectDrawSurface7* Make(IDirectDraw7* dd, int w, int h) { return d3d_test::OffscreenSurface(dd, w, h); }

void Paint(IDirectDrawSurface7* s, const Model& m, int bytes) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      std::memcpy(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes,
                  &m.dots[static_cast<size_t>(y) * m.w + x], static_cast<size_t>(bytes));
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
}

// Compares through a lock, which is a use of the surface like any other.
void Expect(IDirectDrawSurface7* s, const Model& m, int bytes, int step) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  int wrong = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes, static_cast<size_t>(bytes));
      if (v != m.dots[static_cast<size_t>(y) * m.w + x] && wrong++ == 0) firstX = x, firstY = y;
    }
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  EXPECT_EQ(wrong, 0) << "step " << step << ", first wrong dot at " << firstX << "," << firstY;
}

// A picture whose rows are wholly keyed, wholly opaque, long runs or dots at random.
Model Picture(std::mt19937& rng, int w, int h, uint32_t key, uint32_t used, bool opaque) {
  Model m{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
  auto colour = [&] {
    uint32_t v;
    do v = rng() & used;
    while (v == key);
    return v;
  };
  for (int y = 0; y < h; ++y) {
    const unsigned kind = opaque ? 1 : rng() % 4;
    int runLeft = 0;
    bool keyed = false;
    for (int x = 0; x < w; ++x) {
      if (kind == 2 && runLeft-- <= 0) {
        runLeft = static_cast<int>(rng() % 20);
        keyed = !keyed;
      }
      const bool k = kind == 0 || (kind == 2 && keyed) || (kind == 3 && rng() % 2);
      m.at(x, y) = k ? key : colour();
    }
  }
  return m;
}

void CopyModel(Model& dst, int dx, int dy, Model& src, int sx, int sy, int w, int h, bool keyed, uint32_t key,
               uint32_t used) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t v = src.at(sx + x, sy + y);
      if (!keyed || (v & used) != key) dst.at(dx + x, dy + y) = v;
    }
}

// Random mixes of the operations a stage frame makes, at every depth, the destination
// compared now and then (the compare is itself a use that writes what is held back).
TEST_F(GfxDDrawHeld, CopiesFromKeptSpansAndHeldBackCopiesShowWhatTheDotByDotCopyShows) {
  struct Depth {
    int bpp;
    plat::gfx::PixelFormat format;
    uint32_t key, otherKey;
  };
  for (const Depth d : {Depth{8, plat::gfx::PixelFormat::Index8, 0, 9},
                        Depth{16, plat::gfx::PixelFormat::R5G6B5, 0xF81F, 0x07E0},
                        Depth{32, plat::gfx::PixelFormat::X8R8G8B8, 0x00FF00FF, 0x00000000}}) {
    SCOPED_TRACE(d.bpp);
    std::mt19937 rng(static_cast<uint32_t>(d.bpp));
    const uint32_t used = plat::gfx::UsedBits(d.format);
    const int bytes = d.bpp / 8;
    IDirectDraw7* dd = d3d_test::OpenDirectDraw(d.bpp);

    // Two destinations (the second also reads the first) and four pictures, the first
    // two 32 x 24 tiles that cover a destination four at a time.
    constexpr int kW = 64, kH = 48, kPictures = 4;
    const int sizes[kPictures][2] = {{32, 24}, {32, 24}, {40, 30}, {17, 48}};
    IDirectDrawSurface7* dst[2] = {Make(dd, kW, kH), Make(dd, kW, kH)};
    Model dstModel[2];
    for (int i = 0; i < 2; ++i) {
      dstModel[i] = Picture(rng, kW, kH, d.key, used, true);
      Paint(dst[i], dstModel[i], bytes);
    }
    IDirectDrawSurface7* pic[kPictures];
    Model picModel[kPictures];
    uint32_t picKey[kPictures];
    auto remake = [&](int i, bool opaque) {
      picModel[i] = Picture(rng, sizes[i][0], sizes[i][1], d.key, used, opaque);
      Paint(pic[i], picModel[i], bytes);
    };
    auto setKey = [&](int i, uint32_t key) {
      DDCOLORKEY k{};
      k.dwColorSpaceLowValue = k.dwColorSpaceHighValue = key;
      ASSERT_EQ(pic[i]->SetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
      picKey[i] = key;
    };
    for (int i = 0; i < kPictures; ++i) {
      pic[i] = Make(dd, sizes[i][0], sizes[i][1]);
      remake(i, i == 0);
      setKey(i, d.key);
    }

    for (int step = 0; step < 600; ++step) {
      const unsigned what = rng() % 100;
      const int t = static_cast<int>(rng() % 2);
      if (what < 30) {
        // A picture's rectangle, keyed or not, by BltFast or a same-size Blt.
        const int i = static_cast<int>(rng() % kPictures);
        const int pw = sizes[i][0], ph = sizes[i][1];
        const int sx = static_cast<int>(rng() % pw), sy = static_cast<int>(rng() % ph);
        const int w = 1 + static_cast<int>(rng() % (pw - sx)), h = 1 + static_cast<int>(rng() % (ph - sy));
        const int dx = static_cast<int>(rng() % (kW - w + 1)), dy = static_cast<int>(rng() % (kH - h + 1));
        const bool keyed = rng() % 4 != 0;
        RECT s{sx, sy, sx + w, sy + h};
        if (rng() % 2) {
          ASSERT_EQ(dst[t]->BltFast(static_cast<DWORD>(dx), static_cast<DWORD>(dy), pic[i], &s,
                                    DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY)),
                    DD_OK);
        } else {
          RECT to{dx, dy, dx + w, dy + h};
          ASSERT_EQ(dst[t]->Blt(&to, pic[i], &s, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr), DD_OK);
        }
        CopyModel(dstModel[t], dx, dy, picModel[i], sx, sy, w, h, keyed, picKey[i], used);
      } else if (what < 40) {
        // A picture's rectangle stretched (or shrunk) onto another, keyed at times.
        const int i = static_cast<int>(rng() % kPictures);
        const int pw = sizes[i][0], ph = sizes[i][1];
        const int sx = static_cast<int>(rng() % pw), sy = static_cast<int>(rng() % ph);
        const int sw = 1 + static_cast<int>(rng() % (pw - sx)), sh = 1 + static_cast<int>(rng() % (ph - sy));
        const int w = 1 + static_cast<int>(rng() % kW), h = 1 + static_cast<int>(rng() % kH);
        const int dx = static_cast<int>(rng() % (kW - w + 1)), dy = static_cast<int>(rng() % (kH - h + 1));
        const bool keyed = rng() % 4 != 0;
        RECT s{sx, sy, sx + sw, sy + sh}, to{dx, dy, dx + w, dy + h};
        ASSERT_EQ(dst[t]->Blt(&to, pic[i], &s, DDBLT_WAIT | (keyed ? DDBLT_KEYSRC : 0), nullptr), DD_OK);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const uint32_t v = picModel[i].at(sx + (2 * x + 1) * sw / (2 * w), sy + (2 * y + 1) * sh / (2 * h));
            if (!keyed || (v & used) != picKey[i]) dstModel[t].at(dx + x, dy + y) = v;
          }
      } else if (what < 55) {
        // A layer: a tiled picture over the whole destination, keyed, shifted by a dot at
        // times so that the tiles leave a gap.
        const int i = static_cast<int>(rng() % 2);
        const int shift = rng() % 4 == 0 ? 1 : 0;
        const bool keyed = rng() % 3 != 0;
        for (int ty = 0; ty < 2; ++ty)
          for (int tx = 0; tx < 2; ++tx) {
            const int dx = tx * 32 + (tx ? shift : 0), w = 32 - (tx ? shift : 0);
            RECT s{0, 0, w, 24};
            ASSERT_EQ(dst[t]->BltFast(static_cast<DWORD>(dx), static_cast<DWORD>(ty * 24), pic[i], &s,
                                      DDBLTFAST_WAIT | (keyed ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY)),
                      DD_OK);
            CopyModel(dstModel[t], dx, ty * 24, picModel[i], 0, 0, w, 24, keyed, picKey[i], used);
          }
      } else if (what < 62) {
        // A picture drawn anew, wholly opaque at times.
        remake(static_cast<int>(rng() % kPictures), rng() % 2);
      } else if (what < 66) {
        const int i = static_cast<int>(rng() % kPictures);
        setKey(i, picKey[i] == d.key ? d.otherKey : d.key);
      } else if (what < 72) {
        // A fill of the whole destination or of a part.
        const uint32_t v = rng() & used;
        DDBLTFX fx{};
        fx.dwSize = sizeof(fx);
        fx.dwFillColor = v;
        RECT part{3, 5, 40, 30};
        const bool whole = rng() % 2;
        ASSERT_EQ(dst[t]->Blt(whole ? nullptr : &part, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
        for (int y = whole ? 0 : 5; y < (whole ? kH : 30); ++y)
          for (int x = whole ? 0 : 3; x < (whole ? kW : 40); ++x) dstModel[t].at(x, y) = v;
      } else if (what < 78) {
        // The first destination copied into the second, keyed by the first picture's key.
        RECT s{8, 4, 56, 40};
        ASSERT_EQ(dst[1]->BltFast(2, 3, dst[0], &s, DDBLTFAST_WAIT), DD_OK);
        CopyModel(dstModel[1], 2, 3, dstModel[0], 8, 4, 48, 36, false, 0, used);
      } else if (what < 82) {
        // A picture released and made again.
        const int i = 2 + static_cast<int>(rng() % 2);
        pic[i]->Release();
        pic[i] = Make(dd, sizes[i][0], sizes[i][1]);
        remake(i, false);
        setKey(i, d.key);
      } else {
        Expect(dst[t], dstModel[t], bytes, step);
        if (HasFailure()) break;
      }
    }
    for (int i = 0; i < 2; ++i) Expect(dst[i], dstModel[i], bytes, -1);
    for (IDirectDrawSurface7* s : pic) s->Release();
    for (IDirectDrawSurface7* s : dst) s->Release();
    EXPECT_EQ(dd->Release(), 0u);
  }
}

// In a window the whole frame goes onto the screen by a clipped Blt: whatever is drawn
// into the frame or onto the screen after that, the screen shows and holds the frame as it
// was blitted and the frame keeps its own pixels.
TEST_F(GfxDDrawHeld, AWholeFrameBlittedToTheWindowStaysInTheFrameAndOnTheScreen) {
  plat::gfx::SetClientOriginSource([](HWND) { return POINT{10, 20}; });
  std::mt19937 rng(5);
  const uint32_t key = 0x00FF00FF, used = plat::gfx::UsedBits(plat::gfx::PixelFormat::X8R8G8B8);
  IDirectDraw7* dd = d3d_test::OpenDirectDraw(32);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  IDirectDrawSurface7* back = Make(dd, 640, 480);
  IDirectDrawSurface7* tile = Make(dd, 320, 240);
  IDirectDrawSurface7* sprite = Make(dd, 40, 30);
  Model frame = Picture(rng, 640, 480, key, used, true), tileModel = Picture(rng, 320, 240, key, used, true);
  Model spriteModel = Picture(rng, 40, 30, key, used, false);
  Paint(back, frame, 4);
  Paint(tile, tileModel, 4);
  Paint(sprite, spriteModel, 4);
  DDCOLORKEY k{};
  k.dwColorSpaceLowValue = k.dwColorSpaceHighValue = key;
  ASSERT_EQ(tile->SetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
  ASSERT_EQ(sprite->SetColorKey(DDCKEY_SRCBLT, &k), DD_OK);
  plat::gfx::NullPresenter screen;
  RECT client{10, 20, 650, 500};
  Model shown = frame;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const unsigned what = rng() % 4;
    if (what == 0 || what == 1) {
      // The frame drawn anew: an opaque (keyed) layer over all of it.
      for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 2; ++tx) {
          ASSERT_EQ(back->BltFast(static_cast<DWORD>(tx * 320), static_cast<DWORD>(ty * 240), tile, nullptr,
                                  DDBLTFAST_WAIT | (what ? DDBLTFAST_SRCCOLORKEY : DDBLTFAST_NOCOLORKEY)),
                    DD_OK);
          CopyModel(frame, tx * 320, ty * 240, tileModel, 0, 0, 320, 240, false, key, used);
        }
    }
    if (what != 3) {
      // A sprite over what the frame showed.
      const int x = static_cast<int>(rng() % 600), y = static_cast<int>(rng() % 450);
      ASSERT_EQ(back->BltFast(static_cast<DWORD>(x), static_cast<DWORD>(y), sprite, nullptr,
                              DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY),
                DD_OK);
      CopyModel(frame, x, y, spriteModel, 0, 0, 40, 30, true, key, used);
    }
    ASSERT_EQ(primary->Blt(&client, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    shown = frame;
    if (rng() % 3 == 0) {
      // Something stretched straight onto the screen, from beyond its top left corner.
      RECT over{10 - 13, 20 - 7, 650, 500};
      ASSERT_EQ(primary->Blt(&over, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr), DD_OK);
      for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
          const uint32_t v = spriteModel.at((2 * (x + 13) + 1) * 40 / (2 * 653), (2 * (y + 7) + 1) * 30 / (2 * 487));
          if ((v & used) != key) shown.at(x, y) = v;
        }
    }
    ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
    int wrong = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        wrong += screen.Pixel(x, y) != plat::gfx::ToArgb(plat::gfx::PixelFormat::X8R8G8B8, shown.at(x, y));
    EXPECT_EQ(wrong, 0);
    if (rng() % 2) Expect(back, frame, 4, round);
    if (rng() % 3 == 0) Expect(primary, shown, 4, round);
    if (HasFailure()) break;
  }
  Expect(back, frame, 4, -1);
  Expect(primary, shown, 4, -1);
  for (IDirectDrawSurface7* s : {sprite, tile, back}) s->Release();
  clipper->Release();
  primary->Release();
  EXPECT_EQ(dd->Release(), 0u);
  plat::gfx::SetClientOriginSource(nullptr);
}

}  // namespace
