// Frame mailbox, presenters, the emulated vertical blank and the cursor counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/gfx/present/present_convert.h"
#include "platform/win/clock.h"

namespace {

using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;
using plat::gfx::PixelView;

class GfxPresent : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
  void TearDown() override {
    plat::SetClockSource(nullptr);
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
};

TEST_F(GfxPresent, TheNewestFramePostedFromAnyThreadIsShownOnce) {
  plat::gfx::NullPresenter screen;
  EXPECT_FALSE(plat::gfx::PumpPresenter(screen));
  std::thread game([] {
    for (uint16_t value : {0x001F, 0xF800}) {
      PixelBuffer frame(4, 2, PixelFormat::R5G6B5, 6);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) frame.view().Set(x, y, value);
      plat::gfx::PostFrame(frame.view(), nullptr);
    }
  });
  game.join();
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.shownCount(), 1);
  EXPECT_EQ(screen.width(), 4);
  EXPECT_EQ(screen.Pixel(3, 1), 0xFFFF0000u);  // 5 bits widened to 8 by replication
  EXPECT_FALSE(plat::gfx::PumpPresenter(screen));

  // A palette only matters to 8-bit frames.
  PALETTEENTRY palette[256] = {};
  plat::gfx::PostPalette(palette);
  EXPECT_FALSE(plat::gfx::PumpPresenter(screen));
}

// A presenter that shows what the pump writes into its own buffer.
class BufferPresenter : public plat::gfx::Presenter {
 public:
  void Show(const uint32_t* argb, int width, int height) override {
    shown.assign(argb, argb + static_cast<size_t>(width) * height);
  }
  void Apply(const plat::gfx::DisplayState&) override {}
  std::vector<uint32_t> shown;
};

// A frame handed over whole is shown opaque and stays the poster's to copy back, whatever
// is posted or reset after it, until the poster lets it go.
TEST_F(GfxPresent, AHandedFrameIsShownOpaqueAndHeldForItsPosterUntilLetGo) {
  constexpr int kW = 7, kH = 3;
  std::vector<uint32_t> dots(kW * kH);
  for (size_t i = 0; i < dots.size(); ++i) dots[i] = 0x00102030u + static_cast<uint32_t>(i) * 0x010101u;
  std::vector<uint32_t> opaque = dots;
  for (uint32_t& d : opaque) d |= 0xFF000000u;
  auto copiedBack = [&](uint64_t ticket) {
    PixelBuffer back(kW, kH, PixelFormat::X8R8G8B8, 8);
    if (!plat::gfx::CopyHandedFrame(ticket, back.view())) return std::vector<uint32_t>{};
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(back.view().Get(x, y));
    return out;
  };

  std::vector<uint32_t> frame = dots;
  const uint32_t* handed = frame.data();
  const uint64_t ticket = plat::gfx::HandFrame(frame, kW, kH, PixelFormat::X8R8G8B8);
  ASSERT_NE(ticket, 0u);
  EXPECT_NE(frame.data(), handed) << "the poster gets another buffer back";
  plat::gfx::NullPresenter screen;
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.frame(), opaque);
  EXPECT_EQ(screen.Pixel(6, 2), opaque.back());
  {
    BufferPresenter other;  // takes no frame by hand: the pump converts into its buffer
    plat::gfx::InvalidateOverlay();
    ASSERT_TRUE(plat::gfx::PumpPresenter(other));
    EXPECT_EQ(other.shown, opaque);
  }
  // The first presenter no longer holds its words for the pump, and writes them when it
  // shows the frame under an overlay.
  plat::gfx::SetOverlay([](uint32_t* argb, int, int) { argb[0] = 0xFF0000FFu; });
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF0000FFu);
  plat::gfx::SetOverlay(nullptr);
  EXPECT_EQ(copiedBack(ticket), dots);
  bool read = false;
  EXPECT_TRUE(plat::gfx::ReadHandedFrame([&](const PixelView& v) {
    read = v.width == kW && v.height == kH && v.Get(6, 2) == dots.back();
  }));
  EXPECT_TRUE(read);

  // Held: another hand-over is refused, and neither another poster's frame nor a reset
  // takes the frame from its poster.
  std::vector<uint32_t> refused(kW * kH, 5);
  EXPECT_EQ(plat::gfx::HandFrame(refused, kW, kH, PixelFormat::X8R8G8B8), 0u);
  EXPECT_EQ(refused, std::vector<uint32_t>(kW * kH, 5));
  EXPECT_EQ(copiedBack(ticket), dots);
  PixelBuffer other(kW, kH, PixelFormat::X8R8G8B8);
  for (int k = 0; k < 3; ++k) {
    plat::gfx::PostFrame(other.view(), nullptr);
    ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  }
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(copiedBack(ticket), dots);
  plat::gfx::ResetPresentState();
  EXPECT_EQ(copiedBack(ticket), dots);

  plat::gfx::ReleaseHandedFrame(ticket);
  EXPECT_TRUE(copiedBack(ticket).empty());
  EXPECT_FALSE(plat::gfx::ReadHandedFrame([](const PixelView&) {}));
  const uint64_t again = plat::gfx::HandFrame(refused, kW, kH, PixelFormat::X8R8G8B8);
  EXPECT_NE(again, 0u);
  plat::gfx::ReleaseHandedFrame(again);
}

