#include "platform/gfx/present/present.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present_convert.h"
#include "platform/win/clock.h"
#include "platform/win/msgbox.h"

namespace plat::gfx {
namespace {

struct Mailbox {
  std::mutex mutex;
  // The newest frame, rows packed (pitch = width x bytes): 0xAARRGGBB words, or the
  // indices of an 8-bit frame; fresh until the pump takes it (it then holds the buffer
  // the pump gave back, for the next frame to be written into).
  std::vector<uint32_t> pixels;
  std::vector<uint32_t> spare;  // a buffer no frame is in, for the next post
  bool fresh = false;
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::X8R8G8B8;
  PALETTEENTRY palette[256] = {};
  DisplayState state;
  uint64_t frameSeq = 0;    // raised by every posted frame or palette
  uint64_t stateSeq = 0;    // raised by every change of the display state
  // The frame handed over last while its poster holds it (HandFrame): its pixels lie in
  // the mailbox, the pump or a presenter, and nobody writes them until a newer frame is
  // posted; when another poster's frame or a reset is to reuse their buffer, they are
  // copied into heldCopy first.
  uint64_t heldTicket = 0;  // 0: none held
  const uint32_t* held = nullptr;
  int heldWidth = 0, heldHeight = 0;
  PixelFormat heldFormat = PixelFormat::X8R8G8B8;
  std::vector<uint32_t> heldCopy;
};

Mailbox& TheMailbox() {
  static Mailbox box;
  return box;
}

std::atomic<int> g_cursorCount{0};

// What the pump saw last (main thread only).
uint64_t g_shownFrameSeq = 0;
uint64_t g_shownStateSeq = 0;

// A 32-bit frame becomes 0xAARRGGBB as it is posted, in one pass over it the size of a
// copy; a 16-bit one stays in its own format, half the size, until it is shown.
bool ConvertedOnPost(PixelFormat format) {
  return format == PixelFormat::X8R8G8B8 || format == PixelFormat::A8R8G8B8;
}

size_t FrameBytes(int width, int height, PixelFormat format) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * BytesPerPixel(format);
}

// The held frame's pixels moved out of the buffers that frames pass through, before a post
// or a reset other than its poster's may reuse them (the mailbox locked).
void SecureHeld(Mailbox& box) {
  if (!box.heldTicket || box.held == box.heldCopy.data()) return;
  const size_t words = (FrameBytes(box.heldWidth, box.heldHeight, box.heldFormat) + 3) / 4;
  box.heldCopy.assign(box.held, box.held + words);
  box.held = box.heldCopy.data();
}

// A buffer no frame is in, with room for width x height pixels of `format`: a post
// writes its frame there without the lock, so that the pump never waits for it.
std::vector<uint32_t> TakeBuffer(Mailbox& box, int width, int height, PixelFormat format) {
  std::vector<uint32_t> buffer;
  {
    std::lock_guard<std::mutex> lock(box.mutex);
    SecureHeld(box);
    buffer.swap(box.fresh ? box.spare : box.pixels);
  }
  buffer.resize((FrameBytes(width, height, format) + 3) / 4);
  return buffer;
}

// The frame written into `frame` made the newest; the frame it replaces, if the pump never
// took it, is dropped.
void Publish(Mailbox& box, std::vector<uint32_t>& frame, int width, int height, PixelFormat format,
             const PALETTEENTRY* palette) {
  std::lock_guard<std::mutex> lock(box.mutex);
  box.pixels.swap(frame);
  if (frame.capacity() > box.spare.capacity()) box.spare.swap(frame);
  box.fresh = true;
  box.width = width;
  box.height = height;
  box.format = format;
  if (palette) std::memcpy(box.palette, palette, sizeof(box.palette));
  ++box.frameSeq;
}

}  // namespace

