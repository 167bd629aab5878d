// Frame mailbox, presenters, the emulated vertical blank and the cursor counter.
#include <gtest/gtest.h>

#include <thread>

#include "platform/gfx/hooks.h"
#include "platform/gfx/present.h"
#include "platform/win/clock.h"

namespace {

using plat::gfx::PixelBuffer;
using plat::gfx::PixelFormat;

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
