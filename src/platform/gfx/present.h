// The screen: a frame mailbox that any thread posts to, and the presenter that the main
// thread runs to show what was posted.
//
// Only the main thread touches SDL.  The game and pause threads hand their front buffer
// to the mailbox (a copy of its pixels, in the surface's own format) together with the
// display state; the main thread's pump converts the newest frame to 0xAARRGGBB at the
// time it shows it, an 8-bit frame through the palette current at that moment, so that a
// palette change shows without a redraw.  Older frames that were never shown are dropped.
//
// The window has 640 x 480 client dots.  Full screen is the desktop with the frame scaled
// to fit, its proportions kept (the real display mode is never changed).
//
// The main thread's loop calls PumpPresenter on every pass.  The presenter does not read
// SDL's events: whoever runs the main loop does that.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

namespace plat::gfx {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

// --- Mailbox (any thread) -------------------------------------------------------------

// Posts a copy of the front buffer; palette (256 entries, may be null) replaces the
// palette an 8-bit frame is shown through.
void PostFrame(const PixelView& front, const PALETTEENTRY* palette);
// Replaces the palette (256 entries) the last 8-bit frame is shown through.
void PostPalette(const PALETTEENTRY* palette);
// Asks for full screen (the desktop, scaled) or the window.
void PostFullScreen(bool fullScreen);
// The window's title (UTF-8).
void PostTitle(const std::string& utf8);

// The display state the presenter applies.
struct DisplayState {
  bool fullScreen = false;
  bool cursorVisible = true;
  std::string title;
};

// --- Presenter (main thread) ----------------------------------------------------------

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows one frame of 0xAARRGGBB pixels, `width` to a row.
  virtual void Show(const uint32_t* argb, int width, int height) = 0;
  // Applies a changed display state.
  virtual void Apply(const DisplayState& state) = 0;
};

// Keeps what it was asked to show; used by tests and headless runs.
class NullPresenter : public Presenter {
 public:
  void Show(const uint32_t* argb, int width, int height) override;
  void Apply(const DisplayState& state) override { m_state = state; }

  const std::vector<uint32_t>& frame() const { return m_frame; }
  int width() const { return m_width; }
  int height() const { return m_height; }
  int shownCount() const { return m_shown; }
  const DisplayState& state() const { return m_state; }
  // The shown pixel at (x, y), or 0 outside the frame.
  uint32_t Pixel(int x, int y) const;

 private:
  std::vector<uint32_t> m_frame;
  int m_width = 0;
  int m_height = 0;
  int m_shown = 0;
  DisplayState m_state;
};

// The SDL window presenter (main thread only); null with a reason when SDL cannot open
// a window and renderer.
std::unique_ptr<Presenter> CreateSdlPresenter(std::string* error = nullptr);
// The SDL presenter when a display may be used (plat::IsHeadless() is false and SDL
// opens), otherwise a null presenter.
std::unique_ptr<Presenter> CreateDefaultPresenter();

// Main thread: applies a changed display state and shows the newest frame when the frame
// or its palette changed since the last pump.  Returns true when a frame was shown.
bool PumpPresenter(Presenter& presenter);

// Empties the mailbox and sets the cursor counter back to 0 (tests).
void ResetPresentState();

// --- Vertical blank and cursor ----------------------------------------------------------

// Blocks until the next emulated vertical blank: ticks fall every 1000 / RefreshRate()
// milliseconds of timeGetTime (platform/win/clock.h), sleeping 1 ms between looks.
void WaitForVBlank();

}  // namespace plat::gfx

// The cursor's display counter: TRUE adds one, FALSE takes one away; returns the new
// count.  The cursor shows while the count is 0 or more (it starts at 0).
int ShowCursor(BOOL show);
