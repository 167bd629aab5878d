// gfxdemo: opens the window, draws sixteen bands of palette colours into the back buffer
// of an emulated 8-bit full-screen display on a drawing thread, flips, and keeps the main
// thread presenting.  Commands on standard input:
//   next  rewrites the palette as a green ramp without drawing anything again
//   quit  ends the program (so does the end of the input)
// With --ready PATH it creates PATH.1 once the first picture has been shown and PATH.2
// once the changed palette has been shown.
//
// The window is bound as the screen window of the window layer, and in --window mode the
// back buffer reaches the primary as a clipped blit at the client rectangle in screen
// coordinates (GetClientRect, ClientToScreen), as a windowed game presents.  More
// commands, each answered by PATH.wN (N counting the window commands) once the presenter
// has applied it, the file listing what SDL says of the window (WriteWindowFlags):
//   minimize  ShowWindow(SW_SHOWMINNOACTIVE)   restore  ShowWindow(SW_SHOWNORMAL)
//   popup     WS_EX_TOPMOST and WS_POPUP (no frame)
// With --intervals N it prints the spread of the intervals between the first N shown
// frames and whether the display paced them.
//
// With --d3d it draws through the Direct3D stand-in instead: a 200 x 200 quad turned 30
// degrees clockwise about the window's centre (320, 240), textured with four quarters of
// red (top left), green (top right), blue (bottom left) and yellow (bottom right), over a
// grey (64, 64, 64) window in a 32-bit windowed device; PATH.1 follows once it is shown.
//
//   gfxdemo [--window | --d3d] [--title TEXT] [--ready PATH] [--seconds N] [--intervals N]
#include "../cli_usage.h"
#include <SDL.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"

namespace {

std::atomic<int> g_phase{0};      // 0 drawing, 1 drawn, 2 palette change asked, 3 changed
std::atomic<bool> g_quit{false};
std::atomic<bool> g_failed{false};
HWND g_window = nullptr;  // the screen window

void Touch(const std::string& path) {
  if (path.empty()) return;
  if (FILE* f = std::fopen(path.c_str(), "w")) std::fclose(f);
}

// Writes what SDL says of the presenter's window: "borderless", "on-top" and "hidden",
// one a line, as far as they hold.
void WriteWindowFlags(const std::string& path) {
  if (path.empty()) return;
  SDL_Window* sdl = nullptr;
  for (Uint32 id = 1; id < 64 && !sdl; ++id) sdl = SDL_GetWindowFromID(id);
  const Uint32 flags = sdl ? SDL_GetWindowFlags(sdl) : 0;
  // Written under another name and renamed, so a reader waiting for the file never
  // sees it half written.
  const std::string part = path + ".part";
  if (FILE* f = std::fopen(part.c_str(), "w")) {
    if (flags & SDL_WINDOW_BORDERLESS) std::fputs("borderless\n", f);
    if (flags & SDL_WINDOW_ALWAYS_ON_TOP) std::fputs("on-top\n", f);
    if (flags & SDL_WINDOW_HIDDEN) std::fputs("hidden\n", f);
    std::fclose(f);
    std::rename(part.c_str(), path.c_str());
  }
}

bool Check(HRESULT hr, const char* what) {
  if (hr == DD_OK) return true;
  std::fprintf(stderr, "gfxdemo: %s failed (%x)\n", what, static_cast<unsigned>(hr));
  g_failed = true;
  return false;
}

void Bands(IDirectDrawSurface7* back) {
  for (int band = 0; band < 16; ++band) {
    RECT r{band * 40, 0, band * 40 + 40, 480};
    DDBLTFX fx{};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = static_cast<DWORD>(band * 16 + 8);
    Check(back->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), "Blt colour fill");
  }
}