TEST_F(GfxPresent, DisplayStateReachesThePresenter) {
  plat::gfx::NullPresenter screen;
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  plat::gfx::PostTitle("ゲーム");
  plat::gfx::PostFullScreen(true);
  plat::gfx::PumpPresenter(screen);
  EXPECT_FALSE(screen.state().cursorVisible);
  EXPECT_TRUE(screen.state().fullScreen);
  EXPECT_EQ(screen.state().title, "ゲーム");
  // The layer shows the cursor "until the count is not negative".
  int count;
  while ((count = ShowCursor(TRUE)) < 0) {
  }
  EXPECT_EQ(count, 0);
  plat::gfx::PumpPresenter(screen);
  EXPECT_TRUE(screen.state().cursorVisible);
}

TEST_F(GfxPresent, VerticalBlankEndsAtTheNextTickOfTheRefreshRate) {
  struct Case {
    int hz;
    DWORD start, end;
  };
  // At 60 Hz the ticks after 1000 ms fall at 1016.67 ms and later; at 75 Hz at 1013.33 ms.
  for (const Case c : {Case{60, 1000, 1017}, Case{75, 1000, 1014}, Case{60, 1016, 1017}}) {
    SCOPED_TRACE(c.hz);
    plat::gfx::SetRefreshRate(c.hz);
    DWORD now = c.start;
    DWORD last = 0;
    plat::SetClockSource([&] { return last = now++; });
    plat::gfx::WaitForVBlank();
    EXPECT_EQ(last, c.end);
  }
}

TEST_F(GfxPresent, SdlPresenterShowsFramesWithTheDummyDriver) {
  std::string error;
  auto presenter = plat::gfx::CreateSdlPresenter(&error);
  if (!presenter) GTEST_SKIP() << "SDL cannot open a window here: " << error;
  PixelBuffer frame(640, 480, PixelFormat::Index8);
  PALETTEENTRY palette[256] = {};
  palette[0] = PALETTEENTRY{0, 128, 255, 0};
  plat::gfx::PostFrame(frame.view(), palette);
  plat::gfx::PostFullScreen(true);
  EXPECT_TRUE(plat::gfx::PumpPresenter(*presenter));
  plat::gfx::PostFullScreen(false);
  plat::gfx::PumpPresenter(*presenter);
}

}  // namespace

namespace {

TEST(GfxPresentConvert, EveryFormatGivesTheColoursOfTheChannelConversion) {
  std::mt19937 rng(68);
  PALETTEENTRY palette[256];
  for (PALETTEENTRY& e : palette)
    e = PALETTEENTRY{static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), static_cast<BYTE>(rng()), 0};
  // Every 16-bit value, then random frames of odd widths with padded rows into a wider
  // destination, whose dots beyond the frame stay as they were.
  for (PixelFormat format : {PixelFormat::R5G6B5, PixelFormat::X1R5G5B5, PixelFormat::A1R5G5B5}) {
    PixelBuffer frame(256, 256, format, 6);
    for (uint32_t v = 0; v < 65536; ++v) frame.view().Set(static_cast<int>(v & 255), static_cast<int>(v >> 8), v);
    std::vector<uint32_t> out(256 * 256);
    plat::gfx::ConvertFrameToArgb(frame.view(), nullptr, out.data(), 256);
    for (uint32_t v = 0; v < 65536; ++v)
      ASSERT_EQ(out[v], plat::gfx::ToArgb(format, v)) << static_cast<int>(format) << " " << v;
  }
  const PixelFormat formats[] = {PixelFormat::Index8,   PixelFormat::R5G6B5,   PixelFormat::X1R5G5B5,
                                 PixelFormat::A1R5G5B5, PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8};
  for (int round = 0; round < 60; ++round) {
    const PixelFormat format = formats[round % 6];
    const int w = 1 + static_cast<int>(rng() % 70), h = 1 + static_cast<int>(rng() % 9);
    PixelBuffer frame(w, h, format, static_cast<int>(rng() % 3) * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) frame.view().Set(x, y, rng() & (format == PixelFormat::X8R8G8B8 ? 0xFFFFFF : ~0u));
    const int pitch = w + static_cast<int>(rng() % 5);
    std::vector<uint32_t> fast(static_cast<size_t>(pitch) * h, 0x12345678u), direct = fast;
    plat::gfx::ConvertFrameToArgb(frame.view(), palette, fast.data(), pitch);
    plat::gfx::ConvertToArgb(frame.view(), palette, direct.data(), pitch);
    ASSERT_EQ(fast, direct) << "format " << static_cast<int>(format) << ", " << w << " x " << h;
  }
}

