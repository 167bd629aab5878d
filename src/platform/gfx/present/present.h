// The screen: a frame mailbox that any thread posts to, and the presenter that the main
// thread runs to show what was posted.
//
// Only the main thread touches SDL.  The game and pause threads hand their front buffer
// to the mailbox together with the display state: a post writes the frame into a buffer
// of its own, outside the mailbox's lock, and swaps it in; the main thread's pump takes
// the newest frame by swapping buffers with the mailbox.  A 32-bit frame is converted to 0xAARRGGBB
// on its way into the mailbox and handed to the presenter as it is; a 16-bit or 8-bit
// frame is kept in its own format and converted straight into the presenter's own buffer
// at the time it is shown, an 8-bit one through the palette current at that moment, so
// that a palette change shows without a redraw.  Older frames that were never shown are dropped.  A
// shown frame is thus written once into the mailbox and once into the presenter.
//
// A back buffer of packed rows is not copied at all: its buffer is handed into the mailbox
// as it is (HandFrame), a 32-bit one with its unused byte, and the poster draws on in the
// buffer the mailbox freed last.  The handed pixels stay the poster's to copy back until
// it lets them go, for a frame that draws on what was presented before.
//
// The window has 640 x 480 client dots.  Full screen is the desktop with the frame scaled
// by the largest whole number that fits, centred on black, so that every dot keeps one
// width (a desktop smaller than the frame shrinks it, proportions kept); the real display
// mode is never changed.
//
// The vertical blank: with a real display whose refresh is a whole multiple of the
// emulated rate (60 Hz: 60, 120, 180 Hz and 59.94 Hz and the like), the presenter shows
// frames with the display's vertical sync and the emulated blank is paced on the shown
// frames, one tick every `multiple` refreshes; otherwise (the dummy driver, a display
// without working vertical sync, other rates, tests) it falls on the millisecond clock.
//
// The main thread's loop calls PumpPresenter on every pass.  The presenter does not read
// SDL's events: whoever runs the main loop does that.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/pixel.h"
#include "platform/gfx/wintypes.h"