void PostFrame(const PixelView& front, const PALETTEENTRY* palette) {
  if (!front.bits || front.width <= 0 || front.height <= 0) return;
  Mailbox& box = TheMailbox();
  if (ConvertedOnPost(front.format)) {
    // Converted on the way in: the pump hands these words to the presenter as they are.
    std::vector<uint32_t> frame = TakeBuffer(box, front.width, front.height, PixelFormat::A8R8G8B8);
    ConvertFrameToArgb(front, nullptr, frame.data(), front.width);
    Publish(box, frame, front.width, front.height, PixelFormat::A8R8G8B8, palette);
    return;
  }
  std::vector<uint32_t> frame = TakeBuffer(box, front.width, front.height, front.format);
  uint8_t* out = reinterpret_cast<uint8_t*>(frame.data());
  const size_t rowBytes = static_cast<size_t>(front.width) * BytesPerPixel(front.format);
  if (static_cast<size_t>(front.pitch) == rowBytes) {
    std::memcpy(out, front.bits, rowBytes * static_cast<size_t>(front.height));
  } else {
    for (int y = 0; y < front.height; ++y) std::memcpy(out + rowBytes * y, front.Row(y), rowBytes);
  }
  Publish(box, frame, front.width, front.height, front.format, palette);
}

void PostFrameRows(int width, int height, PixelFormat format, const PALETTEENTRY* palette,
                   const std::function<void(uint8_t* row, int y)>& fill) {
  if (width <= 0 || height <= 0) return;
  Mailbox& box = TheMailbox();
  if (ConvertedOnPost(format)) {
    // Each row goes through a row buffer that stays in the cache, and on into the mailbox
    // as 0xAARRGGBB.
    std::vector<uint32_t> frame = TakeBuffer(box, width, height, PixelFormat::A8R8G8B8);
    const int rowBytes = width * BytesPerPixel(format);
    thread_local std::vector<uint32_t> rowBuffer;
    rowBuffer.resize((static_cast<size_t>(rowBytes) + 3) / 4);
    PixelView row;
    row.bits = reinterpret_cast<uint8_t*>(rowBuffer.data());
    row.width = width;
    row.height = 1;
    row.pitch = rowBytes;
    row.format = format;
    for (int y = 0; y < height; ++y) {
      fill(row.bits, y);
      ConvertFrameToArgb(row, nullptr, frame.data() + static_cast<size_t>(width) * y, width);
    }
    Publish(box, frame, width, height, PixelFormat::A8R8G8B8, palette);
    return;
  }
  std::vector<uint32_t> frame = TakeBuffer(box, width, height, format);
  uint8_t* out = reinterpret_cast<uint8_t*>(frame.data());
  const size_t rowBytes = static_cast<size_t>(width) * BytesPerPixel(format);
  for (int y = 0; y < height; ++y) fill(out + rowBytes * static_cast<size_t>(y), y);
  Publish(box, frame, width, height, format, palette);
}

uint64_t HandFrame(std::vector<uint32_t>& frame, int width, int height, PixelFormat format) {
  if (width <= 0 || height <= 0 || frame.size() * 4 < FrameBytes(width, height, format)) return 0;
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (box.heldTicket) return 0;
  // What the mailbox had is free: the buffer the pump gave back, or a frame never shown.
  // The poster gets the buffer freed last, which the caches are likeliest still to hold,
  // when it is large enough.
  box.pixels.swap(frame);
  if (box.spare.capacity() * 4 >= FrameBytes(width, height, format)) frame.swap(box.spare);
  box.fresh = true;
  box.width = width;
  box.height = height;
  box.format = format;
  box.heldTicket = ++box.frameSeq;
  box.held = box.pixels.data();
  box.heldWidth = width;
  box.heldHeight = height;
  box.heldFormat = format;
  return box.heldTicket;
}

uint64_t HandBuffer(PixelBuffer& buffer, PixelFormat shown) {
  const PixelView& v = buffer.view();
  const int width = v.width, height = v.height;
  if (!buffer.swappable() || v.pitch != width * BytesPerPixel(v.format)) return 0;
  std::vector<uint32_t> words;
  buffer.SwapWords(words, false);
  const uint64_t ticket = HandFrame(words, width, height, shown);
  // Back come the pixels when the mailbox did not take them, else the buffer it freed.
  buffer.SwapWords(words, ticket != 0);
  return ticket;
}