TEST_F(GfxPresent, TheShownFrameStaysForANewPaletteAndTheOverlayAfterTheMailboxTookTheNext) {
  plat::gfx::NullPresenter screen;
  PALETTEENTRY palette[256] = {};
  palette[1] = PALETTEENTRY{10, 20, 30, 0};
  palette[2] = PALETTEENTRY{40, 50, 60, 0};
  PixelBuffer one(3, 2, PixelFormat::Index8), two(3, 2, PixelFormat::Index8);
  one.view().Set(0, 0, 1);
  two.view().Set(0, 0, 2);
  plat::gfx::PostFrame(one.view(), palette);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF0A141Eu);
  plat::gfx::PostFrame(two.view(), palette);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF28323Cu);
  // A palette alone: the frame shown last, through the new palette.
  palette[2] = PALETTEENTRY{70, 80, 90, 0};
  plat::gfx::PostPalette(palette);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF46505Au);
  // An overlay over the same frame, shown again when asked.
  plat::gfx::SetOverlay([](uint32_t* argb, int width, int) { argb[width - 1] = 0xFF0000FFu; });
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF46505Au);
  EXPECT_EQ(screen.Pixel(2, 0), 0xFF0000FFu);
  plat::gfx::InvalidateOverlay();
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF46505Au);
  plat::gfx::SetOverlay(nullptr);
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.Pixel(2, 0), 0xFF000000u);
  EXPECT_FALSE(plat::gfx::PumpPresenter(screen));
  EXPECT_EQ(screen.shownCount(), 6);
}

// A frame of w x h in `format` whose every dot comes from (seed, x, y), and what it shows.
PixelBuffer MakeFrame(PixelFormat format, int w, int h, uint32_t seed, int padding) {
  PixelBuffer frame(w, h, format, padding);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) frame.view().Set(x, y, rng());
  return frame;
}

std::vector<uint32_t> Shows(PixelBuffer& frame, const PALETTEENTRY* palette) {
  const PixelView view = frame.view();
  std::vector<uint32_t> argb(static_cast<size_t>(view.width) * view.height);
  plat::gfx::ConvertToArgb(view, palette, argb.data(), view.width);
  return argb;
}

