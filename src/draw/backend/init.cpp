/*
 * Starts and stops the drawing back end, either Direct3D 9 or DirectDraw 7. DDInit stores the
 * settings in globals that the other functions read, then calls DDInitD3D, DDInitFullScreen or
 * DDInitWindow, which create the device, the screen surfaces and the pixel layout. The DirectDraw
 * paths return a step code that DDReportInitError turns into a message. DDUnInit takes down
 * whichever back end exists, surfaces before the objects that made them.
 */
#include "draw/backend/init.h"

#include <cstring>
#include <iterator>

#include "draw/blit/blit.h"
#include "draw/surface/create.h"
#include "draw/surface/lock.h"
#include "draw/palette/palette.h"
#include "draw/backend/report.h"
#include "draw/blit/scene.h"
#include "foundation/frame_timing.h"
#include "foundation/log.h"
#include "platform/gfx/gdi/gdi.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"

namespace {

// The first four numbers are the channels' bit positions, the last four their largest values: in
// R5G6B5 red sits at bit 11 with 31 and green at bit 5 with 63.
void SetPixelInfo(DDPIXELINFO* p, int r, int g, int b, int a, int mr, int mg, int mb, int ma) {
  *p = DDPIXELINFO{r, g, b, a, mr, mg, mb, ma};
}

void HideCursor() {
  // ShowCursor changes a counter and the cursor shows while it is 0 or more, so one call may not
  // be enough.
  while (ShowCursor(FALSE) >= 0) {
  }
}

// False until DDInit has first succeeded, since g_bDDActive is set at its end.
bool FullScreenMesBox() { return g_bDDActive && g_nWindowMode == 0; }

void InstallHooks() {
  // The test runs when the hook is called, so it can be installed before lpDTCon exists.
  SetDirect3DActiveHook([] { return lpDTCon != nullptr; });
  SetMesBoxHooks(FullScreenMesBox, DDMesBox);
}

void SetName(DDSURFACEDATA* sd, const char* name) {
  std::strncpy(sd->szName, name, 259);
  // strncpy writes no terminator when the name fills all 259 characters.
  sd->szName[259] = '\0';
}

}  // namespace

// Needs a created device. Sets up flat drawing: no culling, so a mirrored quad is drawn whichever
// way it winds; no depth test, so later drawing covers earlier; and blending by source alpha with
// the vertex colour as diffuse.
void DDSetRenderStates() {
  lpDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  lpDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  lpDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  lpDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  lpDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  lpDevice->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  lpDevice->SetRenderState(D3DRS_COLORVERTEX, TRUE);
  // Both texture stages wrap and use point sampling, so texels are not blended with their
  // neighbours.
  for (DWORD s = 0; s < 2; ++s) {
    lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    lpDevice->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    lpDevice->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
  }
}

namespace {

// Window mode with vertical sync: the display has to run at 60 Hz, or the sync is dropped.
void SetWindowRefreshRate() {
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  // Names the frequency alone, so the size and depth of the desktop are not asked to change.
  mode.dmFields = DM_DISPLAYFREQUENCY;
  mode.dmDisplayFrequency = 60;
  // CDS_TEST tries the mode without switching to it.
  if (ChangeDisplaySettingsA(&mode, CDS_TEST) != DISP_CHANGE_SUCCESSFUL) {
    WriteLog("ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL");
  } else {
    // CDS_FULLSCREEN makes the change temporary; it is not stored as the user's setting.
    const LONG r = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
    if (r != DISP_CHANGE_SUCCESSFUL) WriteLog("ChangeDisplaySettings Err = %x", static_cast<unsigned>(r));
  }
  D3DDISPLAYMODE dm{};
  // The rate read back decides, not the result of the change: a display already at 60 Hz keeps its
  // sync even if the call failed.
  g_lpD3D->GetAdapterDisplayMode(0, &dm);
  WriteLog("RefreshRate : %d", static_cast<int>(dm.RefreshRate));
  if (dm.RefreshRate != 60) {
    g_bVSync = 0;
    WriteLog("リフレッシュレートの変更に失敗しました！垂直同期が無効になります！");
  }
}

}  // namespace