namespace plat::gfx {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 480;

// --- Mailbox (any thread) -------------------------------------------------------------

// Posts a copy of the front buffer (as 0xAARRGGBB when it has 32 bits); palette (256
// entries, may be null) replaces the palette an 8-bit frame is shown through.
void PostFrame(const PixelView& front, const PALETTEENTRY* palette);
// Posts a frame of width x height pixels in `format` whose rows `fill` writes on their way
// into the mailbox (fill(row, y): the packed bytes of row y), for a caller that makes the
// frame and its copy in one walk over it.
void PostFrameRows(int width, int height, PixelFormat format, const PALETTEENTRY* palette,
                   const std::function<void(uint8_t* row, int y)>& fill);
// Hands a frame over whole instead of copying it: `frame` holds its packed rows (width x
// height dots of a 16- or 32-bit format; a 32-bit frame's top byte is not shown) and gets
// back in their place a buffer no frame is in, of any content.  Until the poster hands
// over or lets go of the frame (ReleaseHandedFrame), nobody writes or frees its pixels,
// and the poster may copy them back (CopyHandedFrame).  Returns the frame's ticket, or 0
// (nothing taken, `frame` untouched) while another poster's handed frame is held.
uint64_t HandFrame(std::vector<uint32_t>& frame, int width, int height, PixelFormat format);
// HandFrame for a swappable buffer of packed rows (PixelBuffer::Swappable): its pixels go
// as a frame of `shown` format, and it keeps the buffer the mailbox freed last.  0, the
// buffer as it was, when they cannot go.
uint64_t HandBuffer(PixelBuffer& buffer, PixelFormat shown);
// Copies the handed frame of `ticket` into dst (of its size and format); false when that
// frame is no longer held.
bool CopyHandedFrame(uint64_t ticket, const PixelView& dst);
void ReleaseHandedFrame(uint64_t ticket);
// Reads the newest handed frame while it is held (false when none is): read(view) runs
// with the mailbox locked.
bool ReadHandedFrame(const std::function<void(const PixelView&)>& read);
// Replaces the palette (256 entries) the last 8-bit frame is shown through.
void PostPalette(const PALETTEENTRY* palette);
// Asks for full screen (the desktop, scaled) or the window.
void PostFullScreen(bool fullScreen);
// The window's title (UTF-8).
void PostTitle(const std::string& utf8);

// The screen window's look as the window layer sets it (platform/win/window.h).
struct WindowLook {
  bool visible = true;
  bool minimized = false;
  bool maximized = false;
  bool topmost = false;
  bool borderless = false;
  bool resizable = false;
  bool operator==(const WindowLook&) const = default;
};
void PostWindowLook(const WindowLook& look);

// Where the screen window goes: its client area's top-left on the desktop and its client
// size.  Each request (a new serial) is applied once.
struct WindowPlace {
  int x = 0, y = 0, width = 0, height = 0;
  uint64_t serial = 0;  // 0: none asked for
  bool operator==(const WindowPlace&) const = default;
};
void PostWindowPlace(int x, int y, int width, int height);

// The display state the presenter applies.
struct DisplayState {
  bool fullScreen = false;
  bool cursorVisible = true;
  std::string title;
  WindowLook window;
  WindowPlace place;
};

// Where the screen window's client area lies on the desktop, as the presenter last saw
// it ((0, 0) until a presenter has a window).
POINT ScreenClientOrigin();
void NoteScreenClientOrigin(POINT origin);
// The client area a maximised window would have on the desktop, as the presenter last
// saw it (640 x 480 until a presenter has a window).
SIZE DesktopClientSize();
void NoteDesktopClientSize(SIZE size);

// --- Presenter (main thread) ----------------------------------------------------------

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Shows one frame of 0xAARRGGBB pixels, `width` to a row.
  virtual void Show(const uint32_t* argb, int width, int height) = 0;
  // The presenter's own buffer for the next frame of width x height 0xAARRGGBB pixels,
  // rows of *pitch pixels, every one of which the caller writes before ShowBuffer shows
  // them; null when there is none.  By default a buffer that ShowBuffer hands to Show.
  virtual uint32_t* BeginBuffer(int width, int height, int* pitch);
  virtual void ShowBuffer();
  // Shows the frame of 0xAARRGGBB pixels in argb (width x height), which the pump hands
  // over: a presenter that keeps what it shows may swap argb for a buffer of its own and
  // return true; it then holds the pump's frame until the pump takes it back (GiveBack:
  // swapped back, or copied when `keep`), which it does before the presenter shows
  // another frame or goes.  By default Show, false.
  virtual bool ShowHanded(std::vector<uint32_t>& argb, int width, int height);
  // The same for a frame of 0x00RRGGBB words, to be shown opaque.  By default false with
  // nothing shown: the pump then converts the frame into BeginBuffer's buffer.
  virtual bool ShowHandedOpaque(std::vector<uint32_t>& /*xrgb*/, int /*width*/, int /*height*/) { return false; }
  virtual void GiveBack(std::vector<uint32_t>& /*argb*/, bool /*keep*/) {}
  // Applies a changed display state.
  virtual void Apply(const DisplayState& state) = 0;
  // Called on every pump: follows what the user did to the window (its position).
  virtual void Track() {}

 private:
  std::vector<uint32_t> m_buffer;
  int m_bufferWidth = 0, m_bufferHeight = 0;
};

// Keeps what it was asked to show; used by tests and headless runs.
class NullPresenter : public Presenter {
 public:
  void Show(const uint32_t* argb, int width, int height) override;
  uint32_t* BeginBuffer(int width, int height, int* pitch) override;
  ~NullPresenter() override;
  void ShowBuffer() override { ++m_shown; }
  bool ShowHanded(std::vector<uint32_t>& argb, int width, int height) override;
  bool ShowHandedOpaque(std::vector<uint32_t>& xrgb, int width, int height) override;
  void GiveBack(std::vector<uint32_t>& argb, bool keep) override;
  void Apply(const DisplayState& state) override { m_state = state; }

