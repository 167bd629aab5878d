/*
 * Writes small palette pictures into a temporary folder and runs the drawing layer headless from
 * inside it. A cBenchFolder must exist first and outlive the cBenchLayer opened on it, because
 * opening changes the process's working folder and pictures are then found by bare name. The calls
 * go Define, Open, Load; closing shuts the layer down, resets its globals and returns to the old
 * folder. Those globals are shared, so only one layer can be open at a time.
 */
#include "bench_draw_support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "platform/gfx/bmp.h"
#include "platform/gfx/hooks.h"
#include "platform/win/msgbox.h"

cBenchFolder::cBenchFolder(const char* lpPrefix, PALETTEENTRY (*colour)(int),
                           std::initializer_list<BENCHPICTURE> pictures) {
  std::string tmpl = std::string("/tmp/") + lpPrefix + "_XXXXXX";
  // mkdtemp fills in the X's in place. On failure the path stays empty, which makes WritePicture
  // do nothing and Open return false.
  if (mkdtemp(tmpl.data())) m_strPath = tmpl;
  m_Pal[0] = {255, 0, 255, 0};
  for (int i = 1; i < 256; ++i) m_Pal[i] = colour(i);
  // Below the blank rows each dot is its own entry: (0, 8) gives 0 and (15, 23) gives 16 * 15 + 15
  // = 255.
  WritePicture({"pal.bmp", 16, 24, [](int x, int y) { return y < 8 ? 0 : 16 * (y - 8) + x; }});
  for (const BENCHPICTURE& pic : pictures) WritePicture(pic);
}

cBenchFolder::~cBenchFolder() {
  std::error_code ec;
  if (!m_strPath.empty()) std::filesystem::remove_all(m_strPath, ec);
}

void cBenchFolder::WritePicture(const BENCHPICTURE& pic) const {
  if (m_strPath.empty()) return;
  plat::gfx::PixelBuffer buf(pic.nWidth, pic.nHeight, plat::gfx::PixelFormat::Index8);
  for (int y = 0; y < pic.nHeight; ++y)
    for (int x = 0; x < pic.nWidth; ++x) buf.view().Set(x, y, static_cast<uint32_t>(pic.index(x, y)));
  plat::gfx::SaveBmpFile(m_strPath + "/" + pic.lpName, buf.view(), m_Pal);
}

cBenchLayer::cBenchLayer() {
  for (int k = 0; k < static_cast<int>(m_Defs.size()); ++k) Define(k, "E");
}

cBenchLayer::~cBenchLayer() {
  DDUnInit();
  DDResetGlobals();
  if (!m_strOldDir.empty() && chdir(m_strOldDir.c_str()) != 0) m_strOldDir.clear();
}

void cBenchLayer::Define(int k, const char* lpFile, int key, int share, int mirrorW) {
  DDBMPDEF& d = m_Defs[static_cast<size_t>(k)];
  std::memset(&d, 0, sizeof(d));
  std::strncpy(d.szFile, lpFile, sizeof(d.szFile) - 1);
  d.bColorKey = key;
  d.bShare = share;
  d.nMirrorW = mirrorW;
}

bool cBenchLayer::Open(const cBenchFolder& folder, bool d3d, int bpp) {
  // The pictures are read from the folder while the layer is open.
  char old[4096];
  if (folder.Path().empty() || !getcwd(old, sizeof(old)) || chdir(folder.Path().c_str()) != 0) return false;
  // Recorded only once chdir has succeeded, so the destructor goes back only if the folder was
  // really changed.
  m_strOldDir = old;
  plat::gfx::ResetHooks();
  plat::ForceHeadless(1);
  const int window = bpp == 32 ? 1 : 0;
  if (!DDInit(d3d, nullptr, 640, 480, bpp, 0, window, 1, 60, 0, m_Table.data(), m_Defs.data(),
              static_cast<int>(m_Table.size())) ||
      !DDLoadPaletteFromFile(g_Palette, "pal.bmp") || !DDSetTransmit("pal.bmp"))
    return false;
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  return true;
}

bool cBenchLayer::Load(std::initializer_list<int> entries) {
  return DDLoadBitmaps(m_Table.data(), entries.begin(), static_cast<int>(entries.size()));
}