// Buffers change hands between the posts and the pump: whatever sizes the frames have and
// however the posts fall between pumps, each pump shows all of the newest frame posted and
// nothing of an older one or of a buffer handed back.
TEST_F(GfxPresent, EachPumpShowsTheWholeNewestFrameAndNothingOfAnOlderOne) {
  PALETTEENTRY palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  const PixelFormat formats[] = {PixelFormat::Index8,   PixelFormat::R5G6B5,   PixelFormat::X1R5G5B5,
                                 PixelFormat::A1R5G5B5, PixelFormat::X8R8G8B8, PixelFormat::A8R8G8B8};
  // Sizes in turn: posts between two pumps, then the frame's width and height.
  struct Step {
    int posts, w, h;
  };
  const Step steps[] = {{1, 37, 5}, {2, 9, 3}, {3, 37, 5}, {1, 40, 6}, {2, 1, 1}, {1, 37, 5}};
  for (PixelFormat format : formats) {
    for (bool rows : {false, true}) {
      plat::gfx::ResetPresentState();
      plat::gfx::NullPresenter screen;
      uint32_t seed = 1;
      for (const Step& step : steps) {
        PixelBuffer frame;
        for (int n = 0; n < step.posts; ++n) {
          frame = MakeFrame(format, step.w, step.h, seed, static_cast<int>(seed % 3) * 4);
          ++seed;
          const PALETTEENTRY* pal = format == PixelFormat::Index8 ? palette : nullptr;
          if (!rows) {
            plat::gfx::PostFrame(frame.view(), pal);
          } else {
            const PixelView in = frame.view();
            const size_t bytes = static_cast<size_t>(step.w) * plat::gfx::BytesPerPixel(format);
            plat::gfx::PostFrameRows(step.w, step.h, format, pal,
                                     [&](uint8_t* row, int y) { std::memcpy(row, in.Row(y), bytes); });
          }
        }
        const std::string what = "format " + std::to_string(static_cast<int>(format)) + (rows ? " rows" : "") +
                                 ", frame " + std::to_string(seed - 1);
        ASSERT_TRUE(plat::gfx::PumpPresenter(screen)) << what;
        ASSERT_EQ(screen.width(), step.w) << what;
        ASSERT_EQ(screen.height(), step.h) << what;
        ASSERT_EQ(screen.frame(), Shows(frame, palette)) << what;
        ASSERT_FALSE(plat::gfx::PumpPresenter(screen)) << what;
      }
      // The frame shown last stays the pump's to show again: under an overlay, without it,
      // to another presenter, and after the presenter that showed it has gone.
      const std::vector<uint32_t> last = screen.frame();
      plat::gfx::SetOverlay([](uint32_t* argb, int, int) { argb[0] = 0xFF0000FFu; });
      ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
      EXPECT_EQ(screen.Pixel(0, 0), 0xFF0000FFu);
      EXPECT_EQ(std::vector<uint32_t>(screen.frame().begin() + 1, screen.frame().end()),
                std::vector<uint32_t>(last.begin() + 1, last.end()));
      plat::gfx::SetOverlay(nullptr);
      ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
      EXPECT_EQ(screen.frame(), last);
      {
        plat::gfx::NullPresenter other;
        plat::gfx::InvalidateOverlay();
        ASSERT_TRUE(plat::gfx::PumpPresenter(other));
        EXPECT_EQ(other.frame(), last);
        EXPECT_EQ(screen.frame(), last);
      }
      plat::gfx::InvalidateOverlay();
      plat::gfx::NullPresenter after;
      ASSERT_TRUE(plat::gfx::PumpPresenter(after));
      EXPECT_EQ(after.frame(), last);
    }
  }
}

// A game thread posts frames each of one value throughout while the main thread pumps:
// every frame shown is one whole frame, each newer than the one before, the last the last.
TEST_F(GfxPresent, FramesPostedWhileThePumpRunsAreNeverShownTornOrOutOfOrder) {
  static constexpr int kFrames = 300, kW = 64, kH = 48;
  enum Post { kCopied, kRows, kHanded };
  for (Post post : {kCopied, kRows, kHanded}) {
    const bool rows = post == kRows;
    plat::gfx::ResetPresentState();
    plat::gfx::NullPresenter screen;
    std::atomic<bool> done{false};
    std::thread game([&] {
      PixelBuffer frame(kW, kH, PixelFormat::X8R8G8B8);
      // Handed frames are written into the buffer the last hand-over gave back, as the
      // device's back buffer is: one the pump or the presenter still read would tear.
      std::vector<uint32_t> words;
      uint64_t held = 0;
      for (uint32_t k = 1; k <= kFrames; ++k) {
        if (post == kHanded) {
          plat::gfx::ReleaseHandedFrame(held);
          words.resize(kW * kH);
          std::fill(words.begin(), words.end(), k);
          held = plat::gfx::HandFrame(words, kW, kH, PixelFormat::X8R8G8B8);
          if (!held) {
            ADD_FAILURE() << "hand-over " << k << " refused";
            break;
          }
        } else if (!rows) {
          for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) frame.view().Set(x, y, k);
          plat::gfx::PostFrame(frame.view(), nullptr);
        } else {
          plat::gfx::PostFrameRows(kW, kH, PixelFormat::X8R8G8B8, nullptr, [k](uint8_t* row, int) {
            for (int x = 0; x < kW; ++x) std::memcpy(row + 4 * x, &k, 4);
          });
        }
      }
      plat::gfx::ReleaseHandedFrame(held);
      done = true;
    });
    uint32_t last = 0;
    int shown = 0;
    for (bool more = true; more;) {
      more = !done.load();
      if (!plat::gfx::PumpPresenter(screen)) continue;
      ++shown;
      const uint32_t k = screen.Pixel(0, 0) & 0xFFFFFFu;
      ASSERT_GT(k, last) << "post kind " << post;
      for (uint32_t dot : screen.frame()) ASSERT_EQ(dot, 0xFF000000u | k) << "frame " << k << " torn";
      last = k;
    }
    game.join();
    if (plat::gfx::PumpPresenter(screen)) last = screen.Pixel(0, 0) & 0xFFFFFFu;
    EXPECT_EQ(last, static_cast<uint32_t>(kFrames));
    EXPECT_GE(shown, 1);
  }
}

