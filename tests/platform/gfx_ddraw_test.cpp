// DirectDraw stand-in: blits, keys, fills, refused rectangles, locks, loss, flipping,
// palettes shown through the presenter, reference counts and the test hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "support/fast_clock.h"

namespace {

using plat::gfx::PixelFormat;

// The hooks and the presenter keep process-wide state, so the fixture resets both before and after
// each test. A test may then change the depth, the 16-bit format or the memory budget without
// undoing it by hand.
class GfxDDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    // Later expectations are built on these 16 bytes: a 10-dot row at 16 bits has a pitch of 20 +
    // 16.
    plat::gfx::SetPitchPadding(16);  // code that assumes pitch = width x bytes fails
    testing_support::UseFastClock();
  }
  void TearDown() override {
    // The clock and the client origin are cleared by their own calls, so neither the fast clock
    // nor a lambda installed by a test is left set for the next one.
    plat::SetClockSource(nullptr);
    plat::gfx::SetClientOriginSource(nullptr);
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
};

// A DirectDraw object in full-screen exclusive mode at a depth, with its flipping chain.
struct Display {
  IDirectDraw7* dd = nullptr;
  IDirectDrawSurface7* primary = nullptr;
  // Comes from GetAttachedSurface, which hands out its own reference, so it is released separately
  // from the primary.
  IDirectDrawSurface7* back = nullptr;
  // Stays null unless the depth is 8 bits.
  IDirectDrawPalette* palette = nullptr;
  PALETTEENTRY entries[256];
  // Owns the references of the surfaces made by OffScreen. Tests must not release these
  // themselves, and a surface created directly on dd has to be pushed here or released before the
  // display goes.
  std::vector<IDirectDrawSurface7*> surfaces;

  // Uses EXPECT because the ASSERT macros return from the function, which a constructor cannot do.
  // A failed step is therefore recorded and the later ones still run. The cooperative level has to
  // come before the mode: SetDisplayMode is refused unless the object is exclusive.
  explicit Display(int bpp, int backs = 1) {
    EXPECT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
    EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(640, 480, static_cast<DWORD>(bpp), 0, 0), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = static_cast<DWORD>(backs);
    EXPECT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    EXPECT_EQ(primary->GetAttachedSurface(&caps, &back), DD_OK);
    // Entry i is red i, green i and no blue, so a presented dot tells its index: index 5 shows as
    // 0xFF050500.
    for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, PC_RESERVED};
    if (bpp == 8) {
      EXPECT_EQ(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), DD_OK);
      EXPECT_EQ(primary->SetPalette(palette), DD_OK);
    }
  }
  // With memory left at 0 the surface asks for no particular memory and CreateSurface decides
  // where it goes. On failure the test is marked failed and null is returned. The display keeps
  // the reference, so the pointer is valid only while the display lives.
  IDirectDrawSurface7* OffScreen(int w, int h, DWORD memory = 0) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | memory;
    desc.dwWidth = static_cast<DWORD>(w);
    desc.dwHeight = static_cast<DWORD>(h);
    IDirectDrawSurface7* s = nullptr;
    EXPECT_EQ(dd->CreateSurface(&desc, &s, nullptr), DD_OK);
    if (s) surfaces.push_back(s);
    return s;
  }
  // Children go before the object, because its final count is the leak check: a reference that a
  // test took and did not give back makes this expectation fail.
  ~Display() {
    for (IDirectDrawSurface7* s : surfaces) s->Release();
    if (palette) palette->Release();
    if (back) back->Release();
    if (primary) primary->Release();
    // Every child has been released: nothing keeps the object alive.
    EXPECT_EQ(dd->Release(), 0u);
  }
};

// Writes every dot through a lock, honouring the pitch the lock reports.
void Paint(IDirectDrawSurface7* s, const std::function<uint32_t(int, int)>& f) {
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  // A failed ASSERT leaves only this helper, not the test that called it, so the test carries on
  // with an unpainted surface.
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  const int bytes = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
  for (DWORD y = 0; y < desc.dwHeight; ++y)
    for (DWORD x = 0; x < desc.dwWidth; ++x) {
      // The pitch is in bytes and includes the padding, so rows are stepped by lPitch and only the
      // dots within a row by their size.
      uint8_t* p = static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch + x * bytes;
      const uint32_t v = f(static_cast<int>(x), static_cast<int>(y));
      // Copies the low bytes of the value, which relies on a little-endian machine. At 16 bits
      // 0x07E0 is stored as E0 07, and at 8 bits only the lowest byte is kept.
      std::memcpy(p, &v, static_cast<size_t>(bytes));
    }
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
}

// Returns the stored value, not a colour: a palette index at 8 bits, packed bits at 16. It reads
// through the test hook instead of Lock, so a check does not itself take the surface's lock.
uint32_t At(IDirectDrawSurface7* s, int x, int y) { return plat::gfx::SurfacePixels(s).Get(x, y); }

std::vector<uint32_t> Row(IDirectDrawSurface7* s, int y, int n) {
  std::vector<uint32_t> out;
  for (int x = 0; x < n; ++x) out.push_back(At(s, x, y));
  return out;
}

