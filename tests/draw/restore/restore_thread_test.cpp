// The device reset served on the main thread while the game thread presents: the game
// thread asks for the reset when its present fails and waits; every frame the screen
// shows is whole (both marks of one frame) and shows the redrawn render target.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "draw/backend/restore.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/blit/scene.h"
#include "foundation/globals.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "draw/restore/restore_support.h"

namespace {

using namespace restore_test;
using draw_test::DrawTest;

constexpr int kW = 640, kH = 480;
constexpr int kMarkH = 8;
constexpr uint32_t kBands[4] = {0xFF2040C0, 0xFFC04020, 0xFF20C040, 0xFFE0E0E0};

// The render target's picture: four vertical bands.
void DrawBands(DDSURFACEDATA* sd) {
  for (int i = 0; i < 4; ++i) DDFillRectRGB(sd, i * kW / 4, 0, kW / 4, kH, kBands[i]);
}

uint32_t MarkOf(int frame) { return 0xFF000000u | static_cast<uint32_t>(frame + 1) * 0x00010305u % 0x00FFFFFFu; }

LRESULT MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_REQUEST_RESTORE) return ServeDeviceReset();
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A whole frame: the same mark on its top and bottom rows, the bands between.
::testing::AssertionResult Whole(const plat::gfx::NullPresenter& p) {
  const uint32_t mark = p.Pixel(0, 0) | 0xFF000000u;
  for (int x = 0; x < kW; x += 8) {
    for (int y : {0, kMarkH - 1, kH - kMarkH, kH - 1})
      if ((p.Pixel(x, y) | 0xFF000000u) != mark) return ::testing::AssertionFailure() << "torn at " << x << "," << y;
    for (int y = kMarkH; y < kH - kMarkH; y += 37)
      if ((p.Pixel(x, y) | 0xFF000000u) != kBands[x * 4 / kW])
        return ::testing::AssertionFailure() << "band missing at " << x << "," << y;
  }
  return ::testing::AssertionSuccess();
}

using RestoreThreadTest = DrawTest;

TEST_P(RestoreThreadTest, PresentingWhileTheMainThreadResetsNeitherBlocksNorTears) {
  std::vector<DDBMPDEF> defs = TableDefs();
  defs[kEmpty] = EmptyDef(0, 0, kW, kH);
  Open(defs);
  ASSERT_TRUE(LoadSlots(m_table.data(), {kEmpty}));
  // One clock for both threads, fast enough that the vertical blank never waits long.
  static std::atomic<DWORD> s_clock{5000};
  plat::SetClockSource([] { return s_clock += 5; });
  const HWND oldMain = g_hWndMain;
  g_hWndMain = CreateHubWindow(MainProc);
  const DWORD mainId = GetCurrentThreadId();
  DDSURFACEDATA* target = &m_table[kEmpty];
  DrawBands(target);
  target->bLost = 0;

  std::atomic<bool> stop{false}, finished{false};
  std::atomic<int> requests{0};
  std::thread game([&] {
    for (int frame = 0; !stop; ++frame) {
      if (target->bLost) {
        DrawBands(target);
        target->bLost = 0;
      }
      DDBlt(&BackBuffer, 0, 0, kW, kH, target, 0, 0, 0);
      DDFillRectRGB(&BackBuffer, 0, 0, kW, kMarkH, MarkOf(frame));
      DDFillRectRGB(&BackBuffer, 0, kH - kMarkH, kW, kMarkH, MarkOf(frame));
      if (!DDFlip(60)) {
        ++requests;
        RequestDeviceReset();
      }
    }
    finished = true;
    plat::WakeInputWait(mainId);
  });
  auto serve = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };

  // Three losses, each answered twice "lost" before the device can be reset; a few
  // frames are shown between them and after the last.
  plat::gfx::NullPresenter presenter;
  int losses = 0, shownSinceLoss = 0, shown = 0;
  // A blocked thread shows as a run that gives up (tens of seconds of 1 ms waits).
  for (int pass = 0; !(losses == 3 && shownSinceLoss >= 5) && pass < 30000; ++pass) {
    serve();
    if (plat::gfx::PumpPresenter(presenter)) {
      ++shown;
      ++shownSinceLoss;
      const ::testing::AssertionResult whole = Whole(presenter);
      if (!whole) {
        ADD_FAILURE() << "frame " << shown << ": " << whole.message();
        break;
      }
      if (losses < 3 && shownSinceLoss >= 5) {
        plat::gfx::LoseDevices(2);
        ++losses;
        shownSinceLoss = 0;
      }
    }
    plat::WaitForInput(1);
  }
  stop = true;
  while (!finished) {
    serve();
    plat::WaitForInput(1);
  }
  game.join();
  DestroyWindow(g_hWndMain);
  g_hWndMain = oldMain;

  EXPECT_EQ(losses, 3);
  EXPECT_GE(shownSinceLoss, 5) << "frames after the last reset";
  EXPECT_EQ(requests, 9) << "two requests while lost and one that resets, per loss";
  EXPECT_EQ(lpDevice->TestCooperativeLevel(), D3D_OK);
}

// In a window, where a failed present asks for the reset at once.
std::vector<draw_test::Config> WindowConfigs() {
  std::vector<draw_test::Config> out;
  for (const draw_test::Config& c : Configs(1))
    if (c.nWindowMode == 1) out.push_back(c);
  return out;
}
INSTANTIATE_TEST_SUITE_P(D3D, RestoreThreadTest, ::testing::ValuesIn(WindowConfigs()), draw_test::ConfigName);

}  // namespace