// Returns 1 or 0. The order matters: the sync setting is settled before the present parameters,
// the caps are read before the swap effect and formats, and the device exists before any state or
// surface.
int DDInitD3D(HWND hWnd, int nWidth, int nHeight, int nBpp) {
  const int ddi = GetDDIVersion();
  if (ddi < 9) {
    WriteLog("ビデオカードのドライバがDirectX9をサポートしていません！ %d", ddi);
    return 0;
  }
  g_lpD3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!g_lpD3D) {
    WriteLog("ビデオカードがDirectX9をサポートしていません！");
    return 0;
  }
  lpDTCon = new DTCONTEXT();
  // A reference into the context, so the parameters stay there after the return.
  D3DPRESENT_PARAMETERS& pp = lpDTCon->d3dpp;
  pp = D3DPRESENT_PARAMETERS{};
  const bool window = g_nWindowMode == 1;
  pp.Windowed = window ? TRUE : FALSE;
  // Has to come before the presentation interval is chosen, because it may clear g_bVSync.
  if (window && g_bVSync) SetWindowRefreshRate();
  // In a window the size stays 0, which makes Direct3D take the client area's size, and the
  // refresh rate must stay 0.
  if (!window) {
    pp.BackBufferWidth = static_cast<UINT>(nWidth);
    pp.BackBufferHeight = static_cast<UINT>(nHeight);
    pp.FullScreen_RefreshRateInHz = 60;
  }
  // DEFAULT waits for the vertical refresh, IMMEDIATE does not.
  pp.PresentationInterval = g_bVSync ? D3DPRESENT_INTERVAL_DEFAULT : D3DPRESENT_INTERVAL_IMMEDIATE;
  lpDTCon->nAdapter = 0;
  lpDTCon->devType = D3DDEVTYPE_HAL;
  if (FAILED(g_lpD3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &lpDTCon->d3dCaps))) Trace("GetDeviceCaps Err");
  const D3DCAPS9& caps = lpDTCon->d3dCaps;
  pp.SwapEffect = (caps.Caps3 & D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD) ? D3DSWAPEFFECT_DISCARD : D3DSWAPEFFECT_COPY;
  lpDTCon->bPow2 = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
  lpDTCon->bSquareOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
  lpDTCon->bDynamicTexture = (caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES) != 0;
  if (nBpp == 16) {
    lpDTCon->fmtBackBuffer = window ? D3DFMT_A1R5G5B5 : D3DFMT_R5G6B5;
    // Textures use the format with one alpha bit in both modes, even where the full-screen back
    // buffer is R5G6B5 and has no alpha.
    lpDTCon->fmtTexture = D3DFMT_A1R5G5B5;
    if (window) SetPixelInfo(&g_BackPixelInfo, 10, 5, 0, 15, 31, 31, 31, 1);
    else SetPixelInfo(&g_BackPixelInfo, 11, 5, 0, 16, 31, 63, 31, 0);
    SetPixelInfo(&g_PixelInfo, 10, 5, 0, 15, 31, 31, 31, 1);
  } else if (nBpp == 32) {
    // The back buffer ignores the top byte that textures use for alpha; the colour channels sit at
    // the same bits in both.
    lpDTCon->fmtBackBuffer = D3DFMT_X8R8G8B8;
    lpDTCon->fmtTexture = D3DFMT_A8R8G8B8;
    SetPixelInfo(&g_PixelInfo, 16, 8, 0, 24, 255, 255, 255, 255);
  } else {
    // Depths other than 16 and 32 are refused before a device is made.
    return 0;
  }
  pp.BackBufferFormat = lpDTCon->fmtBackBuffer;
  // The copy swap effect allows no more than one back buffer.
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.hDeviceWindow = nullptr;
  pp.EnableAutoDepthStencil = FALSE;
  // Without this flag the back buffer could not be locked for direct pixel access.
  pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  const char* kind = "Device HAL-HARD";
  // Hardware vertex processing is tried first, then software with the same parameters; kind
  // records for the log which one worked.
  if (FAILED(g_lpD3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &lpDevice))) {
    kind = "Device HAL-SOFT";
    if (FAILED(g_lpD3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &lpDevice))) {
      Trace("CreateDevice Err");
      return 0;
    }
  }
  WriteLog("%s", kind);
  WriteLog("%s", lpDTCon->fmtBackBuffer == D3DFMT_X8R8G8B8 ? "X8R8G8B8"
                 : lpDTCon->fmtBackBuffer == D3DFMT_R5G6B5 ? "R5G6B5"
                                                           : "A1R5G5B5");
  // The format that the graphics report's usage table asks about.
  lpDTCon->fmtDisplay = pp.BackBufferFormat;
  DDSetRenderStates();
  DDResetDrawColor();
  DDResetColorOp();
  DDResetAlphaOp();

  // The device already owns this surface, so its record is filled in by hand instead of through
  // DDCreateSurface.
  BackBuffer.AllocBackEnd();
  BackBuffer.nWidth = BackBuffer.nTexWidth = nWidth;
  BackBuffer.nHeight = BackBuffer.nTexHeight = nHeight;
  BackBuffer.nDDMem = 0;
  SetName(&BackBuffer, "BackBuffer");
  DTDATA* dt = BackBuffer.lpDT;
  dt->nMemType = DTMEMORYTYPE_VIDEO_RT;
  dt->bColorKey = 0;
  dt->bRenderTarget = 1;
  // Room for four vertices, one quad. A buffer in the managed pool survives a device reset.
  const HRESULT hr = lpDevice->CreateVertexBuffer(4 * sizeof(DDVERTEX), D3DUSAGE_WRITEONLY, DDFVF_VERTEX,
                                                  D3DPOOL_MANAGED, &dt->lpVB, nullptr);
  if (FAILED(hr)) {
    WriteLog("Back CreateVertexBuffer Err %x", static_cast<unsigned>(hr));
    return 0;
  }
  // GetBackBuffer adds a reference, which lpSurface then holds.
  lpDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &dt->lpSurface);
  if (dt->lpSurface) dt->lpSurface->GetDesc(&dt->desc);
  dt->nTextureNo = 0;
  // The back buffer has taken number 0, so the count starts at 1.
  lpDTCon->nTextureCount = 1;
  lpDTCon->nFontCount = 0;

  VirBackBuffer.AllocBackEnd();
  DDSetVirBackBuffer(0);
  lpDTCon->bCopyVirBack = 0;
  // A failure here or for WorkSD leaves that surface unnamed; the start still returns 1.
  if (DDCreateSurface(&VirBackBuffer, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0))
    SetName(&VirBackBuffer, "VirBackBuffer");
  if (DDCreateSurface(&WorkSD, BackBuffer.nWidth, BackBuffer.nHeight, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0))
    SetName(&WorkSD, "WorkSD");
  if (!window) HideCursor();
  return 1;
}