TEST(GfxPresentFit, FullScreenScalesByWholeNumbersCentredOnBlack) {
  using plat::gfx::FitFrame;
  using plat::gfx::FrameRect;
  struct Case {
    int outW, outH;
    FrameRect expected;
  } const cases[] = {
      {640, 480, {0, 0, 640, 480}},         // the window
      {1920, 1080, {320, 60, 1280, 960}},   // twice: the height allows no more
      {1280, 1024, {0, 32, 1280, 960}},     // twice, just
      {2560, 1440, {320, 0, 1920, 1440}},   // three times
      {3840, 2160, {640, 120, 2560, 1920}}, // four times
      {1366, 768, {363, 144, 640, 480}},    // smaller than twice: the frame's own size
      {600, 400, {33, 0, 533, 400}},        // smaller than the frame: shrunk, proportions kept
  };
  for (const Case& c : cases) EXPECT_EQ(FitFrame(c.outW, c.outH, 640, 480), c.expected) << c.outW << " x " << c.outH;
}

TEST(GfxPresentPacing, TheDisplayPacesWholeMultiplesOfTheEmulatedRate) {
  using plat::gfx::RefreshesPerTick;
  EXPECT_EQ(RefreshesPerTick(60, 60), 1);
  EXPECT_EQ(RefreshesPerTick(59.94, 60), 1);
  EXPECT_EQ(RefreshesPerTick(120, 60), 2);
  EXPECT_EQ(RefreshesPerTick(119.88, 60), 2);
  EXPECT_EQ(RefreshesPerTick(180, 60), 3);
  EXPECT_EQ(RefreshesPerTick(75, 60), 0);
  EXPECT_EQ(RefreshesPerTick(144, 60), 0);
  EXPECT_EQ(RefreshesPerTick(50, 60), 0);
  EXPECT_EQ(RefreshesPerTick(0, 60), 0);
  EXPECT_EQ(RefreshesPerTick(75, 75), 1);
}

TEST(GfxPresentPacing, PacedBlanksFollowTheShownFramesAndNeverRepeatATick) {
  plat::gfx::ResetPresentState();
  // Paced but no frame shown yet: the millisecond clock, which runs 4 ms per look here.
  plat::SetClockSource([] {
    static DWORD t = 9000;
    return t += 4;
  });
  plat::gfx::SetDisplayPacing(0.010);
  EXPECT_TRUE(plat::gfx::DisplayPaces());
  plat::gfx::WaitForVBlank();
  plat::SetClockSource(nullptr);

  using Clock = std::chrono::steady_clock;
  // The ticks lie on a grid of 10 ms from the blank, led by a quarter of the period. A
  // wait returns on its tick or later (a loaded machine wakes late), so the grid cell it
  // returns in is its tick's or a later one: each wait's cell comes after the last one's,
  // however late the wakes, where two waits on one tick would share a cell.
  const Clock::time_point blank = Clock::now();
  plat::gfx::NoteDisplayBlank();
  const Clock::time_point grid = blank - std::chrono::microseconds(2500);
  long long lastCell = -1;
  for (int i = 0; i < 4; ++i) {
    plat::gfx::WaitForVBlank();
    const long long cell = (Clock::now() - grid) / std::chrono::milliseconds(10);
    EXPECT_GT(cell, lastCell) << "two waits returned on one tick";
    lastCell = cell;
  }
  plat::gfx::SetDisplayPacing(0);
  EXPECT_FALSE(plat::gfx::DisplayPaces());
  plat::gfx::NoteDisplayBlank();  // ignored without pacing
  EXPECT_FALSE(plat::gfx::DisplayPaces());
}

}  // namespace
