#include "foundation/frame_timing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/win/clock.h"

namespace {
class FrameTimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFrameTiming();
    plat::SetClockSource([this] { return now; });
  }
  void TearDown() override {
    plat::SetClockSource(nullptr);
    SetDirect3DActiveHook(nullptr);
    ResetFrameTiming();
  }
  // Calls FrameReady(fps) once a millisecond from `from` for `count` ms and returns
  // the times at which it released a frame.
  std::vector<DWORD> Releases(DWORD from, int count, unsigned fps) {
    std::vector<DWORD> out;
    for (int i = 0; i < count; ++i) {
      now = from + static_cast<DWORD>(i);
      if (FrameReady(fps)) out.push_back(now);
    }
    return out;
  }
  DWORD now = 0;
};

bool D3DUp() { return true; }
}  // namespace

TEST_F(FrameTimingTest, FrameReadyPacesByTheIntegerPeriod) {
  struct Case {
    unsigned fps;
    DWORD period;
  };
  for (const Case& c : {Case{60, 16}, Case{30, 33}, Case{1000, 1}}) {
    ResetFrameTiming();
    const std::vector<DWORD> r = Releases(5000, 100, c.fps);
    ASSERT_GE(r.size(), 2u) << c.fps;
    EXPECT_EQ(r[0], 5000u) << "the first call releases at once";
    for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i] - r[i - 1], c.period) << c.fps;
  }
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(FrameReady(0));
}

TEST_F(FrameTimingTest, LateFramesDoNotCatchUp) {
  now = 100;
  EXPECT_TRUE(FrameReady(60));
  now = 150;  // 34 ms late
  EXPECT_TRUE(FrameReady(60));
  now = 151;
  EXPECT_FALSE(FrameReady(60));
  now = 165;
  EXPECT_FALSE(FrameReady(60));
  now = 166;
  EXPECT_TRUE(FrameReady(60));
}

TEST_F(FrameTimingTest, PacingGoesOnAcrossTheWrapOfTheMillisecondClock) {
  // From 0xFFFFFFE0 to 0x40, one call per millisecond.
  const std::vector<DWORD> r = Releases(0xFFFFFFE0u, 0x60, 60);
  ASSERT_EQ(r.size(), 6u);
  for (size_t i = 1; i < r.size(); ++i) EXPECT_EQ(r[i] - r[i - 1], 16u);
  EXPECT_EQ(r[2], 0x00000000u);
  // A frame released just before the wrap is followed 16 ms later, not 49 days later.
  ResetFrameTiming();
  now = 0xFFFFFFF0u;
  EXPECT_TRUE(FrameReady(60));
  now = 0xFFFFFFFFu;
  EXPECT_FALSE(FrameReady(60));
  now = 0x00000000u;
  EXPECT_TRUE(FrameReady(60));
  now = 0x00000010u;
  EXPECT_TRUE(FrameReady(60));
}

TEST_F(FrameTimingTest, CountFpsReportsTheLastCompletedSecond) {
  // Every 10 ms from 0: the closing tick of a second counts in neither second.
  std::vector<int> atSeconds;
  for (DWORD t = 0; t <= 3000; t += 10) {
    now = t;
    const int fps = CountFPS(1);
    if (t % 1000 == 0) atSeconds.push_back(fps);
  }
  EXPECT_EQ(atSeconds, (std::vector<int>{0, 100, 99, 99}));
  now = 3005;
  EXPECT_EQ(CountFPS(0), 99);

  // 60 calls a second report 59 for every full second after the first.
  ResetFrameTiming();
  std::vector<int> seen;
  for (int k = 0; k <= 240; ++k) {
    now = 0xFFFFFE00u + static_cast<DWORD>(k * 1000 / 60);  // crosses the wrap
    const int fps = CountFPS(1);
    if (k % 60 == 0) seen.push_back(fps);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 60, 59, 59, 59}));
}