namespace {

// Builds the palette for both modes. In a window, entries 0 to 9 and 246 to 255 are left to the
// system: PC_EXPLICIT makes the entry an index into the hardware palette, so entry 5 is stored as
// 5, 0, 0. The others are reserved for changing, entry 100 starting as 100, 100, 0.
IDirectDrawPalette* MakePalette(bool window) {
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i) {
    const bool fixed = window && (i <= 9 || i >= 246);
    entries[i] = {static_cast<BYTE>(i), static_cast<BYTE>(fixed ? 0 : i), 0, fixed ? PC_EXPLICIT : PC_RESERVED};
  }
  // Full screen owns entry 0 as well and starts it as pure blue.
  if (!window) entries[0].peBlue = 255;
  IDirectDrawPalette* pal = nullptr;
  if (FAILED(g_lpDD->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &pal, nullptr))) return nullptr;
  return pal;
}

}  // namespace

// Returns 0, or the number of the step that failed, which indexes the texts of DDReportInitError.
int DDInitFullScreen(HWND hWnd, int nWidth, int nHeight, int nBpp, int nBackBufferMode) {
  for (DDSURFACEDATA* sd : {&ScreenCopySD, &PrimarySD, &BackBuffer}) {
    // Comes first because the surface pointers inside lpDDPart are written below.
    sd->AllocBackEnd();
    sd->nWidth = sd->nTexWidth = nWidth;
    sd->nHeight = sd->nTexHeight = nHeight;
  }
  ScreenCopySD.nDDMem = 1;
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_lpDD), IID_IDirectDraw7, nullptr))) {
    WriteLog("DirectDrawCreateEx Err");
    return 1;
  }
  // The exclusive level has to be held before the display mode is changed; ALLOWREBOOT keeps
  // Ctrl+Alt+Del working.
  if (FAILED(g_lpDD->SetCooperativeLevel(hWnd, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT))) {
    WriteLog("SetCooperativeLevel Err");
    return 2;
  }
  const DWORD w = static_cast<DWORD>(nWidth), h = static_cast<DWORD>(nHeight), bpp = static_cast<DWORD>(nBpp);
  // E_FAIL stands in when no rate is requested, so the next line sets the mode with rate 0, the
  // driver's choice. A refused rate falls back the same way.
  HRESULT hr = g_bSetRefresh ? g_lpDD->SetDisplayMode(w, h, bpp, static_cast<DWORD>(g_nRefreshRate), 0) : E_FAIL;
  if (FAILED(hr)) hr = g_lpDD->SetDisplayMode(w, h, bpp, 0, 0);
  if (FAILED(hr)) {
    WriteLog("SetDisplayMode Err");
    return 3;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  // Mode 1 flips between two buffers in all, any other mode between three.
  desc.dwBackBufferCount = nBackBufferMode == 1 ? 1 : 2;
  if (FAILED(g_lpDD->CreateSurface(&desc, &PrimarySD.lpDDPart->lpDDS, nullptr))) {
    WriteLog("Primary CreateSurface Err");
    return 4;
  }
  DDSCAPS2 caps{};
  caps.dwCaps = DDSCAPS_BACKBUFFER;
  // The back buffer belongs to the primary's flip chain, so it is fetched, not created.
  if (FAILED(PrimarySD.lpDDPart->lpDDS->GetAttachedSurface(&caps, &BackBuffer.lpDDPart->lpDDS))) {
    WriteLog("GetAttachedSurface Err");
    return 5;
  }
  if (!DDCreateSurface(&ScreenCopySD, nWidth, nHeight, 0, 1, 0, 0, 0)) return 4;
  g_lpDDPalette = MakePalette(false);
  if (!g_lpDDPalette) {
    WriteLog("CreatePalette Err");
    return 6;
  }
  // The palette is attached only at 8 bits; deeper modes read their channel layout instead. It is
  // created at every depth, so error 6 can occur in each.
  if (nBpp > 8) {
    DDGetPixelFormat(&g_PixelInfo);
  } else if (FAILED(PrimarySD.lpDDPart->lpDDS->SetPalette(g_lpDDPalette))) {
    WriteLog("SetPalette Err");
    return 7;
  }
  HideCursor();
  return 0;
}