bool CopyHandedFrame(uint64_t ticket, const PixelView& dst) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (!ticket || ticket != box.heldTicket || dst.width != box.heldWidth || dst.height != box.heldHeight ||
      BytesPerPixel(dst.format) != BytesPerPixel(box.heldFormat))
    return false;
  const size_t rowBytes = static_cast<size_t>(dst.width) * BytesPerPixel(dst.format);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(box.held);
  if (static_cast<size_t>(dst.pitch) == rowBytes) {
    std::memcpy(dst.bits, in, rowBytes * static_cast<size_t>(dst.height));
  } else {
    for (int y = 0; y < dst.height; ++y) std::memcpy(dst.Row(y), in + rowBytes * y, rowBytes);
  }
  return true;
}

void ReleaseHandedFrame(uint64_t ticket) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (!ticket || ticket != box.heldTicket) return;
  box.heldTicket = 0;
  box.held = nullptr;
  box.heldCopy = {};
}

bool ReadHandedFrame(const std::function<void(const PixelView&)>& read) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (!box.heldTicket) return false;
  PixelView view;
  view.bits = const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(box.held));
  view.width = box.heldWidth;
  view.height = box.heldHeight;
  view.pitch = box.heldWidth * BytesPerPixel(box.heldFormat);
  view.format = box.heldFormat;
  read(view);
  return true;
}

void PostPalette(const PALETTEENTRY* palette) {
  if (!palette) return;
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  std::memcpy(box.palette, palette, sizeof(box.palette));
  if (box.format == PixelFormat::Index8) ++box.frameSeq;
}

void PostFullScreen(bool fullScreen) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (box.state.fullScreen == fullScreen) return;
  box.state.fullScreen = fullScreen;
  ++box.stateSeq;
}

void PostTitle(const std::string& utf8) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  box.state.title = utf8;
  ++box.stateSeq;
}

void PostWindowLook(const WindowLook& look) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (box.state.window == look) return;
  box.state.window = look;
  ++box.stateSeq;
}

void PostWindowPlace(int x, int y, int width, int height) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  const uint64_t serial = box.state.place.serial + 1;
  box.state.place = WindowPlace{x, y, width, height, serial};
  ++box.stateSeq;
}

namespace {
std::atomic<int64_t> g_clientOrigin{0};  // x in the high half, y in the low half
std::atomic<int64_t> g_desktopSize{(int64_t{kClientWidth} << 32) | kClientHeight};
}  // namespace

SIZE DesktopClientSize() {
  const int64_t packed = g_desktopSize.load();
  return SIZE{static_cast<LONG>(packed >> 32), static_cast<LONG>(static_cast<int32_t>(packed & 0xFFFFFFFF))};
}

void NoteDesktopClientSize(SIZE size) {
  g_desktopSize = (static_cast<int64_t>(size.cx) << 32) | static_cast<uint32_t>(size.cy);
}

POINT ScreenClientOrigin() {
  const int64_t packed = g_clientOrigin.load();
  return POINT{static_cast<LONG>(packed >> 32), static_cast<LONG>(static_cast<int32_t>(packed & 0xFFFFFFFF))};
}

void NoteScreenClientOrigin(POINT origin) {
  g_clientOrigin = (static_cast<int64_t>(origin.x) << 32) | static_cast<uint32_t>(origin.y);
}

namespace {
void PostCursor(bool visible) {
  Mailbox& box = TheMailbox();
  std::lock_guard<std::mutex> lock(box.mutex);
  if (box.state.cursorVisible == visible) return;
  box.state.cursorVisible = visible;
  ++box.stateSeq;
}
}  // namespace

namespace {
// The pump takes back the frame a presenter holds for it, before the presenter shows
// another or goes (main thread).
void TakeBackFrom(Presenter& presenter);
}  // namespace

uint32_t* Presenter::BeginBuffer(int width, int height, int* pitch) {
  m_buffer.resize(static_cast<size_t>(width) * height);
  m_bufferWidth = width;
  m_bufferHeight = height;
  *pitch = width;
  return m_buffer.data();
}

void Presenter::ShowBuffer() { Show(m_buffer.data(), m_bufferWidth, m_bufferHeight); }

