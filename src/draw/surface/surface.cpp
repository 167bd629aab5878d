/*
 * Defines the drawing layer's globals and keeps the list of surfaces with its index by texture
 * number. The list holds the creation order, while the index stores iterators into it, so each
 * change must touch both. DDResetGlobals puts the settings, palettes, surface records and list
 * back to their initial state.
 */
#include "draw/surface/surface.h"

#include <cstring>
#include <iterator>
#include <unordered_map>

#include "draw/blit/queue.h"

DDSURFACEDATA BackBuffer, VirBackBuffer, WorkSD, PrimarySD, ScreenCopySD;

DTCONTEXT* lpDTCon = nullptr;
DDCONTEXT* lpDDCon = nullptr;
IDirectDraw7* g_lpDD = nullptr;
IDirect3D9* g_lpD3D = nullptr;
IDirect3DDevice9* lpDevice = nullptr;
IDirectDrawPalette* g_lpDDPalette = nullptr;
IDirectDrawClipper* g_lpClipper = nullptr;

int g_bUseD3D = 0;
HWND g_hWndDD = nullptr;
int g_nScreenW = 0, g_nScreenH = 0, g_nBpp = 0;
int g_bVSync = 0, g_nWindowMode = 0, g_nBackBufferMode = 0, g_nRefreshRate = 0, g_bSetRefresh = 0;
DDSURFACEDATA* g_lpSurfaceTable = nullptr;
DDBMPDEF* g_lpBmpDefs = nullptr;
int g_nSurfaceCount = 0;
int g_bDDActive = 0, g_bDDInitDone = 0;
RECT g_rcClient{};

uint32_t g_dwColorKey = 0;
PALETTEENTRY g_Palette[256];
PALETTEENTRY g_PaletteCopy[256];
DDPIXELINFO g_PixelInfo, g_BackPixelInfo;
std::list<DDSURFACELISTENTRY> g_SurfaceList;

namespace {
// The entries of g_SurfaceList by texture number.
std::unordered_multimap<int32_t, std::list<DDSURFACELISTENTRY>::iterator> g_SurfaceIndex;
}  // namespace

void ListSurface(DDSURFACEDATA* lpSD, int32_t nTextureNo) {
  g_SurfaceList.push_back({lpSD, nTextureNo});
  // A std::list iterator stays valid while other entries come and go, which is what lets the index
  // store it.
  g_SurfaceIndex.emplace(nTextureNo, std::prev(g_SurfaceList.end()));
}

void UnlistSurface(int32_t nTextureNo) {
  const auto range = g_SurfaceIndex.equal_range(nTextureNo);
  // The list entries go first, since the iterators that lead to them are in the index range erased
  // next.
  for (auto it = range.first; it != range.second; ++it) g_SurfaceList.erase(it->second);
  g_SurfaceIndex.erase(range.first, range.second);
}

void RelistSurface(int32_t nTextureNo, DDSURFACEDATA* lpSD) {
  const auto range = g_SurfaceIndex.equal_range(nTextureNo);
  // Only the pointer changes, so each entry keeps its place in the creation order.
  for (auto it = range.first; it != range.second; ++it) it->second->lpSD = lpSD;
}

void ClearSurfaceList() {
  g_SurfaceIndex.clear();
  g_SurfaceList.clear();
}

namespace {
// A context still held at process exit is deleted.
struct ContextReaper {
  ~ContextReaper() {
    delete lpDTCon;
    delete lpDDCon;
    lpDTCon = nullptr;
    lpDDCon = nullptr;
  }
} g_reaper;
}  // namespace

// Zero bytes give null pointers and empty names. Members must stay plain data: a std::string or a
// virtual function would be overwritten here.
DDSURFACEDATA::DDSURFACEDATA() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

// Goes by the g_bUseD3D setting, not by lpDTCon, so that setting must be in place first. A part
// already present is kept.
void DDSURFACEDATA::AllocBackEnd() {
  if (g_bUseD3D) {
    if (!lpDT) lpDT = new DTDATA();
  } else if (!lpDDPart) {
    lpDDPart = new DDRAWPART();
  }
}

void DDResetGlobals() {
  // Copies empty records over the old ones without freeing their lpDT or lpDDPart, so those must
  // be released beforehand. The contexts and the device pointers are left as they are.
  BackBuffer = VirBackBuffer = WorkSD = PrimarySD = ScreenCopySD = DDSURFACEDATA();
  g_bUseD3D = 0;
  g_hWndDD = nullptr;
  g_nScreenW = g_nScreenH = g_nBpp = 0;
  g_bVSync = g_nWindowMode = g_nBackBufferMode = g_nRefreshRate = g_bSetRefresh = 0;
  g_lpSurfaceTable = nullptr;
  g_lpBmpDefs = nullptr;
  g_nSurfaceCount = 0;
  g_bDDActive = g_bDDInitDone = 0;
  g_rcClient = RECT{};
  g_dwColorKey = 0;
  std::memset(g_Palette, 0, sizeof(g_Palette));
  std::memset(g_PaletteCopy, 0, sizeof(g_PaletteCopy));
  g_PixelInfo = g_BackPixelInfo = DDPIXELINFO{};
  ClearSurfaceList();
  DDResetQueues();
}