// Uses the same codes as DDInitFullScreen, without 3 and 5, as it sets no mode and fetches no
// attached surface, and with 10 to 12 for the clipper.
int DDInitWindow(HWND hWnd) {
  // The present copies BackBuffer to this rectangle of the primary, which takes screen
  // coordinates: the client area's corners as the screen sees them.
  RECT client{0, 0, plat::gfx::kClientWidth, plat::gfx::kClientHeight};
  GetClientRect(hWnd, &client);
  POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
  ClientToScreen(hWnd, &topLeft);
  ClientToScreen(hWnd, &bottomRight);
  // A 640 x 480 client area at 100, 50 gives 100, 50, 740, 530, from which w and h come out as 640
  // and 480.
  g_rcClient = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  const int w = g_rcClient.right - g_rcClient.left, h = g_rcClient.bottom - g_rcClient.top;
  HDC dc = GetDC(hWnd);
  // A window has to live with the desktop's depth, so it is asked for here.
  const int depth = GetDeviceCaps(dc, BITSPIXEL);
  ReleaseDC(hWnd, dc);
  for (DDSURFACEDATA* sd : {&PrimarySD, &BackBuffer, &ScreenCopySD}) {
    sd->AllocBackEnd();
    sd->nWidth = sd->nTexWidth = w;
    sd->nHeight = sd->nTexHeight = h;
  }
  if (FAILED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&g_lpDD), IID_IDirectDraw7, nullptr))) {
    WriteLog("DirectDrawCreateEx Err");
    return 1;
  }
  if (FAILED(g_lpDD->SetCooperativeLevel(hWnd, DDSCL_NORMAL))) {
    WriteLog("SetCooperativeLevel Err");
    return 2;
  }
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  // In a window the primary is the visible desktop and has no flip chain, so BackBuffer is created
  // separately below.
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  if (FAILED(g_lpDD->CreateSurface(&desc, &PrimarySD.lpDDPart->lpDDS, nullptr))) {
    WriteLog("Primary CreateSurface Err");
    return 4;
  }
  if (!DDCreateSurface(&BackBuffer, w, h, 0, 0, 0, 0, 0) || !DDCreateSurface(&ScreenCopySD, w, h, 0, 1, 0, 0, 0))
    return 4;
  g_lpDDPalette = MakePalette(true);
  if (!g_lpDDPalette) {
    WriteLog("CreatePalette Err");
    return 6;
  }
  if (depth > 8) {
    DDGetPixelFormat(&g_PixelInfo);
  } else if (FAILED(PrimarySD.lpDDPart->lpDDS->SetPalette(g_lpDDPalette))) {
    WriteLog("SetPalette Err");
    return 7;
  }
  if (FAILED(g_lpDD->CreateClipper(0, &g_lpClipper, nullptr))) {
    WriteLog("CreateClipper Err");
    return 10;
  }
  if (FAILED(g_lpClipper->SetHWnd(0, hWnd))) {
    WriteLog("SetHWnd Err");
    return 11;
  }
  // The clipper follows the window's visible region, so copies to the primary do not paint over
  // windows in front of it.
  if (FAILED(PrimarySD.lpDDPart->lpDDS->SetClipper(g_lpClipper))) {
    WriteLog("SetClipper Err");
    return 12;
  }
  // The reverse of HideCursor: counts up until the cursor shows.
  while (ShowCursor(TRUE) < 0) {
  }
  return 0;
}