// A null rectangle fills the whole surface. The result is returned unchecked so that tests can
// also expect a refusal.
HRESULT FillValue(IDirectDrawSurface7* s, uint32_t value, RECT* rect = nullptr) {
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = value;
  return s->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

// The source row is A K K B and lands at x = 1 of a six-dot row. Dots 0 and 5 must keep the
// background, which catches a copy that is shifted or too long.
TEST_F(GfxDDraw, BlitsCopyWithAndWithoutTheSourceKeyAtEveryDepth) {
  struct Depth {
    int bpp;
    // These are raw stored values for the depth. The 8-bit key is 0, which shows that a key of
    // zero is a real key and not the same as having none.
    uint32_t key, a, b, background;
  };
  for (const Depth d : {Depth{8, 0, 7, 200, 99}, Depth{16, 0xF81F, 0x07E0, 0x001F, 0x1234},
                        Depth{32, 0x00FF00FF, 0x00123456, 0x00ABCDEF, 0x00010203}}) {
    SCOPED_TRACE(d.bpp);
    Display display(d.bpp);
    IDirectDrawSurface7* src = display.OffScreen(4, 1);
    IDirectDrawSurface7* dst = display.OffScreen(6, 1);
    Paint(src, [&](int x, int) { return x == 1 || x == 2 ? d.key : (x == 0 ? d.a : d.b); });
    DDCOLORKEY key{};
    // A colour key is a range; equal ends make it match exactly one value.
    key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = d.key;
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
    const uint32_t F = d.background, K = d.key, A = d.a, B = d.b;
    struct Way {
      const char* name;
      std::function<HRESULT()> blit;
      std::vector<uint32_t> expected;
    };
    // Right and bottom are exclusive, so this is four dots wide like the source and Blt does not
    // stretch.
    RECT to{1, 0, 5, 1};
    const Way ways[] = {
        {"BltFast opaque", [&] { return dst->BltFast(1, 0, src, nullptr, DDBLTFAST_WAIT | DDBLTFAST_NOCOLORKEY); },
         {F, A, K, K, B, F}},
        {"BltFast keyed", [&] { return dst->BltFast(1, 0, src, nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY); },
         {F, A, F, F, B, F}},
        {"Blt opaque", [&] { return dst->Blt(&to, src, nullptr, DDBLT_WAIT, nullptr); }, {F, A, K, K, B, F}},
        {"Blt keyed", [&] { return dst->Blt(&to, src, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr); },
         {F, A, F, F, B, F}},
    };
    for (const Way& w : ways) {
      SCOPED_TRACE(w.name);
      // The background is laid down again for each way, so a keyed blit cannot pass on dots left
      // by the one before.
      ASSERT_EQ(FillValue(dst, F), DD_OK);
      ASSERT_EQ(w.blit(), DD_OK);
      EXPECT_EQ(Row(dst, 0, 6), w.expected);
    }
    // A key asked of a surface without one copies opaquely.
    ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, nullptr), DD_OK);
    ASSERT_EQ(FillValue(dst, F), DD_OK);
    ASSERT_EQ(dst->BltFast(1, 0, src, nullptr, DDBLTFAST_WAIT | DDBLTFAST_SRCCOLORKEY), DD_OK);
    EXPECT_EQ(Row(dst, 0, 6), (std::vector<uint32_t>{F, A, K, K, B, F}));
  }
}

// Values wider than the depth lose their upper bits: 0x1FF is stored as 0xFF at 8 bits and 0x1F81F
// as 0xF81F at 16. X1R5G5B5 also drops its unused top bit, turning 0xFFFF into 0x7FFF, and 32 bits
// clears the top byte.
TEST_F(GfxDDraw, ColourFillWritesTheValueWithUnusedBitsCleared) {
  struct Case {
    int bpp;
    PixelFormat format16;
    uint32_t value, stored;
  };
  for (const Case c : {Case{8, PixelFormat::R5G6B5, 0x1FF, 0xFF}, Case{16, PixelFormat::R5G6B5, 0x1F81F, 0xF81F},
                       Case{16, PixelFormat::X1R5G5B5, 0xFFFF, 0x7FFF},
                       Case{32, PixelFormat::R5G6B5, 0xFF123456, 0x00123456}}) {
    SCOPED_TRACE(c.bpp);
    // Chosen before the display exists, so that its surfaces are created in this format.
    plat::gfx::SetSixteenBitFormat(c.format16);
    Display display(c.bpp);
    IDirectDrawSurface7* s = display.OffScreen(5, 3);
    ASSERT_EQ(FillValue(s, 0), DD_OK);
    // Covers x 1 to 3 and y 1 to 2. The checks take two opposite corners inside it and the
    // neighbours to the left, right and above.
    RECT r{1, 1, 4, 3};
    ASSERT_EQ(FillValue(s, c.value, &r), DD_OK);
    EXPECT_EQ(At(s, 1, 1), c.stored);
    EXPECT_EQ(At(s, 3, 2), c.stored);
    EXPECT_EQ(At(s, 0, 1), 0u);
    EXPECT_EQ(At(s, 4, 1), 0u);
    EXPECT_EQ(At(s, 1, 0), 0u);
  }
}