TEST_F(FrameTimingTest, ShowFpsReleasesFpsFramesPerWindow) {
  EXPECT_TRUE(ShowFPS(60));  // without the Direct3D back end: always
  SetDirect3DActiveHook(D3DUp);
  EXPECT_TRUE(ShowFPS(0));
  // One call per millisecond over three seconds, starting just before the wrap.
  std::vector<DWORD> released;
  const DWORD start = 0xFFFFFC00u;
  for (DWORD i = 0; i < 3000; ++i) {
    now = start + i;
    if (ShowFPS(60)) released.push_back(i);
  }
  // Frame k of a window is due at 1000.0 / 60 x k after the window's start; the next
  // window starts a second after this one, when its last period is over.
  ASSERT_GE(released.size(), 180u);
  for (int k = 0; k < 60; ++k) EXPECT_EQ(released[k], static_cast<DWORD>(std::ceil((1000.0 / 60) * k))) << k;
  EXPECT_EQ(released[59], 984u);
  EXPECT_EQ(released[60], 1000u) << "the next window's first frame is due at its start";
  EXPECT_EQ(released[61], 1000u + 17);
  EXPECT_EQ(released[119], 1000u + 984);
  EXPECT_EQ(released[120], 2000u);
  EXPECT_EQ(released.size(), 180u);
}

TEST_F(FrameTimingTest, ShowFpsReleasesFpsFramesASecondAtEveryRate) {
  // Ten seconds, called every millisecond.
  for (unsigned fps : {20u, 30u, 45u, 60u, 120u}) {
    SCOPED_TRACE(fps);
    ResetFrameTiming();
    SetDirect3DActiveHook(D3DUp);
    int released = 0;
    for (DWORD i = 0; i < 10000; ++i) {
      now = 5000 + i;
      released += ShowFPS(fps) ? 1 : 0;
    }
    EXPECT_EQ(released, static_cast<int>(fps) * 10);
  }
  // A window whose last frame goes out long after its end (a stall of five seconds): the
  // next window starts then, and its frames are paced from there instead of all at once.
  ResetFrameTiming();
  SetDirect3DActiveHook(D3DUp);
  int released = 0;
  for (now = 100; released < 59; ++now) released += ShowFPS(60) ? 1 : 0;
  released = 0;
  for (now = 6000; now < 6500; ++now) released += ShowFPS(60) ? 1 : 0;
  EXPECT_EQ(released, 1 + 30);
}

TEST_F(FrameTimingTest, SkipCountCountsEveryNthCall) {
  struct Case {
    unsigned n;
    std::vector<int> results;
  };
  for (const Case& c : {Case{1, {1, 1, 1, 1}}, Case{3, {0, 0, 1, 0, 0, 1}}, Case{60, std::vector<int>(59, 0)}}) {
    EXPECT_EQ(SkipCount(0, c.n), 0);
    std::vector<int> got;
    for (size_t i = 0; i < c.results.size(); ++i) got.push_back(SkipCount(1, c.n));
    EXPECT_EQ(got, c.results) << c.n;
  }
  EXPECT_EQ(SkipCount(1, 60), 1);  // the 60th
  EXPECT_EQ(SkipCount(2, 60), 1);  // asked right after a 1
  EXPECT_EQ(SkipCount(1, 60), 0);
  EXPECT_EQ(SkipCount(2, 60), 0);
  EXPECT_EQ(SkipCount(0, 60), 0);
  EXPECT_EQ(SkipCount(2, 60), 1);
}

TEST_F(FrameTimingTest, GetTimerMeasuresTheWorkSinceStartTimer) {
  EXPECT_EQ(GetTimer(0), 0);
  now = 0xFFFFFFFAu;
  StartTimer();
  now = 0x0000000Bu;
  EXPECT_EQ(GetTimer(1), 17);
  now = 0x00000100u;
  EXPECT_EQ(GetTimer(0), 17);  // kept, the clock is not read
}
