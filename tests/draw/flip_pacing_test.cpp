// Direct3D with vertical sync plays a stage at the stage's own frame rate: one second of a
// stage's frames takes about one second of the clock, whatever the rate, and no more frames
// reach the screen than the display refreshes.
#include <gtest/gtest.h>

#include "draw/blit/scene.h"
#include "draw_support.h"
#include "foundation/frame_timing.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"

namespace draw_test {
namespace {

std::vector<Config> D3DConfigs() {
  std::vector<Config> out;
  for (const Config& c : AllConfigs())
    if (c.bUseD3D) out.push_back(c);
  return out;
}

class FlipPacing : public DrawTest {};

TEST_P(FlipPacing, OneSecondOfFramesTakesOneSecondAtEveryRate) {
  Open({Def("bmp\\plt\\Palette.bmp")});
  ASSERT_EQ(g_bVSync, 1);
  struct Case {
    unsigned fps;
    int shown;  // frames that reach the screen in that second
  };
  for (const Case c : {Case{30, 30}, Case{20, 20}, Case{60, 60}, Case{120, 60}, Case{90, 60}}) {
    SCOPED_TRACE(c.fps);
    ResetFrameTiming();
    plat::gfx::NullPresenter presenter;
    int shown = 0;
    const DWORD start = timeGetTime();
    for (unsigned i = 0; i < c.fps; ++i) {
      ASSERT_EQ(DDFlip(c.fps), 1);
      if (plat::gfx::PumpPresenter(presenter)) ++shown;
    }
    const DWORD elapsed = timeGetTime() - start;
    EXPECT_GE(elapsed, 900u);
    EXPECT_LE(elapsed, 1100u);
    EXPECT_NEAR(shown, c.shown, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Configs, FlipPacing, ::testing::ValuesIn(D3DConfigs()), ConfigName);

}  // namespace
}  // namespace draw_test