// A fill of a whole off-screen surface is written when its pixels are next used: every way
// of using them sees the fill, and what is drawn over it afterwards stays.  An uncleared
// surface filled whole reads the same as a zeroed one.
TEST_F(GfxDDraw, AWholeFillShowsInEveryLaterUseOfTheSurface) {
  for (int bpp : {8, 16, 32}) {
    SCOPED_TRACE(bpp);
    Display display(bpp);
    const uint32_t fill = bpp == 8 ? 0x5Au : bpp == 16 ? 0x1234u : 0x00ABCDEFu;
    const uint32_t part = bpp == 8 ? 0x21u : 0x00000777u;
    // Builds the surface by hand because OffScreen has no way to pass dwCaps4. It is still handed
    // to the display's list, which releases it.
    auto make = [&](bool uncleared) {
      DDSURFACEDESC2 desc{};
      desc.dwSize = sizeof(desc);
      desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
      desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
      desc.ddsCaps.dwCaps4 = uncleared ? DDSCAPS4_UNCLEARED : 0;
      desc.dwWidth = 6;
      desc.dwHeight = 4;
      IDirectDrawSurface7* s = nullptr;
      EXPECT_EQ(display.dd->CreateSurface(&desc, &s, nullptr), DD_OK);
      if (s) display.surfaces.push_back(s);
      return s;
    };
    for (bool uncleared : {false, true}) {
      IDirectDrawSurface7* s = make(uncleared);
      ASSERT_TRUE(s);
      // Drawn over: a partial fill and a copy into it keep the fill around them.
      ASSERT_EQ(FillValue(s, fill), DD_OK);
      // Covers only dots (1,1) and (2,1), so (0,0) still holds the whole fill and can serve as the
      // copied dot below.
      RECT r{1, 1, 3, 2};
      ASSERT_EQ(FillValue(s, part, &r), DD_OK);
      EXPECT_EQ(At(s, 0, 0), fill);
      EXPECT_EQ(At(s, 1, 1), part);
      EXPECT_EQ(At(s, 5, 3), fill);
      IDirectDrawSurface7* t = make(uncleared);
      ASSERT_EQ(FillValue(t, fill), DD_OK);
      // This dot of s is copied twice, before and after s is filled with the other value. The
      // first copy at (4,2) must keep the old value, so a copy may not go on depending on its
      // source.
      RECT one{0, 0, 1, 1};
      ASSERT_EQ(t->BltFast(4, 2, s, &one, DDBLTFAST_WAIT), DD_OK);
      ASSERT_EQ(FillValue(s, part), DD_OK);  // a later whole fill replaces the first
      EXPECT_EQ(t->BltFast(0, 0, s, &one, DDBLTFAST_WAIT), DD_OK);
      EXPECT_EQ(At(t, 4, 2), fill);
      EXPECT_EQ(At(t, 0, 0), part);
      EXPECT_EQ(At(t, 5, 3), fill);
      // Read: a lock and a device context see the fill.
      IDirectDrawSurface7* u = make(uncleared);
      ASSERT_EQ(FillValue(u, fill), DD_OK);
      DDSURFACEDESC2 desc{};
      desc.dwSize = sizeof(desc);
      ASSERT_EQ(u->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
      // Starts at zero because fewer than four bytes are copied into it at 8 and 16 bits; the rest
      // must compare as zero.
      uint32_t v = 0;
      // Reads the last dot, (5,3), which is reached correctly only when the padded pitch is used
      // for the three rows above it.
      std::memcpy(&v, static_cast<uint8_t*>(desc.lpSurface) + 3 * desc.lPitch + 5 * (bpp / 8),
                  static_cast<size_t>(bpp / 8));
      EXPECT_EQ(v, fill);
      ASSERT_EQ(u->Unlock(nullptr), DD_OK);
      IDirectDrawSurface7* w = make(uncleared);
      ASSERT_EQ(FillValue(w, fill), DD_OK);
      HDC dc = nullptr;
      // Nothing is drawn through the device context; taking and returning it must leave the fill
      // in place.
      ASSERT_EQ(w->GetDC(&dc), DD_OK);
      ASSERT_EQ(w->ReleaseDC(dc), DD_OK);
      EXPECT_EQ(Row(w, 2, 6), std::vector<uint32_t>(6, fill));
    }
  }
}

// A picture kept to be written on first use: every later use sees it exactly once, a
// whole fill or the emptying restore of video memory drops it, system memory keeps it
// through a loss, and surfaces it cannot be kept for refuse it.
TEST_F(GfxDDraw, AWriteKeptForFirstUseShowsInEveryUseUntilReplaced) {
  // 8 bits is left out here because such a surface refuses a kept write, as the end of this test
  // checks.
  for (int bpp : {16, 32}) {
    SCOPED_TRACE(bpp);
    Display display(bpp);
    const uint32_t fill = bpp == 16 ? 0x1234u : 0x00ABCDEFu;
    // Counts real runs of the picture, which tells a write that was put off from one done at once,
    // repeated or dropped.
    int writes = 0;
    // Dot (x, y) gets 10y + x + 1, so row 2 reads 21 to 24 and (1,1) is 12. No dot is 0, which
    // keeps the picture distinct from an emptied surface.
    auto picture = [&writes](const plat::gfx::PixelView& v) {
      ++writes;
      for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) v.Set(x, y, static_cast<uint32_t>(10 * y + x + 1));
    };
    // Read through a blit, a lock and a DC; the partial fill drawn after it stays.
    IDirectDrawSurface7* s = display.OffScreen(4, 3);
    IDirectDrawSurface7* t = display.OffScreen(4, 3);
    ASSERT_EQ(FillValue(s, fill), DD_OK);
    ASSERT_TRUE(plat::gfx::DeferSurfaceWrite(s, picture));
    EXPECT_EQ(writes, 0);
    ASSERT_EQ(t->BltFast(0, 0, s, nullptr, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(Row(t, 2, 4), (std::vector<uint32_t>{21, 22, 23, 24}));
    RECT r{0, 0, 1, 1};
    // Drawn after the picture has been written, so it must stay on top: row 0 becomes fill, 2, 3,
    // 4. A second run of the picture would put 1 back at the left.
    ASSERT_EQ(FillValue(s, fill, &r), DD_OK);
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof(desc);
    ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    ASSERT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(Row(s, 0, 4), (std::vector<uint32_t>{fill, 2, 3, 4}));
    EXPECT_EQ(writes, 1);
    IDirectDrawSurface7* u = display.OffScreen(4, 3);
    ASSERT_TRUE(plat::gfx::DeferSurfaceWrite(u, picture));
    HDC dc = nullptr;
    ASSERT_EQ(u->GetDC(&dc), DD_OK);
    ASSERT_EQ(u->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(At(u, 3, 1), 14u);
    // Replaced before use: a whole fill, a restore of video memory.
    IDirectDrawSurface7* f = display.OffScreen(4, 3);
    ASSERT_TRUE(plat::gfx::DeferSurfaceWrite(f, picture));
    ASSERT_EQ(FillValue(f, fill), DD_OK);
    EXPECT_EQ(Row(f, 1, 4), std::vector<uint32_t>(4, fill));
    IDirectDrawSurface7* video = display.OffScreen(4, 3, DDSCAPS_VIDEOMEMORY);
    IDirectDrawSurface7* system = display.OffScreen(4, 3, DDSCAPS_SYSTEMMEMORY);
    ASSERT_TRUE(plat::gfx::DeferSurfaceWrite(video, picture));
    ASSERT_TRUE(plat::gfx::DeferSurfaceWrite(system, picture));
    // The argument extends the loss to system memory, which is otherwise spared.
    plat::gfx::LoseSurfaces(true);
    EXPECT_FALSE(plat::gfx::DeferSurfaceWrite(video, picture));  // lost
    ASSERT_EQ(video->Restore(), DD_OK);
    ASSERT_EQ(system->Restore(), DD_OK);
    EXPECT_EQ(At(video, 1, 1), 0u);
    EXPECT_EQ(At(system, 1, 1), 12u);
    // The three runs are for s, u and system. The pictures kept for f and video were dropped
    // without being run.
    EXPECT_EQ(writes, 3);
    // The screen's own surfaces are written at once by their callers.
    EXPECT_FALSE(plat::gfx::DeferSurfaceWrite(display.back, picture));
    display.primary->Restore();
  }
  Display eight(8);
  EXPECT_FALSE(plat::gfx::DeferSurfaceWrite(eight.OffScreen(4, 3), [](const plat::gfx::PixelView&) {}));
}

TEST_F(GfxDDraw, RectanglesOutsideTheSurfaceOrOfNegativeSizeAreRefusedAndNothingIsDrawn) {
  Display display(32);
  IDirectDrawSurface7* src = display.OffScreen(8, 8);
  IDirectDrawSurface7* dst = display.OffScreen(16, 16);
  ASSERT_EQ(FillValue(src, 0x00AAAAAA), DD_OK);
  struct Case {
    const char* name;
    std::function<HRESULT()> blit;
  };
  // Against the 8 x 8 source these are, in turn, one dot too wide, right before left, of zero
  // width, and starting at -1.
  RECT srcOutside{4, 4, 9, 8}, srcNegative{4, 0, 2, 4}, srcEmpty{2, 2, 2, 4}, srcLeft{-1, 0, 4, 4};
  // The destination is 16 x 16: 18 and 17 reach past its edge, and the second rectangle has its
  // right side at 0 before its left at 8.
  RECT dstOutside{10, 10, 18, 18}, dstNegative{8, 8, 0, 16}, dstLeft{-2, 0, 6, 8}, fillOutside{0, 0, 17, 4};
  const Case cases[] = {
      {"BltFast source outside", [&] { return dst->BltFast(0, 0, src, &srcOutside, DDBLTFAST_WAIT); }},
      {"BltFast source negative", [&] { return dst->BltFast(0, 0, src, &srcNegative, DDBLTFAST_WAIT); }},
      {"BltFast source empty", [&] { return dst->BltFast(0, 0, src, &srcEmpty, DDBLTFAST_WAIT); }},
      {"BltFast source left of 0", [&] { return dst->BltFast(0, 0, src, &srcLeft, DDBLTFAST_WAIT); }},
      {"BltFast past the right edge", [&] { return dst->BltFast(9, 0, src, nullptr, DDBLTFAST_WAIT); }},
      {"BltFast at a negative x", [&] { return dst->BltFast(static_cast<DWORD>(-1), 0, src, nullptr, DDBLTFAST_WAIT); }},
      {"Blt destination outside", [&] { return dst->Blt(&dstOutside, src, nullptr, DDBLT_WAIT, nullptr); }},
      {"Blt destination negative", [&] { return dst->Blt(&dstNegative, src, nullptr, DDBLT_WAIT, nullptr); }},
      {"Blt destination left of 0", [&] { return dst->Blt(&dstLeft, src, nullptr, DDBLT_WAIT, nullptr); }},
      {"Blt mirrored source", [&] { return dst->Blt(nullptr, src, &srcNegative, DDBLT_WAIT, nullptr); }},
      {"colour fill outside", [&] { return FillValue(dst, 0x00FFFFFF, &fillOutside); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(FillValue(dst, 0), DD_OK);
    // With no clipper attached, a rectangle that does not fit is refused whole, not cut down. The
    // window mode test shows the clipped case.
    EXPECT_EQ(c.blit(), DDERR_INVALIDRECT);
    // The destination was zeroed just before and the source is non-zero, so even one dot drawn
    // ahead of the refusal would show here.
    const plat::gfx::PixelView v = plat::gfx::SurfacePixels(dst);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) ASSERT_EQ(v.Get(x, y), 0u) << x << "," << y;
  }
}

// Destination dot i reads source dot floor((i + 0.5) * from / to). For 3 to 2 that gives 0.75 and
// 2.25, so dots 0 and 2. For 2 to 7 the fourth dot falls exactly on 1.0 and takes the right-hand
// source dot, giving three dots of one and four of the other.
TEST_F(GfxDDraw, StretchedBltSamplesDotCentres) {
  Display display(16);
  IDirectDrawSurface7* src = display.OffScreen(3, 1);
  IDirectDrawSurface7* dst = display.OffScreen(8, 1);
  Paint(src, [](int x, int) { return static_cast<uint32_t>(x + 1); });
  DDCOLORKEY key{};
  // The key is the middle dot's value. It is set for all the cases but matters only in the one
  // passing DDBLT_KEYSRC, where the two dots it would cover stay 0.
  key.dwColorSpaceLowValue = key.dwColorSpaceHighValue = 2;
  ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
  struct Case {
    RECT to;
    RECT from;
    DWORD flags;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {{0, 0, 6, 1}, {0, 0, 3, 1}, 0, {1, 1, 2, 2, 3, 3, 0, 0}},           // x2
      {{0, 0, 2, 1}, {0, 0, 3, 1}, 0, {1, 3, 0, 0, 0, 0, 0, 0}},           // 3 -> 2 reads dots 0 and 2
      {{1, 0, 8, 1}, {1, 0, 3, 1}, 0, {0, 2, 2, 2, 3, 3, 3, 3}},           // 2 -> 7
      {{0, 0, 6, 1}, {0, 0, 3, 1}, DDBLT_KEYSRC, {1, 1, 0, 0, 3, 3, 0, 0}},  // the key still holds
  };
  for (const Case& c : cases) {
    ASSERT_EQ(FillValue(dst, 0), DD_OK);
    // Blt takes pointers to non-const rectangles, so the constant case is copied first.
    RECT to = c.to, from = c.from;
    ASSERT_EQ(dst->Blt(&to, src, &from, DDBLT_WAIT | c.flags, nullptr), DD_OK);
    EXPECT_EQ(Row(dst, 0, 8), c.expected);
  }
}

TEST_F(GfxDDraw, LocksHandOutThePaddedPitchOnceAtATime) {
  Display display(16);
  IDirectDrawSurface7* s = display.OffScreen(10, 4);
  IDirectDrawSurface7* other = display.OffScreen(10, 4);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  // Ten dots of two bytes, plus the padding set by the fixture.
  EXPECT_EQ(desc.lPitch, 20 + 16);
  EXPECT_EQ(desc.dwWidth, 10u);
  EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
  DDSURFACEDESC2 again{};
  again.dwSize = sizeof(again);
  EXPECT_EQ(s->Lock(nullptr, &again, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
  // A locked surface may not be read by a blit either, even though the destination is free.
  EXPECT_EQ(other->BltFast(0, 0, s, nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
  HDC dc = nullptr;
  EXPECT_EQ(s->GetDC(&dc), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->Unlock(nullptr), DD_OK);
  // The refused second lock must not have been counted: one Unlock is enough, and another is an
  // error.
  EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  // A device context holds the surface just as a lock does, until ReleaseDC.
  EXPECT_EQ(FillValue(s, 1), DDERR_SURFACEBUSY);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  EXPECT_EQ(FillValue(s, 1), DD_OK);
  RECT part{0, 0, 1, 1};
  // Only the whole surface can be locked; callers pass null and find their dots through the pitch.
  EXPECT_EQ(s->Lock(&part, &desc, DDLOCK_WAIT, nullptr), DDERR_INVALIDPARAMS);
}

TEST_F(GfxDDraw, LostSurfacesRefuseWorkAndComeBackEmpty) {
  Display display(32);
  IDirectDrawSurface7* video = display.OffScreen(4, 4, DDSCAPS_VIDEOMEMORY);
  IDirectDrawSurface7* system = display.OffScreen(4, 4, DDSCAPS_SYSTEMMEMORY);
  ASSERT_EQ(FillValue(video, 0x00112233), DD_OK);
  ASSERT_EQ(FillValue(system, 0x00445566), DD_OK);
  ASSERT_EQ(FillValue(display.back, 0x00778899), DD_OK);

  // Called without an argument, this takes video memory and the flipping chain but leaves system
  // memory alone.
  plat::gfx::LoseSurfaces();
  EXPECT_EQ(video->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(display.primary->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(display.back->IsLost(), DDERR_SURFACELOST);
  EXPECT_EQ(system->IsLost(), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  HDC dc = nullptr;
  EXPECT_EQ(video->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
  EXPECT_EQ(video->GetDC(&dc), DDERR_SURFACELOST);
  // The destination is still good; a lost source is enough to refuse the blit.
  EXPECT_EQ(system->BltFast(0, 0, video, nullptr, DDBLTFAST_WAIT), DDERR_SURFACELOST);
  EXPECT_EQ(display.primary->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);

  // Restoring the primary restores its back buffer too.
  ASSERT_EQ(display.primary->Restore(), DD_OK);
  EXPECT_EQ(display.back->IsLost(), DD_OK);
  EXPECT_EQ(At(display.back, 2, 2), 0u);
  ASSERT_EQ(video->Restore(), DD_OK);
  // Restore gives the memory back zeroed, not the 0x00112233 filled earlier, so the owner has to
  // draw it again.
  EXPECT_EQ(At(video, 3, 3), 0u);
  EXPECT_EQ(At(system, 3, 3), 0x00445566u);

  // System memory is lost only when asked; it comes back as it was.
  plat::gfx::LoseSurfaces(true);
  EXPECT_EQ(system->IsLost(), DDERR_SURFACELOST);
  ASSERT_EQ(system->Restore(), DD_OK);
  EXPECT_EQ(At(system, 0, 0), 0x00445566u);
  video->Restore();
  display.primary->Restore();
}

TEST_F(GfxDDraw, SetEntriesChangesThePresentedEightBitPictureWithoutARedraw) {
  Display display(8);
  plat::gfx::NullPresenter screen;
  ASSERT_EQ(FillValue(display.back, 5), DD_OK);
  // The right half uses index 6, which the palette change below leaves alone, so it shows that
  // only the changed entry moves.
  RECT right{320, 0, 640, 480};
  ASSERT_EQ(FillValue(display.back, 6, &right), DD_OK);
  ASSERT_EQ(display.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.width(), 640);
  EXPECT_EQ(screen.Pixel(10, 10), 0xFF050500u);
  EXPECT_EQ(screen.Pixel(600, 400), 0xFF060600u);
  EXPECT_TRUE(screen.state().fullScreen);
  EXPECT_FALSE(plat::gfx::PumpPresenter(screen));  // nothing new

  const PALETTEENTRY red{255, 0, 0, PC_RESERVED};
  // Changes one entry, starting at index 5. No dot is written and nothing is flipped, yet the
  // presenter must have a new picture to show.
  ASSERT_EQ(display.palette->SetEntries(0, 5, 1, &red), DD_OK);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(10, 10), 0xFFFF0000u);
  EXPECT_EQ(screen.Pixel(600, 400), 0xFF060600u);
  // One picture from the flip and one from the palette; the pump that found nothing new is not
  // counted.
  EXPECT_EQ(screen.shownCount(), 2);
  // Entries 250 to 256 would run one past the last index, 255.
  EXPECT_EQ(display.palette->SetEntries(0, 250, 7, display.entries), DDERR_INVALIDPARAMS);
}

// The surface pointers stay put while the pictures move through them. With primary, first and
// second back written in that order, the flips leave 1 0 0, then 2 0 1, then 3 1 2.
TEST_F(GfxDDraw, FlipRotatesTwoBackBuffers) {
  Display display(32, 2);
  plat::gfx::NullPresenter screen;
  for (uint32_t frame = 1; frame <= 3; ++frame) {
    ASSERT_EQ(FillValue(display.back, frame), DD_OK);
    ASSERT_EQ(display.primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(At(display.primary, 0, 0), frame);
  }
  // After three flips the first back buffer holds the picture shown two flips ago.
  EXPECT_EQ(At(display.back, 0, 0), 1u);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  // Three flips came before this pump, and only the newest picture is shown.
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF000003u);
  // Only the front surface of the chain may start a flip.
  EXPECT_EQ(display.back->Flip(nullptr, DDFLIP_WAIT), DDERR_INVALIDPARAMS);
}

TEST_F(GfxDDraw, ReleaseCountsTellWhatIsStillAlive) {
  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(clipper->SetHWnd(0, nullptr), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  // Release returns what remains. SetClipper made the primary take its own reference, so the test
  // can drop its one at once.
  EXPECT_EQ(clipper->Release(), 1u);  // the primary still holds it
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = desc.dwHeight = 8;
  IDirectDrawSurface7* forgotten = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &forgotten, nullptr), DD_OK);
  EXPECT_EQ(primary->Release(), 0u);
  // The surface not released keeps the object alive and is counted.
  EXPECT_EQ(dd->Release(), 1u);
  // This was the last thing keeping the object alive, so dd must not be used after it.
  EXPECT_EQ(forgotten->Release(), 0u);
}

TEST_F(GfxDDraw, WindowModeUsesTheDesktopFormatAndTheClientArea) {
  // Set before the primary is created, because in window mode it takes its depth and format from
  // the desktop.
  plat::gfx::SetDesktopDepth(16);
  plat::gfx::SetSixteenBitFormat(PixelFormat::X1R5G5B5);
  HDC window = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(window, BITSPIXEL), 16);
  ReleaseDC(nullptr, window);
  // Places the client area at (100, 50) on the screen; blits to the primary are given in screen
  // coordinates and shifted by this origin.
  plat::gfx::SetClientOriginSource([](HWND) { return POINT{100, 50}; });

  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
  EXPECT_NE(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK);  // not exclusive
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  DDPIXELFORMAT pf{};
  pf.dwSize = sizeof(pf);
  ASSERT_EQ(primary->GetPixelFormat(&pf), DD_OK);
  EXPECT_EQ(pf.dwRGBBitCount, 16u);
  EXPECT_EQ(pf.dwRBitMask, 0x7C00u);
  EXPECT_EQ(pf.dwGBitMask, 0x03E0u);
  EXPECT_EQ(plat::gfx::SurfacePixels(primary).width, 640);

  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = 640;
  desc.dwHeight = 480;
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &back, nullptr), DD_OK);
  // Each dot holds x + y, so a picture that lands a few columns off gives different numbers. The
  // largest is 639 + 479 = 1118, well inside 15 bits.
  Paint(back, [](int x, int y) { return static_cast<uint32_t>((x + y) & 0x7FFF); });
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  // BltFast does not clip, so it is refused once a clipper is attached; Blt has to be used.
  EXPECT_EQ(primary->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT), DDERR_UNSUPPORTED);
  // The client rectangle in screen coordinates lands on the whole client area.
  RECT client{100, 50, 740, 530};
  plat::gfx::NullPresenter screen;
  ASSERT_EQ(primary->Blt(&client, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(primary, 0, 0), 0u);
  EXPECT_EQ(At(primary, 639, 479), static_cast<uint32_t>(639 + 479));
  // The whole frame is shown as it landed.
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(1, 0), plat::gfx::ToArgb(PixelFormat::X1R5G5B5, 1));
  EXPECT_EQ(screen.Pixel(639, 479), plat::gfx::ToArgb(PixelFormat::X1R5G5B5, 639 + 479));
  // A rectangle reaching past the window is clipped to it.
  ASSERT_EQ(FillValue(primary, 0), DD_OK);
  // Starts 10 dots left of the client area, so source column 10 lands at x = 0 and column 639 at x
  // = 629. The columns from 630 on are not covered and keep the zero filled just before.
  RECT partly{90, 50, 730, 530};
  ASSERT_EQ(primary->Blt(&partly, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  EXPECT_EQ(At(primary, 0, 0), 10u);
  EXPECT_EQ(At(primary, 629, 0), 639u);
  EXPECT_EQ(At(primary, 630, 0), 0u);

  clipper->Release();
  back->Release();
  primary->Release();
  EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(GfxDDraw, DisplayModesFollowTheReportedRefreshRate) {
  plat::gfx::NullPresenter screen;
  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
  EXPECT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN), DDERR_INVALIDPARAMS);  // exclusive is needed
  ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE), DD_OK);
  // 24 bits is not an offered depth, whatever the rate.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 24, 0, 0), DDERR_INVALIDMODE);
  // 75 Hz is refused here and accepted below, once the monitor reports that rate; the mode list
  // follows SetRefreshRate.
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 75, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 60, 0), DD_OK);
  plat::gfx::SetRefreshRate(75);
  DWORD hz = 0;
  ASSERT_EQ(dd->GetMonitorFrequency(&hz), DD_OK);
  EXPECT_EQ(hz, 75u);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 75, 0), DD_OK);
  // The presenter's state is brought up to date by a pump. The result is ignored because only the
  // state matters here.
  plat::gfx::PumpPresenter(screen);
  EXPECT_TRUE(screen.state().fullScreen);
  ASSERT_EQ(dd->RestoreDisplayMode(), DD_OK);
  plat::gfx::PumpPresenter(screen);
  EXPECT_FALSE(screen.state().fullScreen);
  EXPECT_EQ(dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
  EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(GfxDDraw, VideoMemoryBudgetAndInjectedFailures) {
  Display display(32);
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_VIDEOMEMORY;
  DWORD total = 0, freeBytes = 0;
  ASSERT_EQ(display.dd->GetAvailableVidMem(&caps, &total, &freeBytes), DD_OK);
  EXPECT_EQ(total, 256u << 20);
  const DWORD before = freeBytes;
  // Leaves 1000 bytes free, too few for the 32 x 32 surface below, which needs 4608 with its
  // padded rows.
  plat::gfx::SetVideoMemoryBudget(plat::gfx::VideoMemoryUsed() + 1000);

  DDSURFACEDESC2 desc{};

  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_VIDEOMEMORY;
  desc.dwWidth = desc.dwHeight = 32;
  IDirectDrawSurface7* s = nullptr;
  EXPECT_EQ(display.dd->CreateSurface(&desc, &s, nullptr), DDERR_OUTOFVIDEOMEMORY);
  // Without a memory asked for, a surface that does not fit goes to system memory.
  IDirectDrawSurface7* fallback = display.OffScreen(32, 32);
  ASSERT_TRUE(fallback);
  plat::gfx::LoseSurfaces();
  // Surviving a loss that spares system memory is the proof that the surface was placed there.
  EXPECT_EQ(fallback->IsLost(), DD_OK);

  // Back to the starting budget, so that the free amount can be compared with the one taken
  // before.
  plat::gfx::SetVideoMemoryBudget(256u << 20);
  ASSERT_EQ(display.primary->Restore(), DD_OK);
  IDirectDrawSurface7* video = display.OffScreen(32, 32, DDSCAPS_VIDEOMEMORY);
  ASSERT_EQ(display.dd->GetAvailableVidMem(&caps, &total, &freeBytes), DD_OK);
  // Each row is 128 bytes plus 16 of padding, and 32 rows make 4608. The fallback surface adds
  // nothing, since it is not in video memory.
  EXPECT_EQ(before - freeBytes, static_cast<DWORD>((32 * 4 + 16) * 32));
  EXPECT_TRUE(video);

  // Failures are set by method name and each waits for the next call of its own method, so the two
  // can be armed together.
  plat::gfx::FailNext("CreateSurface", DDERR_GENERIC);
  plat::gfx::FailNext("SetDisplayMode", DDERR_INVALIDMODE);
  EXPECT_EQ(display.dd->CreateSurface(&desc, &s, nullptr), DDERR_GENERIC);
  // 60 Hz is normally accepted, so this refusal can only be the injected one.
  EXPECT_EQ(display.dd->SetDisplayMode(640, 480, 32, 60, 0), DDERR_INVALIDMODE);
  EXPECT_EQ(display.dd->SetDisplayMode(640, 480, 32, 0, 0), DD_OK);  // only the next call failed
  EXPECT_TRUE(display.OffScreen(8, 8));
}

TEST_F(GfxDDraw, EightBitTextUsesThePrimaryPalette) {
  Display display(8);
  // The one entry with any blue. The text colour (250, 10, 250) is very near it and far from the
  // rest of the ramp, so the nearest match must be 77.
  display.entries[77] = PALETTEENTRY{255, 0, 255, PC_RESERVED};
  ASSERT_EQ(display.palette->SetEntries(0, 77, 1, &display.entries[77]), DD_OK);
  IDirectDrawSurface7* s = display.OffScreen(32, 16);
  ASSERT_EQ(FillValue(s, 0), DD_OK);
  HDC dc = nullptr;
  ASSERT_EQ(s->GetDC(&dc), DD_OK);
  HFONT font = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "");
  ASSERT_TRUE(font);
  HGDIOBJ old = SelectObject(dc, font);
  // Keeps the background unpainted, so dots without ink stay at index 0 and can be told from text.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(250, 10, 250));
  ASSERT_TRUE(TextOutA(dc, 0, 0, "M", 1));
  // The old font goes back before DeleteObject, because GDI objects must not be deleted while
  // selected into a device context.
  SelectObject(dc, old);
  ASSERT_EQ(s->ReleaseDC(dc), DD_OK);
  DeleteObject(font);
  int inked = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      const uint32_t v = At(s, x, y);
      if (v) {
        // Index 77 is the only one allowed for ink: smoothed edges would bring in other indices.
        EXPECT_EQ(v, 77u);
        ++inked;
      }
    }
  // Without this the loop would also pass on a surface where no text was drawn.
  EXPECT_GT(inked, 10);
}

}  // namespace
