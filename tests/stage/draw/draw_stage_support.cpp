/*
 * Opens the drawing layer for one stage test and takes it down again, with helpers that write
 * palette pictures, fill surface slots and read single dots back. Open prepares the platform state
 * and a private folder, starts the layer over the global slot table, loads the test palette and
 * only then builds the stage world. TearDown undoes this in reverse, since the slots, surface
 * groups and palette are globals that the next test shares. WriteBmp needs the folder made by
 * Open, and LoadSlot needs the picture file written first.
 */
#include "stage/draw/draw_stage_support.h"

#include <cstring>
#include <filesystem>

#include "draw/backend/init.h"
#include "draw/palette/palette.h"
#include "draw/surface/create.h"
#include "draw/blit/fill.h"
#include "draw/surface/lock.h"
#include "foundation/frame_timing.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "draw/surface/bitmaps.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"

namespace drawtest {

const PALETTEENTRY* Palette() {
  static PALETTEENTRY pal[256];
  static bool made = false;
  if (!made) {
    pal[0] = {255, 0, 255, 0};
    // Blue wraps at 256, so entry 40 is (40, 215, 24), because 280 & 255 is 24.
    for (int i = 1; i < 256; ++i)
      pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), 0};
    made = true;
  }
  return pal;
}

const std::vector<Flavour>& Flavours() {
  static const std::vector<Flavour> all = {
      {"DD8", 0, 8, 0}, {"DD32", 0, 32, 1}, {"D3D16", 1, 16, 0}, {"D3D32", 1, 32, 1}};
  return all;
}

std::string FlavourName(const ::testing::TestParamInfo<Flavour>& info) { return info.param.name; }

void StageDrawTest::Open(const Flavour& f) {
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  ResetFrameTiming();
  plat::ForceHeadless(1);
  plat::gfx::SetDesktopDepth(f.nWindowMode ? f.nBpp : 32);
  m_dir = std::make_unique<testing_support::ScopedTempDir>();
  // The top 8 rows hold index 0 and the 16 rows below run through the whole palette: dot (15, 23)
  // gives 16 * 15 + 15 = 255.
  WriteBmp("pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
  FillBitmapDefs();
  for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
  ASSERT_TRUE(DDInit(f.bUseD3D, nullptr, 640, 480, f.nBpp, 1, f.nWindowMode, 1, 60, 1, g_SurfaceTable, g_BmpDefs,
                     kSurfaceSlots));
  // Set only after DDInit succeeded. A failed ASSERT leaves Open early, and TearDown then skips
  // DDUnInit.
  m_open = true;
  if (f.bUseD3D) SetSharedSlots();
  ASSERT_TRUE(DDLoadPaletteFromFile(g_Palette, "pal.bmp"));
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  ASSERT_TRUE(DDSetTransmit("pal.bmp"));
  m_world = std::make_unique<stagetest::StageWorld>();
}

void StageDrawTest::TearDown() {
  // The world goes first, then the surfaces, and the layer last, so that surfaces are released
  // while the layer is still open.
  m_world.reset();
  for (auto* group : {&g_CharaSurfaces, &g_SwordSurfaces, &g_EffectSurfaces}) {
    DDReleaseSurfaceVec(*group);
    group->clear();
  }
  for (auto* first : {&g_CharaRowFirst, &g_SwordRowFirst, &g_EffectRowFirst}) first->clear();
  for (DDSURFACEDATA& sd : g_SurfaceTable) DDReleaseSurfaceData(&sd);
  if (m_open) DDUnInit();
  DDResetGlobals();
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  plat::ForceHeadless(-1);
  m_dir.reset();
}

void StageDrawTest::WriteBmp(const std::string& file, int w, int h, const std::function<int(int, int)>& index) {
  plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
  std::string os = m_dir->path() + "/" + file;
  for (char& c : os)
    if (c == '\\') c = '/';
  std::filesystem::create_directories(std::filesystem::path(os).parent_path());
  testing_support::WriteFileBytes(os, plat::gfx::EncodeBmp(buf.view(), Palette()));
}

void StageDrawTest::LoadSlot(int k, const std::string& file, int mirrorW) {
  DDReleaseSurfaceData(&g_SurfaceTable[k]);
  // Read after the release, so the slot's lpShare link has to survive it. Without lpDTCon the
  // picture is loaded unshared.
  const int bShare = lpDTCon && g_SurfaceTable[k].lpShare ? 1 : 0;
  ASSERT_EQ(DDCreateSurfaceFromFile(&g_SurfaceTable[k], file.c_str(), 1, g_nBpp, 0, 0, bShare, 0, mirrorW, 0, 0),
            DDCREATE_OK)
      << file;
}

void StageDrawTest::MakeSlot(int k, int w, int h, int c) {
  DDReleaseSurfaceData(&g_SurfaceTable[k]);
  ASSERT_TRUE(DDCreateSurface(&g_SurfaceTable[k], w, h, 1, 1, 0, 0, 0));
  DDFillRectPal(&g_SurfaceTable[k], 0, 0, w, h, static_cast<DWORD>(c));
}

// A failed lock is reported as a test failure and gives 0xDEADBEEF instead of reading through a
// null pointer.
uint32_t StageDrawTest::Px(DDSURFACEDATA* sd, int x, int y) {
  cSurfaceLock lock;
  EXPECT_TRUE(lock.Lock(sd));
  return lock.m_lpBits ? lock.Get(x, y) : 0xDEADBEEFu;
}

}  // namespace drawtest
