// Lost devices and surfaces: a Direct3D reset makes every listed surface again (render
// targets cleared and flagged, pictures reloaded, system-memory textures kept); lost
// DirectDraw surfaces are restored and refilled; a device or primary that is not lost is
// left as it is.
#include <gtest/gtest.h>

#include <cstdio>

#include "draw/backend/restore.h"
#include "draw/blit/batch.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "draw/effect/translucent.h"
#include "platform/gfx/hooks.h"
#include "draw/restore/restore_support.h"

namespace {

using namespace restore_test;
using draw_test::DrawTest;
using draw_test::PaletteArgb;
using draw_test::Shown;

class RestoreTest : public DrawTest {
 protected:
  void OpenTable() {
    Write("bmp\\a.bmp", draw_test::Bmp8(kPicW, kPicH, PictureIndex));
    Open(TableDefs());
    ASSERT_TRUE(LoadSlots(m_table.data(), {kPicture, kSysPicture, kEmpty, kSysEmpty}));
  }
  DDSURFACEDATA& Slot(int k) { return m_table[static_cast<size_t>(k)]; }
  // The picture drawn at the top-left of the back buffer shows its own colours.
  void ExpectPictureShows(int slot) {
    DDFillPal(&BackBuffer, 0);
    DDBlt(&BackBuffer, 0, 0, kPicW, kPicH, &Slot(slot), 0, 0, 0);
    const std::vector<uint32_t> f = Frame();
    for (int y = 0; y < kPicH; ++y)
      for (int x = 0; x < kPicW; ++x)
        ASSERT_EQ(At(f, x, y), Shown(GetParam(), PaletteArgb(PictureIndex(x, y)))) << x << "," << y;
  }
};

using D3DRestoreTest = RestoreTest;
using DDRestoreTest = RestoreTest;

// What the reset may change of a Direct3D surface.
struct D3DState {
  IDirect3DTexture9* texture;
  IDirect3DSurface9* surface;
  std::vector<uint32_t> pixels;
  int bLost;
  bool operator==(const D3DState&) const = default;
};
D3DState StateOf(const DDSURFACEDATA& sd) { return {sd.lpDT->lpTexture, sd.lpDT->lpSurface, Pixels(sd), sd.bLost}; }

TEST_P(D3DRestoreTest, AResetRemakesRenderTargetsFlaggedAndPicturesWithTheirPixels) {
  OpenTable();
  const std::vector<uint32_t> cleared = Pixels(Slot(kEmpty));
  DDFillRectRGB(&Slot(kEmpty), 0, 0, kEmptyW, kEmptyH, 0xFF204060);
  DDFillRectRGB(&Slot(kSysEmpty), 0, 0, kEmptyW, kEmptyH, 0xFF204060);
  DDEndScene();
  const std::vector<int> slots = {kPicture, kSysPicture, kEmpty, kSysEmpty};
  std::vector<D3DState> before;
  for (int k : slots) before.push_back(StateOf(Slot(k)));
  ASSERT_NE(before[2].pixels, cleared);
  ASSERT_NE(before[3].pixels, std::vector<uint32_t>(before[3].pixels.size(), 0u));
  const uint64_t memoryBefore = plat::gfx::VideoMemoryUsed();

  // Lost for one more answer, then a reset that fails: nothing is touched until the
  // device can be reset, and a failed reset is tried again on the next request.
  plat::gfx::LoseDevices(1);
  EXPECT_EQ(DDRestoreSurface(), 0);
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(StateOf(Slot(slots[i])), before[i]) << slots[i];
  plat::gfx::FailNext("Reset", E_FAIL);
  EXPECT_EQ(DDRestoreSurface(), 0);
  EXPECT_EQ(DDRestoreSurface(), 1);

  EXPECT_EQ(Pixels(Slot(kPicture)), before[0].pixels);
  EXPECT_EQ(Slot(kPicture).bLost, 0);
  EXPECT_EQ(StateOf(Slot(kSysPicture)), before[1]) << "a system-memory picture is not made again";
  EXPECT_EQ(Pixels(Slot(kEmpty)), cleared) << "a render target comes back cleared";
  EXPECT_EQ(Slot(kEmpty).bLost, 1);
  EXPECT_EQ(Slot(kSysEmpty).lpDT->lpTexture, before[3].texture);
  EXPECT_EQ(Pixels(Slot(kSysEmpty)), before[3].pixels) << "a system-memory texture keeps its contents";
  EXPECT_EQ(Slot(kSysEmpty).bLost, 1);
  for (DDSURFACEDATA* sd : {&VirBackBuffer, &WorkSD}) {
    EXPECT_NE(sd->lpDT->lpTexture, nullptr) << sd->szName;
    EXPECT_EQ(sd->bLost, 1) << sd->szName;
  }
  EXPECT_EQ(plat::gfx::VideoMemoryUsed(), memoryBefore) << "the old textures are gone";
  EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3D_OK);
  ExpectPictureShows(kPicture);
}

TEST_P(D3DRestoreTest, AHealthyDeviceIsLeftAsItIs) {
  OpenTable();
  DDFillRectRGB(&Slot(kEmpty), 0, 0, kEmptyW, kEmptyH, 0xFF204060);
  DDEndScene();
  const std::vector<int> slots = {kPicture, kSysPicture, kEmpty, kSysEmpty};
  std::vector<D3DState> before;
  for (int k : slots) before.push_back(StateOf(Slot(k)));
  IDirect3DSurface9* back = BackBuffer.lpDT->lpSurface;

  EXPECT_EQ(DDRestoreSurface(), 1);
  EXPECT_TRUE(DDRestore()) << "DirectDraw's restore does nothing with Direct3D";
  for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(StateOf(Slot(slots[i])), before[i]) << slots[i];
  EXPECT_EQ(BackBuffer.lpDT->lpSurface, back);
  ExpectPictureShows(kPicture);
}

