// The SDL window presenter: one window of 640 x 480 client dots, a streaming texture of
// the frame's size, nearest-neighbour scaling with the aspect kept in full screen.
#include <SDL.h>

#include "platform/gfx/present.h"

namespace plat::gfx {
namespace {

// Holds the SDL video subsystem, window, renderer and texture. Each member stays null or false
// until its step in Open succeeds, so the destructor can undo a partly finished Open. Open must
// succeed before Show or Apply is called.
class SdlPresenter : public Presenter {
 public:
  ~SdlPresenter() override {
    // Reverse order of creation: the texture belongs to the renderer, and the renderer draws into
    // the window.
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail(error);
    m_videoUp = true;
    // SDL reads this hint when a texture is created, so it has to be set before the first Show;
    // "0" selects nearest-neighbour.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    m_window = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kClientWidth, kClientHeight,
                                SDL_WINDOW_SHOWN);
    if (!m_window) return Fail(error);
    m_renderer = SDL_CreateRenderer(m_window, -1, 0);
    // If no default renderer can be made, the software one is tried before giving up.
    if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) return Fail(error);
    SDL_RenderSetLogicalSize(m_renderer, kClientWidth, kClientHeight);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderPresent(m_renderer);
    return true;
  }

  void Show(const uint32_t* argb, int width, int height) override {
    // The texture is kept while the frame size stays the same. After a failed creation m_texture
    // is null, so the next frame tries again.
    if (!m_texture || width != m_texWidth || height != m_texHeight) {
      if (m_texture) SDL_DestroyTexture(m_texture);
      m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
      if (!m_texture) return;
      m_texWidth = width;
      m_texHeight = height;
      SDL_RenderSetLogicalSize(m_renderer, width, height);
    }
    // The pitch is in bytes and the rows have no padding: 640 pixels of 4 bytes give 2560.
    SDL_UpdateTexture(m_texture, nullptr, argb, width * 4);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
  }

  void Apply(const DisplayState& state) override {
    SDL_SetWindowTitle(m_window, state.title.c_str());
    SDL_ShowCursor(state.cursorVisible ? SDL_ENABLE : SDL_DISABLE);
    // The desktop full-screen flag includes the bit of SDL_WINDOW_FULLSCREEN, so the whole mask is
    // compared; a non-zero test would accept either mode.
    const bool isFull = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (state.fullScreen != isFull) {
      SDL_SetWindowFullscreen(m_window, state.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      if (!state.fullScreen) SDL_SetWindowSize(m_window, kClientWidth, kClientHeight);
    }
  }

 private:
  static bool Fail(std::string* error) {
    if (error) *error = SDL_GetError();
    return false;
  }

  bool m_videoUp = false;
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  int m_texWidth = 0;
  int m_texHeight = 0;
};

}  // namespace

std::unique_ptr<Presenter> CreateSdlPresenter(std::string* error) {
  auto presenter = std::make_unique<SdlPresenter>();
  // On failure the unique_ptr destroys the presenter, which releases whatever Open had already
  // made.
  if (!presenter->Open(error)) return nullptr;
  return presenter;
}

}  // namespace plat::gfx