// The drawing thread: owns every DirectDraw object.
void Draw(bool window) {
  IDirectDraw7* dd = nullptr;
  if (!Check(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr),
             "DirectDrawCreateEx"))
    return;
  IDirectDrawSurface7* primary = nullptr;
  IDirectDrawSurface7* back = nullptr;
  IDirectDrawPalette* palette = nullptr;
  PALETTEENTRY entries[256];
  for (int i = 0; i < 256; ++i)
    entries[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, static_cast<BYTE>(255 - i), PC_RESERVED};
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  bool ok;
  if (window) {
    // An 8-bit desktop: a plain primary and an off-screen back buffer copied to it.
    plat::gfx::SetDesktopDepth(8);
    ok = Check(dd->SetCooperativeLevel(nullptr, DDSCL_NORMAL), "SetCooperativeLevel");
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ok = ok && Check(dd->CreateSurface(&desc, &primary, nullptr), "CreateSurface primary");
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    desc.dwWidth = 640;
    desc.dwHeight = 480;
    ok = ok && Check(dd->CreateSurface(&desc, &back, nullptr), "CreateSurface back buffer");
  } else {
    ok = Check(dd->SetCooperativeLevel(nullptr, DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT),
               "SetCooperativeLevel");
    ok = ok && Check(dd->SetDisplayMode(640, 480, 8, 0, 0), "SetDisplayMode");
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    ok = ok && Check(dd->CreateSurface(&desc, &primary, nullptr), "CreateSurface primary");
    DDSCAPS2 caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    ok = ok && Check(primary->GetAttachedSurface(&caps, &back), "GetAttachedSurface");
  }
  ok = ok && Check(dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256, entries, &palette, nullptr), "CreatePalette");
  ok = ok && Check(primary->SetPalette(palette), "SetPalette");
  IDirectDrawClipper* clipper = nullptr;
  RECT client{};
  if (ok && window) {
    // The client rectangle in screen coordinates, and a clipper for the window.
    POINT topLeft{0, 0}, bottomRight{0, 0};
    GetClientRect(g_window, &client);
    bottomRight = POINT{client.right, client.bottom};
    ClientToScreen(g_window, &topLeft);
    ClientToScreen(g_window, &bottomRight);
    client = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    ok = Check(dd->CreateClipper(0, &clipper, nullptr), "CreateClipper") &&
         Check(clipper->SetHWnd(0, g_window), "SetHWnd") && Check(primary->SetClipper(clipper), "SetClipper");
  }
  if (ok) {
    // Draw the bands into both buffers of the chain, then never draw again.
    for (int i = 0; i < 2 && !g_failed; ++i) {
      Bands(back);
      if (window)
        Check(primary->Blt(&client, back, nullptr, DDBLT_WAIT, nullptr), "Blt to primary");
      else
        Check(primary->Flip(nullptr, DDFLIP_WAIT), "Flip");
    }
    g_phase = 1;
    while (!g_quit && !g_failed) {
      if (g_phase == 2) {
        for (int i = 0; i < 256; ++i) entries[i] = PALETTEENTRY{0, static_cast<BYTE>(i), 0, PC_RESERVED};
        Check(palette->SetEntries(0, 0, 256, entries), "SetEntries");
        g_phase = 3;
      }
      dd->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    }
  }
  if (clipper) clipper->Release();
  if (palette) palette->Release();
  if (back) back->Release();
  if (primary) primary->Release();
  const ULONG left = dd->Release();
  if (left != 0) std::fprintf(stderr, "gfxdemo: %u DirectDraw objects were not released\n", static_cast<unsigned>(left));
}

bool CheckD3D(HRESULT hr, const char* what) {
  if (hr == D3D_OK) return true;
  std::fprintf(stderr, "gfxdemo: %s failed (%x)\n", what, static_cast<unsigned>(hr));
  g_failed = true;
  return false;
}