bool DDReportInitError(int code) {
  static const char* const kTexts[] = {nullptr,          "CREATEEX_ERR",           "SETCOOPLEVEL_ERR",
                                       "SETDISPLAYMODE_ERR", "CREATESURFACE_ERR", "GETATTACHEDSURFACE_ERR",
                                       "CREATEPALETTE_ERR",  "SETPALETTE_ERR",    nullptr,
                                       nullptr,              "CLIPPER_ERR",       "SETHWND_ERR",
                                       "SETCLIPPER_ERR"};
  // The range is tested before the table is read. A code without a text, such as 8, counts as
  // success, so a new error code needs an entry here.
  if (code <= 0 || code >= static_cast<int>(std::size(kTexts)) || !kTexts[code]) return true;
  Trace(kTexts[code]);
  return false;
}

bool DDInit(int bUseD3D, HWND hWnd, int nWidth, int nHeight, int nBpp, int bVSync, int nWindowMode,
            int nBackBufferMode, int nRefreshRate, int bSetRefresh, DDSURFACEDATA* lpSurfaceTable,
            DDBMPDEF* lpBmpDefs, int nSurfaceCount) {
  // Stored before anything starts, because the functions called below read these globals.
  g_bUseD3D = bUseD3D;
  g_hWndDD = hWnd;
  g_nScreenW = nWidth;
  g_nScreenH = nHeight;
  g_nBpp = nBpp;
  g_bVSync = bVSync;
  g_nWindowMode = nWindowMode;
  g_nBackBufferMode = nBackBufferMode;
  g_nRefreshRate = nRefreshRate;
  g_bSetRefresh = bSetRefresh;
  g_lpSurfaceTable = lpSurfaceTable;
  g_lpBmpDefs = lpBmpDefs;
  g_nSurfaceCount = nSurfaceCount;
  WriteLog("VSync : %d", bVSync);
  InstallHooks();
  if (nWindowMode != 0 && nWindowMode != 1) return false;
  if (bUseD3D) {
    if (!DDInitD3D(hWnd, nWidth, nHeight, nBpp)) return false;
  } else {
    int code;
    if (nWindowMode == 0) {
      if (g_bDDInitDone) DDUnInit();
      // Made after DDUnInit, which deletes the context.
      lpDDCon = new DDCONTEXT();
      SetWindowLong(hWnd, GWL_EXSTYLE, WS_EX_TOPMOST);
      SetWindowLong(hWnd, GWL_STYLE, WS_POPUP);
      code = DDInitFullScreen(hWnd, nWidth, nHeight, nBpp, nBackBufferMode);
    } else {
      // Must come before DDUnInit, which releases g_lpDD and sets it to null.
      if (g_lpDD) g_lpDD->RestoreDisplayMode();
      if (g_bDDInitDone) DDUnInit();
      lpDDCon = new DDCONTEXT();
      code = DDInitWindow(hWnd);
    }
    if (!DDReportInitError(code)) return false;
  }
  // Reached only when the chosen back end has started.
  g_bDDActive = 1;
  g_bDDInitDone = 1;
  return true;
}

