// The drawing layer's records: surfaces with their two back-end parts, the Direct3D and
// DirectDraw contexts, pixel-format records, bitmap definitions, and the layer's globals.
//
// Every operation of the layer takes its Direct3D path while lpDTCon is non-null and its
// DirectDraw path otherwise.
#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/wintypes.h"

// Where a Direct3D texture lives.
enum DTMEMORYTYPE : int32_t {
  DTMEMORYTYPE_VIDEO_RT = 0,    // empty surfaces: render target + system copy; pictures: managed
  DTMEMORYTYPE_SYSTEM = 1,      // dynamic texture in system memory
  DTMEMORYTYPE_VIDEO_NORT = 2,  // taken as DTMEMORYTYPE_VIDEO_RT
};

struct DTDATA {
  int32_t nTextureNo = 0;
  IDirect3DSurface9* lpSurface = nullptr;
  IDirect3DSurface9* lpSystemSurface = nullptr;
  IDirect3DVertexBuffer9* lpVB = nullptr;
  IDirect3DTexture9* lpTexture = nullptr;
  D3DSURFACE_DESC desc{};
  DTMEMORYTYPE nMemType = DTMEMORYTYPE_VIDEO_RT;
  int32_t bColorKey = 0;
  int32_t bRenderTarget = 0;
  uint8_t* lpIndexMap = nullptr;
};

struct DDRAWPART {
  IDirectDrawSurface7* lpDDS = nullptr;
  uint8_t* lpIndexMap = nullptr;
};

struct DDSURFACEDATA {
  DTDATA* lpDT;
  DDRAWPART* lpDDPart;
  char szName[260];
  int32_t nWidth, nHeight;
  int32_t nTexWidth, nTexHeight;
  char szFile[260];
  int32_t nDDMem;
  int32_t nMirrorW, nMirrorH;
  DDSURFACEDATA* lpShare;
  int32_t bLost;

  DDSURFACEDATA();
  // Allocates the part of the back end in use when it is missing.
  void AllocBackEnd();
};

// A bitmap definition: what one surface of a table holds.
struct DDBMPDEF {
  char szFile[260];
  int32_t bColorKey;
  int32_t nDDMem;
  int32_t nD3DMem;
  int32_t bShare;
  int32_t bIndexMap;
  int32_t bOptional;
  int32_t nMirrorW, nMirrorH;
  int32_t nEmptyW, nEmptyH;
};

struct DDPIXELINFO {
  int32_t nShiftR, nShiftG, nShiftB, nShiftA;
  int32_t nMaxR, nMaxG, nMaxB, nMaxA;
};

struct DTCONTEXT {
  D3DFORMAT fmtBackBuffer = D3DFMT_UNKNOWN;
  D3DFORMAT fmtTexture = D3DFMT_UNKNOWN;
  D3DPRESENT_PARAMETERS d3dpp{};
  int32_t nAdapter = 0;
  D3DDEVTYPE devType = D3DDEVTYPE_HAL;
  D3DFORMAT fmtDisplay = D3DFMT_UNKNOWN;
  D3DCAPS9 d3dCaps{};
  int32_t bPow2 = 0;
  int32_t bSquareOnly = 0;
  int32_t bDynamicTexture = 0;
  int32_t bVirBackBuffer = 0;
  DDSURFACEDATA* lpRestTarget = nullptr;
  int32_t bCopyVirBack = 0;
  RGBTRIPLE rgbTransmit{};
  RGBTRIPLE rgbTransmitBmp{};
  uint32_t dwTransmitTex = 0;
  uint32_t dwTransmitBack = 0;
  uint16_t wTransmitTex_16 = 0;
  uint16_t wTransmit_16 = 0;
  int32_t bSceneOpen = 0;
  uint32_t dwDrawColor = 0xFFFFFFFF;
  int32_t dwColorOp = D3DTOP_MODULATE;
  int32_t dwAlphaOp = D3DTOP_MODULATE;
  int32_t nTextureCount = 0;
  int32_t nFontCount = 0;
  std::string strTextureError;
};

struct DDCONTEXT {
  RGBTRIPLE rgbTransmit{};
  RGBTRIPLE rgbTransmitBmp{};
  int32_t nFontCount = 0;
};

// One entry of g_SurfaceList: the surface and the texture number it had when listed.
// Entries are found and removed by the number, never by comparing records that may
// have moved.
struct DDSURFACELISTENTRY {
  DDSURFACEDATA* lpSD;
  int32_t nTextureNo;
};

// The layer's own surfaces.
extern DDSURFACEDATA BackBuffer, VirBackBuffer, WorkSD, PrimarySD, ScreenCopySD;

extern DTCONTEXT* lpDTCon;
extern DDCONTEXT* lpDDCon;
extern IDirectDraw7* g_lpDD;
extern IDirect3D9* g_lpD3D;
extern IDirect3DDevice9* lpDevice;
extern IDirectDrawPalette* g_lpDDPalette;
extern IDirectDrawClipper* g_lpClipper;

// Settings recorded by DDInit.
extern int g_bUseD3D;
extern HWND g_hWndDD;
extern int g_nScreenW, g_nScreenH, g_nBpp;
extern int g_bVSync, g_nWindowMode, g_nBackBufferMode, g_nRefreshRate, g_bSetRefresh;
extern DDSURFACEDATA* g_lpSurfaceTable;
extern DDBMPDEF* g_lpBmpDefs;
extern int g_nSurfaceCount;
extern int g_bDDActive, g_bDDInitDone;
extern RECT g_rcClient;

extern uint32_t g_dwColorKey;
extern PALETTEENTRY g_Palette[256];
extern PALETTEENTRY g_PaletteCopy[256];
extern DDPIXELINFO g_PixelInfo, g_BackPixelInfo;
// The surfaces made, in the order of creation (a lost device makes them again in this
// order).  Read it directly; change it only through the calls below, which keep its index
// by texture number so that each takes constant time.
extern std::list<DDSURFACELISTENTRY> g_SurfaceList;
void ListSurface(DDSURFACEDATA* lpSD, int32_t nTextureNo);
// Takes out every entry of the number.
void UnlistSurface(int32_t nTextureNo);
// Points every entry of the number at lpSD (its record moved).
void RelistSurface(int32_t nTextureNo, DDSURFACEDATA* lpSD);
void ClearSurfaceList();

// Clears every global of the layer back to its state before start-up (after DDUnInit).
void DDResetGlobals();