bool Presenter::ShowHanded(std::vector<uint32_t>& argb, int width, int height) {
  Show(argb.data(), width, height);
  return false;
}

void NullPresenter::Show(const uint32_t* argb, int width, int height) {
  TakeBackFrom(*this);
  m_frame.assign(argb, argb + static_cast<size_t>(width) * height);
  m_opaque = false;
  m_width = width;
  m_height = height;
  ++m_shown;
}

NullPresenter::~NullPresenter() { TakeBackFrom(*this); }

bool NullPresenter::ShowHanded(std::vector<uint32_t>& argb, int width, int height) {
  m_frame.swap(argb);
  m_opaque = false;
  m_width = width;
  m_height = height;
  ++m_shown;
  return true;
}

bool NullPresenter::ShowHandedOpaque(std::vector<uint32_t>& xrgb, int width, int height) {
  ShowHanded(xrgb, width, height);
  m_opaque = true;
  return true;
}

void NullPresenter::GiveBack(std::vector<uint32_t>& argb, bool keep) {
  if (keep) {
    argb = m_frame;
  } else {
    m_frame.swap(argb);
    m_opaque = false;
  }
}

const std::vector<uint32_t>& NullPresenter::frame() const {
  if (!m_opaque) return m_frame;
  m_argb.resize(m_frame.size());
  for (size_t i = 0; i < m_frame.size(); ++i) m_argb[i] = 0xFF000000u | m_frame[i];
  return m_argb;
}

uint32_t* NullPresenter::BeginBuffer(int width, int height, int* pitch) {
  TakeBackFrom(*this);
  m_frame.resize(static_cast<size_t>(width) * height);
  m_opaque = false;
  m_width = width;
  m_height = height;
  *pitch = width;
  return m_frame.data();
}

uint32_t NullPresenter::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return m_frame[static_cast<size_t>(y) * m_width + x] | (m_opaque ? 0xFF000000u : 0u);
}

namespace {
OverlayPainter g_overlay;     // main thread only
bool g_overlayDirty = false;
}  // namespace

void SetOverlay(OverlayPainter painter) {
  g_overlay = std::move(painter);
  g_overlayDirty = true;
}

void InvalidateOverlay() { g_overlayDirty = true; }

std::unique_ptr<Presenter> CreateDefaultPresenter(std::string* error) {
  if (!plat::IsHeadless()) return CreateSdlPresenter(error);
  return std::make_unique<NullPresenter>();
}

namespace {
// The pump's side (main thread only): the frame it took from the mailbox last, kept as the
// mailbox had it so that a new palette or overlay shows it again.
struct Shown {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::X8R8G8B8;
  PALETTEENTRY palette[256] = {};
  std::vector<uint32_t> composed;  // the frame under the overlay

  PixelView View() {
    PixelView view;
    view.bits = reinterpret_cast<uint8_t*>(pixels.data());
    view.width = width;
    view.height = height;
    view.pitch = width * BytesPerPixel(format);
    view.format = format;
    return view;
  }
};

Shown& TheShown() {
  static Shown shown;
  return shown;
}

// The presenter that took the pixels of the pump's frame (a 32-bit one) and gave other
// words back (null: the pump holds its frame); to be shown again, they come back from it.
Presenter* g_holder = nullptr;

// The frame back from its holder: taken when the holder is the one to show it again,
// copied when the holder is to keep showing it.
void Reclaim(Presenter& asking) {
  Shown& shown = TheShown();
  if (!g_holder) return;
  if (g_holder != &asking) {
    // The holder keeps its words, which it may write once it no longer holds them for
    // the pump: a handed frame still held for its poster moves out of them first.
    Mailbox& box = TheMailbox();
    std::lock_guard<std::mutex> lock(box.mutex);
    SecureHeld(box);
  }
  g_holder->GiveBack(shown.pixels, g_holder != &asking);
  g_holder = nullptr;
}

void TakeBackFrom(Presenter& presenter) {
  if (g_holder == &presenter) {
    presenter.GiveBack(TheShown().pixels, false);
    g_holder = nullptr;
  }
}
}  // namespace

