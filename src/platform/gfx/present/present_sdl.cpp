// The SDL window presenter: one window of 640 x 480 client dots, a streaming texture of
// the frame's size, nearest-neighbour scaling by whole numbers, centred on black.
//
// On a real display whose refresh can pace the emulated blank (RefreshesPerTick), the
// renderer presents with vertical sync; a few presents at opening show whether the sync
// really waits (a virtual X server has no vertical blank and does not), and only then does
// the display pace the blank.  The dummy and off-screen drivers never do.
//
// Full screen: SDL takes the window for the desktop's size the moment it asks the window
// manager for full screen, whether the request is honoured or not (an X server without
// a window manager leaves the window as it was).  On X the picture is therefore sized
// from the window's real size, read from the X server, and drawn into the part of the
// renderer's output that the window really shows; a request still not honoured after
// half a second is carried out by the presenter itself, which gives the window the
// display's bounds.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/ui/video_driver.h"
#include "platform/win/msgbox.h"
// Last: Xlib's macros (None, Bool, Status ...) stay out of the headers above.
#include <SDL_syswm.h>

namespace plat::gfx {
namespace {

// Xlib's calls, from the library SDL's X11 driver has loaded (none with another driver).
struct XlibCalls {
  Status (*getGeometry)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*) = nullptr;
  int (*moveResize)(Display*, Window, int, int, unsigned, unsigned) = nullptr;
  int (*flush)(Display*) = nullptr;
};

XlibCalls LoadXlibCalls() {
  XlibCalls calls;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return calls;
  void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!lib) return calls;
  calls.getGeometry = reinterpret_cast<decltype(calls.getGeometry)>(dlsym(lib, "XGetGeometry"));
  calls.moveResize = reinterpret_cast<decltype(calls.moveResize)>(dlsym(lib, "XMoveResizeWindow"));
  calls.flush = reinterpret_cast<decltype(calls.flush)>(dlsym(lib, "XFlush"));
  dlclose(lib);  // SDL keeps the library loaded
  return calls;
}

// Presents after a full-screen request within which the window manager may still change
// the window; after them an unhonoured request is carried out here.
constexpr int kHonourPresents = 30;

