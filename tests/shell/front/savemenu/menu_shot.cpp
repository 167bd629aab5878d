/*
 * Writes test pictures in a computed palette, opens the drawing layer on them and checks captured
 * frames dot by dot. The files and the expected colours both come from s_palette, so a test can
 * name a colour by its entry number. WritePictures must come before OpenLayer, which loads its
 * palette from a file, and CloseLayer clears the shared tables before the other back end is
 * opened.
 */
#include "shell/front/savemenu/menu_shot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "data/project/system_data.h"
#include "data/tables/label_tables.h"
#include "draw/backend/init.h"
#include "draw/blit/present_capture.h"
#include "draw/blit/scene.h"
#include "draw/font/font.h"
#include "draw/palette/palette.h"
#include "draw/surface/surface.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"

namespace menushot {

namespace {

PALETTEENTRY s_palette[256];
FONTDATA s_fontDefs[kFontCount];

// The multipliers are odd, so modulo 256 no two computed entries share a value in any channel.
// Entry 1 is (37, 131, 143).
void MakePalette() {
  for (int i = 0; i < 256; ++i) {
    s_palette[i].peRed = static_cast<BYTE>((i * 37) & 0xFF);
    s_palette[i].peGreen = static_cast<BYTE>((i * 91 + 40) & 0xFF);
    s_palette[i].peBlue = static_cast<BYTE>((i * 53 + 90) & 0xFF);
    s_palette[i].peFlags = 0;
  }
  s_palette[0] = PALETTEENTRY{255, 0, 255, 0};  // the transparent colour
}

bool WriteIndexed(const char* path, int w, int h, int (*dot)(int, int)) {
  std::vector<uint8_t> bits(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) bits[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(dot(x, y));
  plat::gfx::PixelView view;
  view.bits = bits.data();
  view.width = w;
  view.height = h;
  view.pitch = w;
  view.format = plat::gfx::PixelFormat::Index8;
  return plat::gfx::SaveBmpFile(path, view, s_palette);
}

// Cells are 16 dots wide: x 70, y 5 gives the cursor colour, while x 80 is the pointer's left rim
// and gives 0.
int AccessoryDot(int x, int y) {
  if (y >= 16 || x < 64 || x >= 96) return 0;
  const int cx = x % 16;
  if (cx == 0 || cx == 15 || y == 0 || y == 15) return 0;
  return x < 80 ? kCursorColour : kPointerColour;
}

}  // namespace

uint32_t PaletteColour(int n) {
  // Entry 1 has green 131 once the table is filled, so zero here means it has not been built yet.
  if (s_palette[1].peGreen == 0) MakePalette();
  const PALETTEENTRY& p = s_palette[n & 255];
  return 0xFF000000u | (uint32_t(p.peRed) << 16) | (uint32_t(p.peGreen) << 8) | p.peBlue;
}

// Diagonal stripes of 8 x 8 blocks, so a picture drawn 8 dots off along one axis mismatches
// everywhere: (0, 0) is 20, (8, 8) is 22, and (32, 0) is 20 again.
int WindowColour(int x, int y) { return 20 + (x / 8 + y / 8) % 4; }

// The palette is built first because each file is saved with it. In the colour table, entry 50
// sits at dot (2, 11), as (11 - 8) * 16 + 2 = 50. The first failed write stops the rest.
bool WritePictures() {
  MakePalette();
  std::filesystem::create_directories("bmp/plt");
  // The colour table, and for DirectDraw above 8 bits entry 16 r + x as dot (x, 8 + r)
  // below eight rows of the transparent colour.
  return WriteIndexed("bmp/plt/Palette.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : (y - 8) * 16 + x; }) &&
         WriteIndexed("bmp/Window.bmp", 640, 480, WindowColour) &&
         WriteIndexed("bmp/Accessory.bmp", 128, 64, AccessoryDot) &&
         WriteIndexed("bmp/Symbol.bmp", 26 * 16, 16, [](int, int) { return 0; });
}

bool OpenLayer(bool d3d) {
  plat::ForceHeadless(1);
  plat::gfx::SetDesktopDepth(32);
  if (!DDInit(d3d ? 1 : 0, nullptr, kW, kH, 32, 0, 1, 1, 60, 0, g_SurfaceTable, g_BmpDefs, kSurfaceSlots))
    return false;
  if (d3d) SetSharedSlots();
  if (!DDLoadPaletteFromFile(g_Palette, g_BmpDefs[0].szFile) || !DDSetTransmit(g_BmpDefs[0].szFile)) return false;
  // The fixture starts its fades from this copy, so it must match the palette just loaded.
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  for (int i = 0; i < kFontCount; ++i) {
    // Works on a copy, leaving g_FontDefs unchanged for the next opening. Cache mode 2 is replaced
    // by the ini setting of the back end in use.
    s_fontDefs[i] = g_FontDefs[i];
    std::snprintf(s_fontDefs[i].szFace, sizeof(s_fontDefs[i].szFace), "%s", FontFaceName(g_SystemData.m_nFontFace));
    if (s_fontDefs[i].nCacheMode == 2) s_fontDefs[i].nCacheMode = d3d ? g_SystemIni.D3D_FontCache : g_SystemIni.DD_FontCache;
  }
  DDCreateFonts(g_Fonts, s_fontDefs, kFontCount);
  return true;
}

void CloseLayer() {
  for (cFont& f : g_Fonts) f.Release();
  DDUnInit();
  DDResetGlobals();
  for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
  g_MenuSurfaces.clear();
  g_MenuBmpDefs.clear();
  plat::gfx::ResetHooks();
  plat::gfx::ResetPresentState();
}

std::vector<uint32_t> Present() {
  std::vector<uint32_t> f;
  DDCaptureFrame(f);
  return f;
}

void Keep(const std::vector<uint32_t>& frame, const std::string& name) {
  const char* dir = std::getenv("PLAYER_SHOT_DIR");
  // Without a folder name, or with a frame too short to fill the picture, nothing is written.
  if (!dir || !*dir || frame.size() < static_cast<size_t>(kW) * kH) return;
  std::vector<uint32_t> copy(frame);
  plat::gfx::PixelView view;
  view.bits = reinterpret_cast<uint8_t*>(copy.data());
  view.width = kW;
  view.height = kH;
  view.pitch = kW * 4;
  view.format = plat::gfx::PixelFormat::X8R8G8B8;
  plat::gfx::SaveBmpFile(std::string(dir) + "/" + name + ".bmp", view);
}

// The right and bottom edges are exclusive. A row past the frame's end makes at() throw, but x
// past 639 runs on into the next row.
int CountOther(const std::vector<uint32_t>& frame, int x, int y, int w, int h, uint32_t colour) {
  int n = 0;
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i)
      if (frame.at(static_cast<size_t>(j) * kW + i) != colour) ++n;
  return n;
}

int CountDiffering(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, std::initializer_list<Rect> texts) {
  // Frames of unequal size count as wholly different, 307200 dots, so a failed capture cannot pass
  // as a match with a full one.
  if (a.size() != b.size()) return kW * kH;
  int n = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = static_cast<size_t>(y) * kW + x;
      if (a[i] == b[i]) continue;
      bool inText = false;
      for (const Rect& r : texts) inText = inText || (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h);
      n += !inText;
    }
  return n;
}

// Skips the rim, where the background shows through: for (264, 192) it checks x 265 to 278 and y
// 193 to 206.
bool CellAt(const std::vector<uint32_t>& frame, int x, int y, uint32_t colour) {
  return CountOther(frame, x + 1, y + 1, 14, 14, colour) == 0;
}

}  // namespace menushot