// What a restore may change of a DirectDraw surface.
struct DDState {
  std::vector<uint32_t> pixels;
  int bLost;
  bool lost;
  bool operator==(const DDState&) const = default;
};
DDState StateOf(DDSURFACEDATA& sd) {
  return {Pixels(sd), sd.bLost, sd.lpDDPart->lpDDS->IsLost() == DDERR_SURFACELOST};
}

TEST_P(DDRestoreTest, LostSurfacesAreRestoredPicturesReloadedAndThePaletteSetAgain) {
  OpenTable();
  DDFillPal(&Slot(kEmpty), 7);
  DDFillPal(&Slot(kSysEmpty), 7);
  const DDState picture = StateOf(Slot(kPicture)), sysPicture = StateOf(Slot(kSysPicture));
  const DDState sysEmpty = StateOf(Slot(kSysEmpty));
  // The display loses everything: video and system memory, and at 8 bits the palette.
  plat::gfx::LoseSurfaces(true);
  const PALETTEENTRY black[256] = {};
  if (g_nBpp == 8) {
    ASSERT_EQ(g_lpDDPalette->SetEntries(0, 0, 256, black), DD_OK);
  }

  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(DDRestoreSurface(), 1) << "Direct3D's reset does nothing with DirectDraw";
  EXPECT_EQ(PrimarySD.lpDDPart->lpDDS->IsLost(), DD_OK);
  EXPECT_EQ(BackBuffer.lpDDPart->lpDDS->IsLost(), DD_OK);
  EXPECT_EQ(StateOf(Slot(kPicture)), picture) << "a video-memory picture is reloaded";
  EXPECT_EQ(StateOf(Slot(kSysPicture)), sysPicture) << "restored, not refilled, not flagged";
  EXPECT_EQ(StateOf(Slot(kSysEmpty)), sysEmpty);
  const DDState empty = StateOf(Slot(kEmpty));
  EXPECT_EQ(empty.pixels, std::vector<uint32_t>(kEmptyW * kEmptyH, 0u)) << "restored empty";
  EXPECT_EQ(empty.bLost, 1);
  EXPECT_FALSE(empty.lost);
  ExpectPictureShows(kPicture);
}

// Pictures are lost before anything read them (their dots may still be waiting to be
// written): both come back whole.
TEST_P(DDRestoreTest, PicturesLostBeforeTheirFirstUseComeBackWhole) {
  OpenTable();
  plat::gfx::LoseSurfaces(true);
  EXPECT_TRUE(DDRestore());
  ExpectPictureShows(kPicture);
  ExpectPictureShows(kSysPicture);
}

TEST_P(DDRestoreTest, NothingIsDoneWhileThePrimaryIsNotLost) {
  OpenTable();
  plat::gfx::LoseSurfaces();
  ASSERT_EQ(PrimarySD.lpDDPart->lpDDS->Restore(), DD_OK);
  const DDState empty = StateOf(Slot(kEmpty));
  EXPECT_TRUE(DDRestore());
  EXPECT_EQ(StateOf(Slot(kEmpty)), empty) << "the table is the owners' business until the primary is lost";
  EXPECT_TRUE(empty.lost);
}

using AnyRestoreTest = RestoreTest;

TEST_P(AnyRestoreTest, APictureWhoseReloadFailedDrawsNothing) {
  OpenTable();
  // The picture's file goes away, then the display loses its surfaces.
  std::remove((m_dir.path() + "/bmp/a.bmp").c_str());
  if (lpDTCon) {
    plat::gfx::LoseDevices(0);
    ASSERT_EQ(DDRestoreSurface(), 1);
  } else {
    plat::gfx::LoseSurfaces(true);
    ASSERT_TRUE(DDRestore());
  }
  DDFillPal(&BackBuffer, 5);
  DDBlt(&BackBuffer, 0, 0, kPicW, kPicH, &Slot(kPicture), 0, 0, DDBLT_OPAQUE);
  DDBlt(&BackBuffer, 20, 0, kPicW, kPicH, &Slot(kPicture), 0, 0, DDBLT_TRANSPARENT);
  DDStretchBlt(&BackBuffer, 40, 0, 2 * kPicW, 2 * kPicH, &Slot(kPicture), 0, 0, kPicW, kPicH, DDBLT_OPAQUE);
  const std::vector<uint8_t> blend(65536, 0);
  DDBltHalf(&BackBuffer, 60, 0, kPicW, kPicH, &Slot(kPicture), 0, 0, DDBLT_OPAQUE, blend.data());
  DDBeginBatch(0);
  DDBlt(&BackBuffer, 80, 0, kPicW, kPicH, &Slot(kPicture), 0, 0, DDBLT_OPAQUE);
  DDEndBatch();
  const std::vector<uint32_t> f = Frame();
  const uint32_t back = Shown(GetParam(), PaletteArgb(5));
  int wrong = 0;
  for (int y = 0; y < 2 * kPicH; ++y)
    for (int x = 0; x < 100; ++x)
      if (At(f, x, y) != back) ++wrong;
  EXPECT_EQ(wrong, 0) << "dots of the lost picture at (0, 0): " << std::hex << At(f, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(All, AnyRestoreTest, ::testing::ValuesIn(draw_test::AllConfigs()), draw_test::ConfigName);
INSTANTIATE_TEST_SUITE_P(D3D, D3DRestoreTest, ::testing::ValuesIn(Configs(1)), draw_test::ConfigName);
INSTANTIATE_TEST_SUITE_P(DD, DDRestoreTest, ::testing::ValuesIn(Configs(0)), draw_test::ConfigName);

}  // namespace