  // The shown frame as 0xAARRGGBB words.
  const std::vector<uint32_t>& frame() const;
  int width() const { return m_width; }
  int height() const { return m_height; }
  int shownCount() const { return m_shown; }
  const DisplayState& state() const { return m_state; }
  // The shown pixel at (x, y), or 0 outside the frame.
  uint32_t Pixel(int x, int y) const;

 private:
  std::vector<uint32_t> m_frame;
  bool m_opaque = false;  // m_frame holds 0x00RRGGBB words, shown opaque
  mutable std::vector<uint32_t> m_argb;  // an opaque frame as frame() gives it
  int m_width = 0;
  int m_height = 0;
  int m_shown = 0;
  DisplayState m_state;
};

// The SDL window presenter (main thread only); null with a reason when SDL cannot open
// a window and renderer.
std::unique_ptr<Presenter> CreateSdlPresenter(std::string* error = nullptr);
// Headless (plat::IsHeadless()): a null presenter.  Otherwise the SDL presenter, or null
// with the reason in error when SDL opens no window anybody sees.
std::unique_ptr<Presenter> CreateDefaultPresenter(std::string* error = nullptr);

// Main thread: applies a changed display state and shows the newest frame when the frame
// or its palette changed since the last pump.  Returns true when a frame was shown.
bool PumpPresenter(Presenter& presenter);

// --- Overlay (main thread) -----------------------------------------------------------

// A painter run over every shown frame, such as a modal dialog drawn in the window
// (null removes it).  Before the first frame it paints over light grey.
using OverlayPainter = std::function<void(uint32_t* argb, int width, int height)>;
void SetOverlay(OverlayPainter painter);
// The next pump shows the frame again with the overlay painted anew.
void InvalidateOverlay();

// Empties the mailbox and sets the cursor counter back to 0 (tests).
void ResetPresentState();

// --- Vertical blank and cursor ----------------------------------------------------------

// Blocks until the next emulated vertical blank.  On the millisecond clock, ticks fall
// every 1000 / RefreshRate() milliseconds of timeGetTime (platform/win/clock.h), sleeping
// 1 ms between looks.  While the display paces it, a tick falls every tick period after
// the last shown frame (predicted on from there while no frame is shown), and two calls
// never return on the same tick.
void WaitForVBlank();
// Test runs that must not wait for the clock: while unpaced, WaitForVBlank and the frame
// timing of the game (foundation/frame_timing.h) return at once.
void SetUnpaced(bool unpaced);
bool Unpaced();

// The presenter's side of display pacing.  A period above 0 makes the display pace the
// blank, one tick every `tickSeconds`; 0 goes back to the millisecond clock.
void SetDisplayPacing(double tickSeconds);
// The presenter saw a frame reach the display (the vertical-sync present returned).
void NoteDisplayBlank();
// True while the display paces the blank.
bool DisplayPaces();

// The refreshes per emulated tick for a display of `displayHz`, or 0 when the display
// cannot pace an emulated rate of `emulatedHz` (no whole multiple within 1.5 Hz).
int RefreshesPerTick(double displayHz, int emulatedHz);

// Where a frame of frameW x frameH lands in an output of outW x outH: scaled by the
// largest whole number that fits and centred; shrunk with proportions kept when the
// output is smaller than the frame.
struct FrameRect {
  int x, y, w, h;
  bool operator==(const FrameRect&) const = default;
};
FrameRect FitFrame(int outW, int outH, int frameW, int frameH);

}  // namespace plat::gfx

// The cursor's display counter: TRUE adds one, FALSE takes one away; returns the new
// count.  The cursor shows while the count is 0 or more (it starts at 0).
int ShowCursor(BOOL show);
