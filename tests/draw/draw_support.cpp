/*
 * Gives the drawing tests their display configurations, a computed palette, generated bitmaps and
 * a fixture that runs a drawing session. Bitmaps hold palette indices; PaletteArgb turns an index
 * into a colour and Shown rounds it as the configuration does, ready to compare with a captured
 * frame. SetUp clears shared state and writes the palette file, then a test writes its bitmaps,
 * calls Open and draws. TearDown closes the session and resets the globals.
 */
#include "draw_support.h"

#include "support/bmp_def.h"

#include <cstring>
#include <filesystem>

#include "draw/backend/init.h"
#include "draw/palette/palette.h"
#include "draw/blit/present_capture.h"
#include "draw/blit/scene.h"
#include "foundation/frame_timing.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "support/fast_clock.h"
#include "platform/win/msgbox.h"

namespace draw_test {

using plat::gfx::PixelFormat;

const std::vector<Config>& AllConfigs() {
  static const std::vector<Config> configs = {
      {"DD8Full", 0, 8, 0}, {"DD16Full", 0, 16, 0}, {"DD32Window", 0, 32, 1},
      {"D3D16Full", 1, 16, 0}, {"D3D32Window", 1, 32, 1}};
  return configs;
}

// GoogleTest needs these names unique and free of spaces or punctuation.
std::string ConfigName(const ::testing::TestParamInfo<Config>& info) { return info.param.name; }

const PALETTEENTRY* TestPalette() {
  static PALETTEENTRY pal[256];
  static bool made = false;
  if (!made) {
    pal[0] = {255, 0, 255, 0};
    for (int i = 1; i < 256; ++i) {
      PALETTEENTRY e{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 7) & 0xFF), 0};
      // No other entry may equal entry 0 once channels are cut to five bits. Entry 255, (255, 0,
      // 249), would, so its blue becomes 121.
      if ((e.peRed >> 3) == 31 && (e.peGreen >> 3) == 0 && (e.peBlue >> 3) == 31) e.peBlue ^= 0x80;
      pal[i] = e;
    }
    made = true;
  }
  return pal;
}

uint32_t PaletteArgb(int index) {
  const PALETTEENTRY& e = TestPalette()[index];
  return 0xFF000000u | static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
}

std::string Bmp8(int w, int h, const std::function<int(int, int)>& index) {
  plat::gfx::PixelBuffer buf(w, h, PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
  return plat::gfx::EncodeBmp(buf.view(), TestPalette());
}

std::string PaletteBmp() {
  // Eight blank rows, then every index once in a 16 by 16 block: (3, 10) holds 35.
  return Bmp8(16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; });
}

uint32_t Shown(const Config& c, uint32_t argb) {
  using namespace plat::gfx;
  uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  if (c.nBpp == 16) {
    r = Widen5To8(r >> 3);
    b = Widen5To8(b >> 3);
    // Direct3D green passes through five bits before six, DirectDraw goes straight to six: 100
    // becomes 12 of 31 or 25 of 63.
    g = c.bUseD3D ? Widen6To8(Widen5To8(g >> 3) >> 2) : Widen6To8(g >> 2);
  }
  return 0xFF000000u | r << 16 | g << 8 | b;
}

DDBMPDEF Def(const char* file, int bColorKey, int nDDMem, int nD3DMem, int bShare, int nMirrorW, int bOptional) {
  return testing_support::MakeBmpDef(file, bColorKey, nDDMem, nD3DMem, bShare, nMirrorW, bOptional);
}

void DrawTest::SetUp() {
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  // Must follow ResetHooks, which could undo it.
  plat::gfx::SetPitchPadding(16);
  testing_support::UseFastClock();
  ResetFrameTiming();
  plat::ForceHeadless(1);
  plat::SetMessageBoxScript(nullptr);
  plat::TakeMessageBoxLog();
  plat::gfx::SetDesktopDepth(GetParam().nWindowMode ? GetParam().nBpp : 32);
  Write("bmp\\plt\\Palette.bmp", PaletteBmp());
}

void DrawTest::TearDown() {
  if (m_open) DDUnInit();
  DDResetGlobals();
  plat::SetClockSource(nullptr);
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  plat::ForceHeadless(-1);
}

void DrawTest::Write(const std::string& projectPath, const std::string& bytes) {
  std::string os = m_dir.path() + "/" + projectPath;
  for (char& ch : os)
    if (ch == '\\') ch = '/';
  // Folders are created first, since opening a file for writing does not make them.
  std::filesystem::create_directories(std::filesystem::path(os).parent_path());
  testing_support::WriteFileBytes(os, bytes);
}

void DrawTest::Open(const std::vector<DDBMPDEF>& defs) {
  const Config& c = GetParam();
  m_defs = defs;
  // Unused slots get a filler definition, so all 71 entries passed to DDInit exist.
  m_defs.resize(71, Def("E"));
  m_table.assign(71, DDSURFACEDATA());
  ASSERT_TRUE(DDInit(c.bUseD3D, nullptr, 640, 480, c.nBpp, 1, c.nWindowMode, 1, 60, 1, m_table.data(), m_defs.data(), 71));
  // Set before the palette loads, so TearDown still shuts down if a later step fails.
  m_open = true;
  ASSERT_TRUE(DDLoadPaletteFromFile(g_Palette, m_defs[0].szFile));
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  ASSERT_TRUE(DDSetTransmit(m_defs[0].szFile));
}

std::vector<uint32_t> DrawTest::Frame() {
  std::vector<uint32_t> f;
  // ASSERT cannot be used in a function that returns a value.
  EXPECT_EQ(DDCaptureFrame(f), 1) << "presented and shown whole";
  return f;
}

}  // namespace draw_test