// Tests the pointers rather than the init flags and nulls them afterwards, so a second call finds
// nothing to release.
void DDUnInit() {
  if (lpDDCon || g_lpDD) {
    for (int i = 0; g_lpSurfaceTable && i < g_nSurfaceCount; ++i) DDReleaseSurfaceData(&g_lpSurfaceTable[i]);
    if (g_lpClipper) g_lpClipper->Release();
    if (g_lpDDPalette) g_lpDDPalette->Release();
    g_lpClipper = nullptr;
    g_lpDDPalette = nullptr;
    // The attached back surface goes with the primary.
    DDReleaseSurfaceData(&BackBuffer);
    DDReleaseSurfaceData(&PrimarySD);
    DDReleaseSurfaceData(&ScreenCopySD);
    // Release returns the references that remain; more than 0 means something still holds the
    // object, and the user is told.
    if (g_lpDD && g_lpDD->Release() > 0) MessageBox(nullptr, "解放漏れがあります", "DirectDraw", MB_ICONERROR);
    delete lpDDCon;
    g_lpDD = nullptr;
    lpDDCon = nullptr;
  }
  if (lpDTCon || lpDevice || g_lpD3D) {
    for (int i = 0; g_lpSurfaceTable && i < g_nSurfaceCount; ++i) DDReleaseSurfaceData(&g_lpSurfaceTable[i]);
    // Surfaces go before the device, and the device before the Direct3D object that created it.
    DDReleaseSurfaceData(&WorkSD);
    DDReleaseSurfaceData(&VirBackBuffer);
    DDReleaseSurfaceData(&BackBuffer);
    if (lpDevice) lpDevice->Release();
    if (g_lpD3D) g_lpD3D->Release();
    lpDevice = nullptr;
    g_lpD3D = nullptr;
    delete lpDTCon;
    lpDTCon = nullptr;
  }
}
