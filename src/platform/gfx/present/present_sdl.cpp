// The SDL window presenter: one window of 640 x 480 client dots, a streaming texture of
// the frame's size, nearest-neighbour scaling by whole numbers, centred on black.
//
// On a real display whose refresh can pace the emulated blank (RefreshesPerTick), the
// renderer presents with vertical sync; a few presents at opening show whether the sync
// really waits (a virtual X server has no vertical blank and does not), and only then does
// the display pace the blank.  The dummy and off-screen drivers never do.
#include <SDL.h>

#include <chrono>
#include <cstring>

#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"

namespace plat::gfx {
namespace {

bool IsRealDisplayDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
         std::strcmp(driver, "evdev") != 0;
}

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
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth, kClientHeight,
                                SDL_WINDOW_SHOWN);
    if (!m_window) return Fail(error);
    int multiple = 0;
    double displayHz = 0;
    if (IsRealDisplayDriver()) {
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
    NoteDesktop();
    Track();
    return true;
  }

  void Show(const uint32_t* argb, int width, int height) override {
    if (!m_texture || width != m_texWidth || height != m_texHeight) {
      if (m_texture) SDL_DestroyTexture(m_texture);
      m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (!m_texture) return;
      m_texWidth = width;
      m_texHeight = height;
    }
    SDL_UpdateTexture(m_texture, nullptr, argb, width * 4);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(m_renderer, &outW, &outH);
    const FrameRect fit = FitFrame(outW, outH, width, height);
    const SDL_Rect dst{fit.x, fit.y, fit.w, fit.h};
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
  bool m_paced = false;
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