class SdlPresenter : public Presenter {
 public:
  ~SdlPresenter() override {
    SetDisplayPacing(0);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
    m_videoUp = true;
    // Asked for a window, SDL may still have fallen back to a driver nobody sees.
    if (!IsHeadless() && !ui::VideoDriverShowsWindows()) {
      if (error) *error = ui::UnreachableDisplayError();
      return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth, kClientHeight,
                                SDL_WINDOW_SHOWN);
    if (!m_window) return Fail(error);
    int multiple = 0;
    double displayHz = 0;
    if (ui::VideoDriverShowsWindows()) {
      SDL_DisplayMode mode{};
      const int display = SDL_GetWindowDisplayIndex(m_window);
      if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) displayHz = mode.refresh_rate;
      if (displayHz <= 0) displayHz = 60;
      multiple = RefreshesPerTick(displayHz, RefreshRate());
    }
    const Uint32 sync = multiple > 0 ? SDL_RENDERER_PRESENTVSYNC : 0;
    m_renderer = SDL_CreateRenderer(m_window, -1, sync);
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE | sync);
    if (!m_renderer) return Fail(error);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    if (multiple > 0 && SyncWaits(displayHz)) {
      m_paced = true;
      SetDisplayPacing(multiple / displayHz);
    } else {
      SDL_RenderClear(m_renderer);
      SDL_RenderPresent(m_renderer);
    }
    SDL_RendererInfo info{};
    // The GL renderers count the output's rows from its bottom: a window smaller than
    // the output shows the output's lowest rows.
    m_bottomUp = SDL_GetRendererInfo(m_renderer, &info) == 0 && info.name && std::strncmp(info.name, "opengl", 6) == 0;
    m_x = LoadXlibCalls();
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (m_x.getGeometry && SDL_GetWindowWMInfo(m_window, &wm) && wm.subsystem == SDL_SYSWM_X11) {
      m_xDisplay = wm.info.x11.display;
      m_xWindow = wm.info.x11.window;
    }
    NoteDesktop();
    Track();
    return true;
  }

  // The size of the window as the X server has it (false when it cannot be read).
  bool RealSize(int& w, int& h) const {
    if (!m_xDisplay || !m_x.getGeometry) return false;
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!m_x.getGeometry(m_xDisplay, m_xWindow, &root, &x, &y, &width, &height, &border, &depth)) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return w > 0 && h > 0;
  }

  // A full-screen request the window manager did not take: the window gets the
  // display's bounds, which SDL already takes it to have.
  void HonourFullScreen(int realW, int realH) {
    int sdlW = 0, sdlH = 0;
    SDL_GetWindowSize(m_window, &sdlW, &sdlH);
    if (!m_x.moveResize || (realW == sdlW && realH == sdlH)) return;
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return;
    m_x.moveResize(m_xDisplay, m_xWindow, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                   static_cast<unsigned>(bounds.h));
    if (m_x.flush) m_x.flush(m_xDisplay);
  }

  void Show(const uint32_t* argb, int width, int height) override {
    if (!MakeTexture(width, height)) return;
    SDL_UpdateTexture(m_texture, nullptr, argb, width * 4);
    Render();
  }

  // The pump writes the frame straight into the locked texture.
  uint32_t* BeginBuffer(int width, int height, int* pitch) override {
    if (!MakeTexture(width, height)) return nullptr;
    void* pixels = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(m_texture, nullptr, &pixels, &bytes) != 0 || bytes % 4 != 0) return nullptr;
    m_locked = true;
    *pitch = bytes / 4;
    return static_cast<uint32_t*>(pixels);
  }

  void ShowBuffer() override {
    if (!m_locked) return;
    m_locked = false;
    SDL_UnlockTexture(m_texture);
    Render();
  }

  bool MakeTexture(int width, int height) {
    if (m_texture && width == m_texWidth && height == m_texHeight) return true;
    if (m_texture) SDL_DestroyTexture(m_texture);
    m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    m_texWidth = m_texture ? width : 0;
    m_texHeight = m_texture ? height : 0;
    return m_texture != nullptr;
  }

  // Shows the texture, scaled and centred.
  void Render() {
    const int width = m_texWidth, height = m_texHeight;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    // The part of the output the window shows: all of it, unless SDL takes the window for
    // another size than it has (a full-screen request the window manager has not carried
    // out, or never will).
    int showW = outW, showH = outH;
    if (m_fullScreen || m_watchPresents > 0) {
      int realW = 0, realH = 0;
      if (RealSize(realW, realH)) {
        showW = std::min(realW, outW);
        showH = std::min(realH, outH);
        if (m_watchPresents > 0 && --m_watchPresents == 0 && m_fullScreen) HonourFullScreen(realW, realH);
      }
    }
    const FrameRect fit = FitFrame(showW, showH, width, height);
    const SDL_Rect dst{fit.x, fit.y + (m_bottomUp ? outH - showH : 0), fit.w, fit.h};
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &dst);
    SDL_RenderPresent(m_renderer);
    if (m_paced) NoteDisplayBlank();
  }

  void Apply(const DisplayState& state) override {
    SDL_SetWindowTitle(m_window, state.title.c_str());
    SDL_ShowCursor(state.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    const bool isFull = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (state.fullScreen != isFull) {
      SDL_SetWindowFullscreen(m_window, state.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      if (!state.fullScreen) SDL_SetWindowSize(m_window, kClientWidth, kClientHeight);
      m_fullScreen = state.fullScreen;
      m_watchPresents = kHonourPresents;
    }
    const WindowLook& look = state.window;
    if (look != m_look) {
      SDL_SetWindowBordered(m_window, look.borderless ? SDL_FALSE : SDL_TRUE);
      SDL_SetWindowResizable(m_window, look.resizable ? SDL_TRUE : SDL_FALSE);
      SDL_SetWindowAlwaysOnTop(m_window, look.topmost ? SDL_TRUE : SDL_FALSE);
      if (!look.visible) {
        SDL_HideWindow(m_window);
      } else {
        if (!m_look.visible) SDL_ShowWindow(m_window);
        // Against the window's real state: a state the window manager gave the window
        // comes back here as the window's look and is not asked for again.
        const Uint32 flags = SDL_GetWindowFlags(m_window);
        const bool minimized = flags & SDL_WINDOW_MINIMIZED, maximized = flags & SDL_WINDOW_MAXIMIZED;
        if (look.minimized) {
          if (!minimized) SDL_MinimizeWindow(m_window);
        } else if (look.maximized) {
          if (minimized || !maximized) SDL_MaximizeWindow(m_window);
        } else if (minimized || maximized) {
          SDL_RestoreWindow(m_window);
        }
      }
      m_look = look;
    }
    if (state.place.serial != m_placeSerial) {
      m_placeSerial = state.place.serial;
      if (!state.fullScreen) {
        if (state.place.width > 0 && state.place.height > 0)
          SDL_SetWindowSize(m_window, state.place.width, state.place.height);
        SDL_SetWindowPosition(m_window, state.place.x, state.place.y);
      }
    }
    Track();
  }

  void Track() override {
    int x = 0, y = 0;
    SDL_GetWindowPosition(m_window, &x, &y);
    NoteScreenClientOrigin(POINT{x, y});
  }

  // The usable area of the window's display, which a maximised window fills.
  void NoteDesktop() {
    SDL_Rect usable{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0 && usable.w > 0 && usable.h > 0)
      NoteDesktopClientSize(SIZE{usable.w, usable.h});
  }

 private:
  static bool Fail(std::string* error) {
    if (error) *error = SDL_GetError();
    return false;
  }

  // Presents a few black frames with and without vertical sync: with working sync they
  // take a few refreshes longer (the first ones may be queued without waiting), whatever
  // the machine's own speed.
  bool SyncWaits(double displayHz) {
    auto presents = [this] {
      constexpr int kPresents = 6;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kPresents; ++i) {
        SDL_RenderClear(m_renderer);
        SDL_RenderPresent(m_renderer);
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    double plain = 0;
    if (SDL_RenderSetVSync(m_renderer, 0) == 0) {
      plain = presents();
      SDL_RenderSetVSync(m_renderer, 1);
    }
    const double synced = presents();
    return synced - plain >= 3 / displayHz;
  }

  bool m_videoUp = false;
  bool m_fullScreen = false;
  bool m_bottomUp = false;
  int m_watchPresents = 0;
  XlibCalls m_x;
  Display* m_xDisplay = nullptr;
  Window m_xWindow = 0;
  bool m_paced = false;
  bool m_locked = false;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  int m_texWidth = 0;
  int m_texHeight = 0;
  WindowLook m_look;
  uint64_t m_placeSerial = 0;
};

}  // namespace

std::unique_ptr<Presenter> CreateSdlPresenter(std::string* error) {
  auto presenter = std::make_unique<SdlPresenter>();
  if (!presenter->Open(error)) return nullptr;
  return presenter;
}

}  // namespace plat::gfx