// The drawing thread of --d3d: owns every Direct3D object.
void DrawD3D() {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) {
    std::fprintf(stderr, "gfxdemo: Direct3DCreate9 failed\n");
    g_failed = true;
    return;
  }
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  IDirect3DDevice9* dev = nullptr;
  IDirect3DTexture9* texture = nullptr;
  IDirect3DVertexBuffer9* vb = nullptr;
  bool ok = CheckD3D(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &dev),
                     "CreateDevice");
  ok = ok && CheckD3D(dev->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                      "CreateTexture");
  ok = ok && CheckD3D(dev->CreateVertexBuffer(112, D3DUSAGE_WRITEONLY, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                                              D3DPOOL_MANAGED, &vb, nullptr),
                      "CreateVertexBuffer");
  if (ok) {
    IDirect3DSurface9* level = nullptr;
    D3DLOCKED_RECT locked{};
    ok = CheckD3D(texture->GetSurfaceLevel(0, &level), "GetSurfaceLevel") &&
         CheckD3D(level->LockRect(&locked, nullptr, 0), "LockRect");
    if (ok) {
      const uint32_t quarters[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0xFFFFFF00}};
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch)[x] =
              quarters[y / 32][x / 32];
      level->UnlockRect();
    }
    if (level) level->Release();
  }
  if (ok) {
    // The drawing layer's states, and the quad about the centre in strip order.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    const float radians = static_cast<float>(30 * 0.017453292519943278);
    const float s = std::sin(radians), c = std::cos(radians);
    struct Vertex {
      float x, y, z, rhw;
      DWORD diffuse;
      float u, v;
    } quad[4];
    const float corners[4][2] = {{-100, -100}, {-100, 100}, {100, -100}, {100, 100}};
    for (int k = 0; k < 4; ++k) {
      const float u = corners[k][0], v = corners[k][1];
      quad[k] = Vertex{320 - 0.5f + (c * u - s * v), 240 - 0.5f + (s * u + c * v), 0, 1, 0xFFFFFFFF,
                       u < 0 ? 0.0f : 1.0f, v < 0 ? 0.0f : 1.0f};
    }
    void* data = nullptr;
    ok = CheckD3D(vb->Lock(0, 0, &data, 0), "Lock");
    if (ok) {
      std::memcpy(data, quad, sizeof(quad));
      vb->Unlock();
    }
    ok = ok && CheckD3D(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF404040, 1.0f, 0), "Clear") &&
         CheckD3D(dev->BeginScene(), "BeginScene");
    if (ok) {
      dev->SetTexture(0, texture);
      dev->SetStreamSource(0, vb, 0, sizeof(Vertex));
      dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
      CheckD3D(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), "DrawPrimitive");
      CheckD3D(dev->EndScene(), "EndScene");
    }
    // Present paced by the vertical blank until asked to quit; the picture stays in the
    // back buffer from one present to the next.
    for (bool first = true; ok && !g_quit && !g_failed; first = false) {
      CheckD3D(dev->Present(nullptr, nullptr, nullptr, nullptr), "Present");
      if (first) g_phase = 1;
    }
    dev->SetTexture(0, nullptr);
    dev->SetStreamSource(0, nullptr, 0, 0);
  }
  if (vb) vb->Release();
  if (texture) texture->Release();
  if (dev) {
    const ULONG left = dev->Release();
    if (left != 0) std::fprintf(stderr, "gfxdemo: %u Direct3D references were not released\n", static_cast<unsigned>(left));
  }
  d3d->Release();
}

}  // namespace

namespace {
const char kUsage[] =
    "usage: gfxdemo [--window | --d3d] [--title TEXT] [--ready PATH] [--seconds N] [--intervals N]\n"
    "Shows the graphics layer's demonstration for N seconds (default 30).\n";
}  // namespace

