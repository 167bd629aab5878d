/*
 * Builds a small drawing environment for each effect test and reads the result back as pixels.
 * SetUp writes generated 8-bit pictures to disk, points the global bitmap definitions at them,
 * opens the back end named by the test parameter, then loads the palette and the bitmaps. Tests
 * draw onto BackBuffer, usually from CharaSource, and compare Frame or FrameSum with Shown colours
 * or stored checksums. The definitions, surfaces and palette are process-wide globals, so TearDown
 * has to put them back before the next test.
 */
#include "stage/chara_effect/fx_layer.h"

#include <cstring>
#include <filesystem>
#include <iterator>

#include "draw/backend/init.h"
#include "draw/blit/fill.h"
#include "draw/blit/present_capture.h"
#include "draw/blit/scene.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "foundation/frame_timing.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "support/fast_clock.h"
#include "platform/win/msgbox.h"
#include "support/bmp_def.h"

namespace fxtest {

namespace {

// Red equals the index, so entries 1 to 255 all differ and a wrong index shows up as a wrong
// colour. Entry 43 is (43, 212, 55), the blue being 43 * 37 = 1591, of which the low byte is kept.
const PALETTEENTRY* Palette() {
  static PALETTEENTRY pal[256];
  static bool made = false;
  if (!made) {
    pal[0] = {255, 0, 255, 0};
    for (int i = 1; i < 256; ++i) pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                            static_cast<BYTE>((i * 37) & 0xFF), 0};
    made = true;
  }
  return pal;
}

std::string Bmp8(int w, int h, int (*index)(int, int)) {
  plat::gfx::PixelBuffer buf(w, h, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) buf.view().Set(x, y, static_cast<uint32_t>(index(x, y)));
  return plat::gfx::EncodeBmp(buf.view(), Palette());
}

void Write(const std::string& projectPath, const std::string& bytes) {
  std::string os = projectPath;
  // Project paths use backslashes, which std::filesystem takes as a separator only on Windows;
  // without this no parent folder would be found elsewhere.
  for (char& ch : os)
    if (ch == '\\') ch = '/';
  std::filesystem::create_directories(std::filesystem::path(os).parent_path());
  testing_support::WriteFileBytes(os, bytes);
}

DDBMPDEF Def(const char* file, int key, int ddMem, int share, int mirror, int w = 0, int h = 0, int d3dMem = 0) {
  return testing_support::MakeBmpDef(file, key, ddMem, d3dMem, share, mirror, 0, w, h);
}

// The character: a 32 x 32 figure on a transparent ground, cell 1 another figure.
int CharaDot(int x, int y) {
  // The colour encodes the position: dot (4, 2) of cell 0 gives 40 + 0 + 3 + 0 = 43, and the same
  // dot of cell 1 gives 103. Tests rely on these values to tell which source dot landed where.
  const int cx = x % 32, cell = x / 32;
  if (cx < 4 || y < 2 || cx > 27 || y > 29) return 0;
  return 40 + cell * 60 + (cx / 4) * 3 + (y / 8);
}
// Accessory: rows of different colours, 128 x 224 (taller than 208).
int AccessoryDot(int, int y) { return 100 + y / 2; }
int MarkDot(int x, int y) { return (x + y) % 3 == 0 ? 0 : 200; }
// Below eight rows of index 0, each index appears once: (0, 8) is 0 and (15, 23) is 255.
int PaletteDot(int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; }

}  // namespace

const std::vector<BACKEND>& Backends() {
  static const std::vector<BACKEND> b = {{"DD32", 0, 32}, {"D3D32", 1, 32}};
  return b;
}
// GoogleTest puts this into the test name, so names must be unique and hold only letters, digits
// and underscores.
std::string BackendName(const ::testing::TestParamInfo<BACKEND>& info) { return info.param.name; }