bool PumpPresenter(Presenter& presenter) {
  Mailbox& box = TheMailbox();
  Shown& shown = TheShown();
  DisplayState state;
  bool stateChanged = false, frameChanged = false;
  {
    std::lock_guard<std::mutex> lock(box.mutex);
    if (box.stateSeq != g_shownStateSeq) {
      state = box.state;
      g_shownStateSeq = box.stateSeq;
      stateChanged = true;
    }
    if (box.frameSeq != g_shownFrameSeq && box.width > 0) {
      // A new frame changes hands; a new palette alone leaves the pump its own frame.
      if (box.fresh) {
        // What a holder gave back holds no frame: the mailbox writes the next one into it.
        g_holder = nullptr;
        shown.pixels.swap(box.pixels);
        box.fresh = false;
        shown.width = box.width;
        shown.height = box.height;
        shown.format = box.format;
      }
      std::memcpy(shown.palette, box.palette, sizeof(shown.palette));
      g_shownFrameSeq = box.frameSeq;
      frameChanged = true;
    }
  }
  if (stateChanged) presenter.Apply(state);
  presenter.Track();
  if (!frameChanged && !g_overlayDirty) return false;
  const bool overlayAsked = g_overlayDirty;
  g_overlayDirty = false;
  Reclaim(presenter);
  const bool haveFrame = shown.width > 0;
  if (!g_overlay) {
    if (!haveFrame || (!frameChanged && !overlayAsked)) return false;
    const bool handed =
        shown.format == PixelFormat::A8R8G8B8
            ? presenter.ShowHanded(shown.pixels, shown.width, shown.height)
            : shown.format == PixelFormat::X8R8G8B8 && presenter.ShowHandedOpaque(shown.pixels, shown.width, shown.height);
    if (handed) {
      g_holder = &presenter;
      // What the presenter gave back holds no frame: it goes to the mailbox at once, for
      // the next frame to be written into.
      std::lock_guard<std::mutex> lock(box.mutex);
      box.spare.swap(shown.pixels);
      return true;
    }
    if (shown.format == PixelFormat::A8R8G8B8) return true;
    int pitch = 0;
    uint32_t* buffer = presenter.BeginBuffer(shown.width, shown.height, &pitch);
    if (!buffer) return false;
    ConvertFrameToArgb(shown.View(), shown.palette, buffer, pitch);
    presenter.ShowBuffer();
    return true;
  }
  const int width = haveFrame ? shown.width : kClientWidth;
  const int height = haveFrame ? shown.height : kClientHeight;
  if (haveFrame) {
    shown.composed.resize(static_cast<size_t>(width) * height);
    ConvertFrameToArgb(shown.View(), shown.palette, shown.composed.data(), width);
  } else {
    shown.composed.assign(static_cast<size_t>(width) * height, 0xFFC0C0C0u);
  }
  g_overlay(shown.composed.data(), width, height);
  presenter.Show(shown.composed.data(), width, height);
  return true;
}

void ResetPresentState() {
  Mailbox& box = TheMailbox();
  {
    std::lock_guard<std::mutex> lock(box.mutex);
    SecureHeld(box);
    box.pixels.clear();
    box.spare.clear();
    box.fresh = false;
    box.width = box.height = 0;
    box.format = PixelFormat::X8R8G8B8;
    for (PALETTEENTRY& e : box.palette) e = PALETTEENTRY{};
    box.state = DisplayState{};
    ++box.frameSeq;
    ++box.stateSeq;
  }
  Shown& shown = TheShown();
  g_holder = nullptr;
  shown.pixels.clear();
  shown.width = shown.height = 0;
  g_cursorCount = 0;
  SetDisplayPacing(0);
  NoteScreenClientOrigin(POINT{});
  NoteDesktopClientSize(SIZE{kClientWidth, kClientHeight});
}

