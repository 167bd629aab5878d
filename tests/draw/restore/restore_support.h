// Helpers of the lost-device tests: the configurations of one back end, a surface
// table with pictures and empty surfaces in both memories, and pixel snapshots.
#pragma once
#include <cstring>
#include <vector>

#include "draw/surface/bitmaps.h"
#include "draw/draw_support.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/ddraw/ddraw.h"

namespace restore_test {

using draw_test::Config;

inline std::vector<Config> Configs(int bUseD3D) {
  std::vector<Config> out;
  for (const Config& c : draw_test::AllConfigs())
    if (c.bUseD3D == bUseD3D) out.push_back(c);
  return out;
}

// Slots of the test table.
constexpr int kPicture = 1;       // picture in video memory
constexpr int kSysPicture = 2;    // picture in system memory
constexpr int kEmpty = 63;        // empty surface in video memory (a render target with Direct3D)
constexpr int kSysEmpty = 64;     // empty surface in system memory
constexpr int kPicW = 8, kPicH = 4;
constexpr int kEmptyW = 16, kEmptyH = 8;

inline int PictureIndex(int x, int y) { return 1 + (3 * x + 5 * y) % 200; }

inline DDBMPDEF EmptyDef(int nDDMem, int nD3DMem, int w = kEmptyW, int h = kEmptyH) {
  DDBMPDEF d = draw_test::Def("E", 1, nDDMem, nD3DMem);
  d.nEmptyW = w;
  d.nEmptyH = h;
  return d;
}

inline std::vector<DDBMPDEF> TableDefs() {
  std::vector<DDBMPDEF> defs(71, draw_test::Def("E"));
  defs[0] = draw_test::Def("bmp\\plt\\Palette.bmp", 0, 1);
  defs[kPicture] = draw_test::Def("bmp\\a.bmp", 1, 0, 0);
  defs[kSysPicture] = draw_test::Def("bmp\\a.bmp", 1, 1, 1);
  defs[kEmpty] = EmptyDef(0, 0);
  defs[kSysEmpty] = EmptyDef(1, 1);
  return defs;
}

inline bool LoadSlots(DDSURFACEDATA* table, std::vector<int> slots) {
  return DDLoadBitmaps(table, slots.data(), static_cast<int>(slots.size()));
}

inline std::vector<uint32_t> Snapshot(const plat::gfx::PixelView& v) {
  std::vector<uint32_t> out;
  for (int y = 0; y < v.height; ++y)
    for (int x = 0; x < v.width; ++x) out.push_back(v.Get(x, y));
  return out;
}

// The pixels a surface holds now, on either back end.
inline std::vector<uint32_t> Pixels(const DDSURFACEDATA& sd) {
  if (sd.lpDT) return sd.lpDT->lpTexture ? Snapshot(plat::gfx::TexturePixels(sd.lpDT->lpTexture)) : std::vector<uint32_t>{};
  return sd.lpDDPart && sd.lpDDPart->lpDDS ? Snapshot(plat::gfx::SurfacePixels(sd.lpDDPart->lpDDS))
                                           : std::vector<uint32_t>{};
}

}  // namespace restore_test