int main(int argc, char** argv) {
  if (const int help = tool_cli::HelpAsked(argc, argv, kUsage); help >= 0) return help;
  bool window = false, d3d = false;
  std::string title = "gfxdemo", ready;
  int seconds = 30;
  int intervals = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") {
      window = true;
    } else if (a == "--d3d") {
      d3d = true;
    } else if (a == "--title" && i + 1 < argc) {
      title = argv[++i];
    } else if (a == "--ready" && i + 1 < argc) {
      ready = argv[++i];
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (a == "--intervals" && i + 1 < argc) {
      intervals = std::atoi(argv[++i]);
    } else if (tool_cli::IsOption(a.c_str()) && a != "--title" && a != "--ready" && a != "--seconds" &&
               a != "--intervals") {
      return tool_cli::Unknown("gfxdemo", a.c_str(), kUsage);
    } else {
      return tool_cli::Usage(kUsage);
    }
  }

  std::string error;
  auto presenter = plat::gfx::CreateSdlPresenter(&error);
  if (!presenter) {
    std::fprintf(stderr, "gfxdemo: no window: %s\n", error.c_str());
    return 1;
  }
  plat::gfx::PostTitle(title);
  g_window = CreateHubWindow(nullptr);
  SetWindowLong(g_window, GWL_STYLE, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  plat::SetScreenWindow(g_window);
  ShowWindow(g_window, SW_SHOWNORMAL);
  plat::gfx::PumpPresenter(*presenter);
  std::thread drawing = d3d ? std::thread(DrawD3D) : std::thread(Draw, window);

  const DWORD start = timeGetTime();
  int shownInPhase = 0;
  int reported = 0;
  int windowCommands = 0;  // window commands answered
  std::vector<double> shownAt;
  bool intervalsShown = false;
  std::string input;
  bool inputOpen = true;
  while (!g_failed && timeGetTime() - start < static_cast<DWORD>(seconds) * 1000) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) g_quit = true;
    }
    if (plat::gfx::PumpPresenter(*presenter)) {
      ++shownInPhase;
      if (static_cast<int>(shownAt.size()) <= intervals)
        shownAt.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count());
      if (intervals > 0 && static_cast<int>(shownAt.size()) == intervals + 1 && !intervalsShown) {
        // The first ten frames belong to the start (the window appearing, the first upload).
        intervalsShown = true;
        std::vector<double> d;
        for (size_t i = 11; i < shownAt.size(); ++i) d.push_back(shownAt[i] - shownAt[i - 1]);
        if (!d.empty()) {
          double mean = 0, sd = 0;
          for (double v : d) mean += v;
          mean /= static_cast<double>(d.size());
          for (double v : d) sd += (v - mean) * (v - mean);
          sd = std::sqrt(sd / static_cast<double>(d.size()));
          std::sort(d.begin(), d.end());
          auto at = [&](double q) { return d[static_cast<size_t>(q * static_cast<double>(d.size() - 1))]; };
          std::printf("present intervals: %zu, min %.2f, 1%% %.2f, median %.2f, 99%% %.2f, max %.2f ms, mean %.3f ms, "
                      "sd %.3f ms, paced by the display: %s\n",
                      d.size(), d.front(), at(0.01), at(0.5), at(0.99), d.back(), mean, sd,
                      plat::gfx::DisplayPaces() ? "yes" : "no");
          std::fflush(stdout);
        }
      }
    }
    // Report a phase once its picture has been shown and a few more passes have gone by.
    const int phase = g_phase;
    if (phase == 1 && reported == 0 && shownInPhase > 0) {
      SDL_Delay(200);
      plat::gfx::PumpPresenter(*presenter);
      Touch(ready.empty() ? "" : ready + ".1");
      reported = 1;
    } else if (phase == 3 && reported == 1) {
      SDL_Delay(200);
      plat::gfx::PumpPresenter(*presenter);
      Touch(ready.empty() ? "" : ready + ".2");
      reported = 2;
    }
    if (inputOpen) {
      pollfd p{STDIN_FILENO, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) {
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof(buf));
        if (n <= 0) {
          inputOpen = false;
          g_quit = true;
        } else {
          input.append(buf, static_cast<size_t>(n));
        }
        size_t nl;
        while ((nl = input.find('\n')) != std::string::npos) {
          const std::string command = input.substr(0, nl);
          input.erase(0, nl + 1);
          if (command == "next" && g_phase == 1) {
            shownInPhase = 0;
            g_phase = 2;
          } else if (command == "quit") {
            g_quit = true;
          } else if (command == "minimize" || command == "restore" || command == "popup") {
            if (command == "minimize") ShowWindow(g_window, SW_SHOWMINNOACTIVE);
            if (command == "restore") ShowWindow(g_window, SW_SHOWNORMAL);
            if (command == "popup") {
              SetWindowLong(g_window, GWL_EXSTYLE, WS_EX_TOPMOST);
              SetWindowLong(g_window, GWL_STYLE, WS_POPUP);
            }
            plat::gfx::PumpPresenter(*presenter);
            SDL_Delay(200);
            plat::gfx::PumpPresenter(*presenter);
            WriteWindowFlags(ready.empty() ? "" : ready + ".w" + std::to_string(++windowCommands));
          }
        }
      }
    }
    if (g_quit) break;
    SDL_Delay(1);
  }
  g_quit = true;
  drawing.join();
  plat::SetScreenWindow(nullptr);
  DestroyWindow(g_window);
  presenter.reset();
  return g_failed ? 1 : 0;
}
