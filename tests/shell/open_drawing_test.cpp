// Opening the drawing back end at start-up: the depth the settings ask for and the
// fall-back from Direct3D to DirectDraw.
#include <gtest/gtest.h>

#include <string>

#include "draw/backend/init.h"
#include "foundation/log.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "shell/globals/bitmap_table.h"
#include "shell/open_drawing.h"
#include "support/test_support.h"

namespace {

// Checks the choice of colour depth and the opening of a drawing back end, with failures injected
// through the graphics hooks. Each test runs headless with a fresh window and log, and calls
// PickDrawDepth or OpenDrawing on a start record it fills in. The back ends, the surface table and
// the hooks are global, so TearDown releases and clears them, the back end before its window.
class OpenDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::ForceHeadless(1);
    plat::TakeMessageBoxLog();
    testing_support::WriteFileBytes(m_dir.path() + "/Report_Game.txt", "");
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
    m_hwnd = CreateHubWindow(nullptr);
  }
  void TearDown() override {
    DDUnInit();
    DDResetGlobals();
    // Links between slots made by one test would otherwise be counted by the next.
    for (DDSURFACEDATA& sd : g_SurfaceTable) sd = DDSURFACEDATA();
    DestroyWindow(m_hwnd);
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::ForceHeadless(-1);
  }
  std::string Log() { return testing_support::ReadFileBytes(m_dir.path() + "/Report_Game.txt"); }

  testing_support::ScopedTempDir m_dir;
  HWND m_hwnd = nullptr;
};

TEST_F(OpenDrawingTest, DepthFollowsTheKeyTheDesktopOrTheProjectsChoice) {
  // The desktop is set to 16 so that the windowed row, which expects 16, differs from the
  // full-screen row with the same Direct3D choice, which expects 32.
  plat::gfx::SetDesktopDepth(16);
  const struct {
    int d3d, bpp, window, d3dDepth, ddDepth, fullColor, depth;
  } cases[] = {
      {1, 0, 0, 0, 2, 0, 32}, {1, 0, 0, 1, 2, 0, 16}, {1, 0, 0, 7, 2, 0, 32}, {0, 0, 0, 0, 2, 0, 8},
      {0, 0, 0, 0, 2, 1, 32}, {0, 0, 0, 0, 1, 0, 16}, {0, 0, 0, 0, 0, 0, 32}, {1, 0, 1, 0, 2, 0, 16},
      {0, 32, 0, 1, 1, 0, 32},
  };
  // Direct3D choice 1 gives 16 bits, while 0 and the out-of-range 7 give 32. DirectDraw choice 2
  // gives 8, or 32 with full colour. In the last row a depth of 32 in the start record wins over
  // choice 1, which alone would give 16.
  for (const auto& c : cases) {
    cSystemData sys;
    sys.m_nD3DDepth = c.d3dDepth;
    sys.m_nDDDepth = c.ddDepth;
    sys.m_bFullColor = c.fullColor;
    cDrawStart start;
    start.bUseD3D = c.d3d;
    start.nBpp = c.bpp;
    start.nWindowMode = c.window;
    EXPECT_EQ(PickDrawDepth(sys, start, m_hwnd), c.depth) << c.d3d << c.bpp << c.window << c.d3dDepth << c.ddDepth;
  }
}

TEST_F(OpenDrawingTest, Direct3DFailureFallsBackToDirectDraw) {
  // Only the next creation call fails, which sends OpenDrawing on to its second attempt.
  plat::gfx::FailNext("Direct3DCreate9", E_FAIL);
  cDrawStart start;
  start.bUseD3D = 1;
  start.bVSync = 1;
  ASSERT_TRUE(OpenDrawing(&start, 32, m_hwnd));
  // The fall-back has to reach the caller's record as well as the global, or the two would
  // disagree about the back end in use.
  EXPECT_EQ(start.bUseD3D, 0);
  EXPECT_EQ(g_bUseD3D, 0);
  EXPECT_EQ(lpDTCon, nullptr);
  EXPECT_NE(lpDDCon, nullptr);
  EXPECT_NE(GetWindowLong(m_hwnd, GWL_STYLE) & WS_MAXIMIZE, 0);
  EXPECT_EQ(GetWindowLong(m_hwnd, GWL_STYLE) & WS_POPUP, WS_POPUP);
  EXPECT_EQ(GetWindowLong(m_hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);
  // The VSync line appears once per attempt, with the DirectX 9 message between them; the failure
  // goes to the log and not to a message box.
  EXPECT_EQ(Log(), "VSync : 1\r\nビデオカードがDirectX9をサポートしていません！\r\nVSync : 1\r\n");
  DDUnInit();
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
}

TEST_F(OpenDrawingTest, Direct3DStartSetsTheTextureTextAndLinksSharedSlots) {
  cDrawStart start;
  start.bUseD3D = 1;
  ASSERT_TRUE(OpenDrawing(&start, 32, m_hwnd));
  ASSERT_NE(lpDTCon, nullptr);
  // rfind with position 0 tests for a prefix, so the text after the first line is left open.
  EXPECT_EQ(lpDTCon->strTextureError.rfind("テクスチャの作成に失敗しました！\n", 0), 0u);
  int linked = 0;
  for (const DDSURFACEDATA& sd : g_SurfaceTable) linked += sd.lpShare != nullptr;
  EXPECT_EQ(linked, 31);
}

TEST_F(OpenDrawingTest, DirectDrawFailureEndsTheStart) {
  plat::gfx::FailNext("DirectDrawCreateEx", E_FAIL);
  // The default record takes the DirectDraw path, which has no further back end to fall back to.
  cDrawStart start;
  EXPECT_FALSE(OpenDrawing(&start, 8, m_hwnd));
}

}  // namespace