void FxLayerTest::SetUp() {
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  testing_support::UseFastClock();
  ResetFrameTiming();
  plat::ForceHeadless(1);
  plat::SetMessageBoxScript(nullptr);
  plat::TakeMessageBoxLog();
  plat::gfx::SetDesktopDepth(GetParam().nBpp);
  Write("bmp\\plt\\Palette.bmp", Bmp8(16, 24, PaletteDot));
  Write("bmp\\Character1.bmp", Bmp8(64, 32, CharaDot));
  Write("bmp\\Accessory.bmp", Bmp8(128, 224, AccessoryDot));
  Write("bmp\\Mark.bmp", Bmp8(64, 64, MarkDot));

  // Saved before the first overwrite, and before any assertion can leave SetUp, because TearDown
  // copies it back even after a failed start.
  std::memcpy(m_savedDefs, g_BmpDefs, sizeof(g_BmpDefs));
  for (int i = 0; i < kSurfaceSlots; ++i) g_BmpDefs[i] = Def("E", 1, 0, 0, 0);
  g_BmpDefs[0] = Def("bmp\\plt\\Palette.bmp", 0, 1, 0, 0);
  g_BmpDefs[kCharaSlot] = Def("bmp\\Character1.bmp", 1, 0, 0, 0);
  g_BmpDefs[kCharaMirrorSlot] = Def("bmp\\Character1.bmp", 1, 0, 1, 32);
  g_BmpDefs[kCharaTwinSlot] = Def("bmp\\Character1.bmp", 1, 1, 1, 0);
  g_BmpDefs[kCharaTwinMirrorSlot] = Def("bmp\\Character1.bmp", 1, 1, 1, 32);
  g_BmpDefs[43] = Def("bmp\\Mark.bmp", 1, 0, 0, 0);
  g_BmpDefs[44] = Def("bmp\\Mark.bmp", 1, 1, 1, 0);
  g_BmpDefs[kAccessorySlot] = Def("bmp\\Accessory.bmp", 1, 0, 0, 0);
  g_BmpDefs[67] = Def("E", 1, 0, 0, 0, 640, 480);
  g_BmpDefs[68] = Def("E", 1, 1, 1, 0, 640, 480);
  g_BmpDefs[69] = Def("E", 1, 0, 0, 0, 1024, 1024, 2);
  g_BmpDefs[70] = Def("E", 1, 1, 0, 0, 1024, 1024, 1);
  for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
  const BACKEND& b = GetParam();
  ASSERT_TRUE(DDInit(b.bUseD3D, nullptr, 640, 480, b.nBpp, 1, 1, 1, 60, 1, g_SurfaceTable, g_BmpDefs, kSurfaceSlots));
  // Set only once DDInit has succeeded, so that TearDown doesn't close a back end that never
  // opened.
  m_open = true;
  if (b.bUseD3D) SetSharedSlots();
  ASSERT_TRUE(DDLoadPaletteFromFile(g_Palette, g_BmpDefs[0].szFile));
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  ASSERT_TRUE(DDSetTransmit(g_BmpDefs[0].szFile));
  static const int kSlots[] = {kCharaSlot, kCharaMirrorSlot, kCharaTwinSlot, kCharaTwinMirrorSlot, 43, 44,
                               kAccessorySlot, 67, 68, 69, 70};
  ASSERT_TRUE(DDLoadBitmaps(g_SurfaceTable, kSlots, static_cast<int>(std::size(kSlots))));
  DDFillPal(&BackBuffer, 16);
}

void FxLayerTest::TearDown() {
  if (m_open) DDUnInit();
  DDResetGlobals();
  for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
  std::memcpy(g_BmpDefs, m_savedDefs, sizeof(g_BmpDefs));
  plat::SetClockSource(nullptr);
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
  plat::ForceHeadless(-1);
}

// The column picks a 32-dot cell; the generated picture is 64 wide, so only 0 and 1 lie inside it.
DRAWSOURCE FxLayerTest::CharaSource(int column) const {
  DRAWSOURCE s;
  s.pFirst = &g_SurfaceTable[kCharaSlot];
  s.pFirstOpposite = &g_SurfaceTable[kCharaMirrorSlot];
  s.pSecond = &g_SurfaceTable[kCharaTwinSlot];
  s.pSecondOpposite = &g_SurfaceTable[kCharaTwinMirrorSlot];
  s.pDraw = s.pSecond;
  s.pDrawOpposite = s.pSecondOpposite;
  s.x = column * 32;
  s.y = 0;
  return s;
}

// The bands cover all 640 x 480 dots, wiping the previous frame, and the lines must follow them or
// be painted over. Colours run from 20 to 191 and from 230 to 244.
void FxLayerTest::DrawScene() {
  for (int band = 0; band < 20; ++band) DDFillRectPal(&BackBuffer, band * 32, 0, 32, 480, 20 + band * 9);
  for (int row = 0; row < 15; ++row) DDFillRectPal(&BackBuffer, 0, row * 32, 640, 4, 230 + row);
}

std::vector<uint32_t> FxLayerTest::Frame() {
  std::vector<uint32_t> f;
  EXPECT_EQ(DDCaptureFrame(f), 1);
  return f;
}

// FNV-1a over the four bytes of each pixel, lowest first. Shifting fixes the byte order whatever
// the host; changing it, or the scene, invalidates every stored checksum.
uint32_t FxLayerTest::FrameSum() {
  uint32_t h = 2166136261u;
  for (uint32_t p : Frame())
    for (int i = 0; i < 4; ++i) h = (h ^ ((p >> (8 * i)) & 0xFF)) * 16777619u;
  return h;
}

// Reads the loaded palette, so call it after SetUp. An entry of (43, 212, 55) becomes 0xFF2BD437,
// with the top byte set to match captured pixels.
uint32_t FxLayerTest::Shown(int index) const {
  const PALETTEENTRY& e = g_Palette[index];
  return 0xFF000000u | static_cast<uint32_t>(e.peRed) << 16 | static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
}

}  // namespace fxtest