namespace {
using SteadyClock = std::chrono::steady_clock;

// Display pacing: the tick period and the time the last shown frame reached the display.
struct Pacing {
  std::mutex mutex;
  double tickSeconds = 0;
  bool anchored = false;
  SteadyClock::time_point anchor;
  SteadyClock::time_point lastTick;
};

Pacing& ThePacing() {
  static Pacing pacing;
  return pacing;
}

// A tick falls this long before the refresh it is shown at, so that the frame posted at
// the tick reaches the main thread and the display in time and the main thread does not
// wait in the vertical-sync present while the game thread draws the next frame.
constexpr double kLeadSeconds = 0.003;

// The next display-paced tick, or false when the display does not pace the blank.
bool NextDisplayTick(SteadyClock::time_point* tick) {
  Pacing& p = ThePacing();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.tickSeconds <= 0 || !p.anchored) return false;
  const auto period = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(p.tickSeconds));
  const auto lead = std::chrono::duration_cast<SteadyClock::duration>(
      std::chrono::duration<double>(std::min(kLeadSeconds, p.tickSeconds / 4)));
  const auto now = SteadyClock::now();
  // Never the tick returned last time: at least half a period after it.
  const auto earliest = std::max(now, p.lastTick + period / 2);
  const auto grid = p.anchor - lead;
  auto n = (earliest - grid) / period;
  if (n < 0) n = 0;
  auto next = grid + n * period;
  while (next <= earliest) next += period;
  p.lastTick = next;
  *tick = next;
  return true;
}
}  // namespace

void SetDisplayPacing(double tickSeconds) {
  Pacing& p = ThePacing();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.tickSeconds = tickSeconds > 0 ? tickSeconds : 0;
  p.anchored = false;
  p.lastTick = SteadyClock::time_point{};
}

void NoteDisplayBlank() {
  Pacing& p = ThePacing();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.tickSeconds <= 0) return;
  p.anchor = SteadyClock::now();
  p.anchored = true;
}

bool DisplayPaces() {
  Pacing& p = ThePacing();
  std::lock_guard<std::mutex> lock(p.mutex);
  return p.tickSeconds > 0;
}

int RefreshesPerTick(double displayHz, int emulatedHz) {
  if (displayHz <= 0 || emulatedHz <= 0) return 0;
  const int multiple = static_cast<int>(std::lround(displayHz / emulatedHz));
  if (multiple < 1) return 0;
  return std::fabs(displayHz / multiple - emulatedHz) <= 1.5 ? multiple : 0;
}

FrameRect FitFrame(int outW, int outH, int frameW, int frameH) {
  if (outW <= 0 || outH <= 0 || frameW <= 0 || frameH <= 0) return FrameRect{0, 0, std::max(outW, 0), std::max(outH, 0)};
  const int scale = std::min(outW / frameW, outH / frameH);
  int w, h;
  if (scale >= 1) {
    w = frameW * scale;
    h = frameH * scale;
  } else if (static_cast<int64_t>(outW) * frameH <= static_cast<int64_t>(outH) * frameW) {
    w = outW;
    h = static_cast<int>(static_cast<int64_t>(frameH) * outW / frameW);
  } else {
    h = outH;
    w = static_cast<int>(static_cast<int64_t>(frameW) * outH / frameH);
  }
  return FrameRect{(outW - w) / 2, (outH - h) / 2, w, h};
}

namespace {
std::atomic<bool> g_unpaced{false};
}  // namespace

void SetUnpaced(bool unpaced) { g_unpaced = unpaced; }
bool Unpaced() { return g_unpaced; }

void WaitForVBlank() {
  if (g_unpaced) return;
  SteadyClock::time_point tick;
  if (NextDisplayTick(&tick)) {
    std::this_thread::sleep_until(tick);
    return;
  }
  const uint64_t rate = static_cast<uint64_t>(RefreshRate());
  const DWORD start = timeGetTime();
  const uint64_t next = static_cast<uint64_t>(start) * rate / 1000 + 1;
  for (;;) {
    const DWORD now = timeGetTime();
    if (now < start) return;  // the clock wrapped: treat it as the blank
    if (static_cast<uint64_t>(now) * rate / 1000 >= next) return;
    Sleep(1);
  }
}

}  // namespace plat::gfx

int ShowCursor(BOOL show) {
  const int count = show ? ++plat::gfx::g_cursorCount : --plat::gfx::g_cursorCount;
  plat::gfx::PostCursor(count >= 0);
  return count;
}
