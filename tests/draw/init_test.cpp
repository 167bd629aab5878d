// Opening and closing the back ends: the main-log lines of each failed step, the start
// codes' trace texts, the fall-back to DirectDraw and a release that leaves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/backend/init.h"
#include "draw/backend/report.h"
#include "draw/blit/present_capture.h"
#include "foundation/log.h"
#include "platform/gfx/d3d/d3d9.h"
#include "platform/gfx/diag.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgbox.h"
#include "platform/win/window.h"
#include "support/test_support.h"

namespace {

using testing_support::ReadFileBytes;

// Opens the drawing layer through DDInit with chosen system calls made to fail, then compares the
// text written to the two logs and the global pointers left behind. The layer, the platform hooks
// and the logs are shared by the whole process, so the fixture resets them around a test and works
// in a temporary folder. A test arranges the hooks first, calls Init, checks the outcome and
// normally finishes with ExpectCleanRelease, which closes the layer. InitCase is one row of the
// table test: the settings, the calls to fail and the expected texts.
struct InitCase {
  const char* name;
  int bUseD3D, nBpp, nWindowMode;
  std::vector<const char*> fail;  // calls that fail once each (a name twice fails twice)
  bool ok;
  std::string log;    // main log after "VSync : 1"
  std::string trace;  // trace log
};

class InitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::ForceHeadless(1);
    plat::SetMessageBoxScript(nullptr);
    // Taking the message box log also empties it, so boxes left by an earlier test cannot upset
    // the check in ExpectCleanRelease.
    plat::TakeMessageBoxLog();
    testing_support::WriteFileBytes(m_dir.path() + "/Report_Game.txt", "");
    ASSERT_EQ(1, OpenLog("Report_Game.txt"));
    SetTrace(1, "trace.txt");
    m_table.assign(71, DDSURFACEDATA());
    m_defs.assign(71, DDBMPDEF());
  }
  void TearDown() override {
    // Closes a layer that a failed assertion left open. After ExpectCleanRelease this is a second
    // close, so DDUnInit has to accept being called with nothing open.
    DDUnInit();
    DDResetGlobals();
    SetTrace(0, "trace.txt");
    // A null mode puts the display back to its stored settings, undoing the switch to 60 Hz that a
    // windowed start can make.
    ChangeDisplaySettingsA(nullptr, 0);
    plat::SetDisplayRefreshRates({});
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    plat::ForceHeadless(-1);
  }
  // Starts at 640 x 480 without a window handle. The vsync value is passed twice, and the count 71
  // must match the size SetUp gives both vectors.
  bool Init(int d3d, int bpp, int window, int vsync = 1) {
    return DDInit(d3d, nullptr, 640, 480, bpp, vsync, window, 1, 60, vsync, m_table.data(), m_defs.data(), 71);
  }
  // Reads the file from disk while the log is still open, so a line counts only once it has
  // reached the file.
  std::string Log() { return ReadFileBytes(m_dir.path() + "/Report_Game.txt"); }
  std::string TraceLog() { return ReadFileBytes(m_dir.path() + "/trace.txt"); }
  // Closes the layer and expects that it held nothing back.
  void ExpectCleanRelease() {
    DDUnInit();
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_EQ(lpDevice, nullptr);
    EXPECT_EQ(g_lpD3D, nullptr);
    EXPECT_EQ(g_lpDD, nullptr);
    EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
  }

  testing_support::ScopedTempDir m_dir;
  // DDInit receives raw pointers into these two vectors. They outlive the layer because TearDown
  // closes it before the members are destroyed.
  std::vector<DDSURFACEDATA> m_table;
  std::vector<DDBMPDEF> m_defs;
};

// With vsync at its default of 1 this line comes first in the log, even for a start that is
// refused, such as the one at 24 bits.
const std::string kVSync = "VSync : 1\r\n";

TEST_F(InitTest, EachFailedStepWritesItsLinesAndReleasesCleanly) {
  // A failed DirectDraw step leaves a line in both logs, while the Direct3D failures use one log
  // or the other. Lines of steps that succeeded before the failure stay: a failed vertex buffer
  // still follows the device and format lines, and its 8007000e is the E_OUTOFMEMORY injected
  // below.
  const std::vector<InitCase> cases = {
      {"d3d ok", 1, 32, 0, {}, true, "Device HAL-HARD\r\nX8R8G8B8\r\n", ""},
      {"d3d 16 window", 1, 16, 1, {}, true, "RefreshRate : 60\r\nDevice HAL-HARD\r\nA1R5G5B5\r\n", ""},
      {"d3d 16 full", 1, 16, 0, {}, true, "Device HAL-HARD\r\nR5G6B5\r\n", ""},
      {"no Direct3D", 1, 32, 0, {"Direct3DCreate9"}, false, "ビデオカードがDirectX9をサポートしていません！\r\n", ""},
      {"software device", 1, 32, 0, {"CreateDevice:hardware"}, true, "Device HAL-SOFT\r\nX8R8G8B8\r\n", ""},
      {"no device", 1, 32, 0, {"CreateDevice:hardware", "CreateDevice:software"}, false, "", "CreateDevice Err\r\n"},
      {"back vertex buffer", 1, 32, 0, {"CreateVertexBuffer"}, false,
       "Device HAL-HARD\r\nX8R8G8B8\r\nBack CreateVertexBuffer Err 8007000e\r\n", ""},
      {"24 bits", 1, 24, 0, {}, false, "", ""},
      {"dd ok", 0, 8, 0, {}, true, "", ""},
      {"dd window ok", 0, 32, 1, {}, true, "", ""},
      {"create", 0, 8, 0, {"DirectDrawCreateEx"}, false, "DirectDrawCreateEx Err\r\n", "CREATEEX_ERR\r\n"},
      {"cooperation", 0, 8, 0, {"SetCooperativeLevel"}, false, "SetCooperativeLevel Err\r\n", "SETCOOPLEVEL_ERR\r\n"},
      {"refresh retried at 0", 0, 16, 0, {"SetDisplayMode"}, true, "", ""},
      {"display mode", 0, 16, 0, {"SetDisplayMode", "SetDisplayMode"}, false, "SetDisplayMode Err\r\n",
       "SETDISPLAYMODE_ERR\r\n"},
      {"primary", 0, 8, 0, {"CreateSurface"}, false, "Primary CreateSurface Err\r\n", "CREATESURFACE_ERR\r\n"},
      {"attached", 0, 8, 0, {"GetAttachedSurface"}, false, "GetAttachedSurface Err\r\n", "GETATTACHEDSURFACE_ERR\r\n"},
      {"palette", 0, 8, 0, {"CreatePalette"}, false, "CreatePalette Err\r\n", "CREATEPALETTE_ERR\r\n"},
      {"set palette", 0, 8, 0, {"SetPalette"}, false, "SetPalette Err\r\n", "SETPALETTE_ERR\r\n"},
      {"window primary", 0, 32, 1, {"CreateSurface"}, false, "Primary CreateSurface Err\r\n", "CREATESURFACE_ERR\r\n"},
      {"clipper", 0, 32, 1, {"CreateClipper"}, false, "CreateClipper Err\r\n", "CLIPPER_ERR\r\n"},
      {"clipper window", 0, 32, 1, {"SetHWnd"}, false, "SetHWnd Err\r\n", "SETHWND_ERR\r\n"},
      {"set clipper", 0, 32, 1, {"SetClipper"}, false, "SetClipper Err\r\n", "SETCLIPPER_ERR\r\n"},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A windowed start runs at the desktop's depth, so the desktop is set to the depth of the
    // case; a full-screen start begins from a 32-bit desktop.
    plat::gfx::SetDesktopDepth(c.nWindowMode ? c.nBpp : 32);
    // Both logs grow through the whole loop, so only the text added after these lengths belongs to
    // the case.
    const std::string logBefore = Log(), traceBefore = TraceLog();
    for (const char* call : c.fail) plat::gfx::FailNext(call, E_OUTOFMEMORY);
    EXPECT_EQ(Init(c.bUseD3D, c.nBpp, c.nWindowMode), c.ok);
    EXPECT_EQ(Log().substr(logBefore.size()), kVSync + c.log);
    EXPECT_EQ(TraceLog().substr(traceBefore.size()), c.trace);
    ExpectCleanRelease();
    // Drops injected failures that the start did not use up, which would otherwise hit the next
    // case.
    plat::gfx::ResetHooks();
  }
}

TEST_F(InitTest, OldDriverRefusesDirect3DBeforeCreatingIt) {
  plat::gfx::DiagReport report = plat::gfx::SoftwareDisplayReport();
  report.displayDevices.at(0).ddiVersion = "8";
  plat::gfx::SetDiagnostics(report);
  EXPECT_EQ(GetDDIVersion(), 8);
  EXPECT_FALSE(Init(1, 32, 0));
  // A null g_lpD3D shows that the version was tested before the Direct3D object was made, not that
  // the object was made and released.
  EXPECT_EQ(g_lpD3D, nullptr);
  EXPECT_EQ(lpDTCon, nullptr);
  EXPECT_EQ(Log(), kVSync + "ビデオカードのドライバがDirectX9をサポートしていません！ 8\r\n");
  ExpectCleanRelease();
}

// Digits are read up to the first other character, so "11.1" gives 11. Text without leading
// digits, an empty text and a plain zero give 99999, a number far above the 8 that is refused as
// too old.
TEST_F(InitTest, DdiVersionReadsLeadingDigits) {
  const struct {
    const char* text;
    int version;
  } cases[] = {{"9", 9}, {"11.1", 11}, {"", 99999}, {"n/a", 99999}, {"0", 99999}};
  for (const auto& c : cases) {
    plat::gfx::DiagReport report = plat::gfx::SoftwareDisplayReport();
    report.displayDevices.at(0).ddiVersion = c.text;
    plat::gfx::SetDiagnostics(report);
    EXPECT_EQ(GetDDIVersion(), c.version) << c.text;
  }
  // The prepared report is withdrawn first, so that the query itself runs and meets the injected
  // failure.
  plat::gfx::SetDiagnostics(std::nullopt);
  plat::gfx::FailNext("DxDiag", E_FAIL);
  EXPECT_EQ(GetDDIVersion(), 99999);
}

TEST_F(InitTest, WindowVSyncNeedsSixtyHertz) {
  // The display offers 75 Hz only: the test change is refused and the sync is dropped.
  plat::SetDisplayRefreshRates({75});
  // This is the rate the display runs at now; the log line "RefreshRate : 75" shows that it stayed
  // after the refused change.
  plat::gfx::SetRefreshRate(75);
  ASSERT_TRUE(Init(1, 32, 1));
  EXPECT_EQ(Log(), kVSync +
                       "ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL\r\nRefreshRate : 75\r\n"
                       "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！\r\n"
                       "Device HAL-HARD\r\nX8R8G8B8\r\n");
  EXPECT_EQ(g_bVSync, 0);
  EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
  ExpectCleanRelease();

  // A display that offers 60 Hz is switched to it and keeps the sync.
  plat::SetDisplayRefreshRates({60, 75});
  const std::string before = Log();
  ASSERT_TRUE(Init(1, 32, 1));
  EXPECT_EQ(Log().substr(before.size()), kVSync + "RefreshRate : 60\r\nDevice HAL-HARD\r\nX8R8G8B8\r\n");
  EXPECT_EQ(g_bVSync, 1);
  EXPECT_EQ(plat::gfx::RefreshRate(), 60);
  EXPECT_EQ(lpDTCon->d3dpp.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_DEFAULT));
  ExpectCleanRelease();
}

// A start that failed half-way must leave no Direct3D context behind: with lpDTCon still set, the
// DirectDraw start would be taken for a Direct3D one.
TEST_F(InitTest, FailedDirect3DThenDirectDrawTakesOnlyDirectDrawPaths) {
  // Direct3D gives up after the device and the back buffer's vertex buffer exist half-way.
  plat::gfx::FailNext("CreateVertexBuffer", E_OUTOFMEMORY);
  ASSERT_FALSE(Init(1, 32, 0));
  DDUnInit();
  ASSERT_TRUE(Init(0, 8, 0));
  EXPECT_EQ(lpDTCon, nullptr);
  ASSERT_NE(PrimarySD.lpDDPart, nullptr);
  EXPECT_NE(PrimarySD.lpDDPart->lpDDS, nullptr);
  ASSERT_NE(BackBuffer.lpDDPart, nullptr);
  EXPECT_NE(BackBuffer.lpDDPart->lpDDS, nullptr);
  EXPECT_EQ(g_bDDActive, 1);
  ExpectCleanRelease();
}

// DDUnInit is deliberately not called between the two starts, so the second DDInit has to let go
// of the full-screen objects itself before it opens the window mode.
TEST_F(InitTest, SecondDirectDrawStartReleasesTheFirst) {
  ASSERT_TRUE(Init(0, 8, 0));
  ASSERT_TRUE(Init(0, 32, 1));
  EXPECT_TRUE(plat::TakeMessageBoxLog().empty());
  ExpectCleanRelease();
}

TEST_F(InitTest, StartCodesWithoutText) {
  // These codes, the unknown -1 among them, count as no error: the function returns true and the
  // trace log stays empty.
  for (int code : {0, 8, 9, 13, -1}) EXPECT_TRUE(DDReportInitError(code)) << code;
  EXPECT_EQ(TraceLog(), "");
  // Window mode 2 is refused; the other tests use only 0 for full screen and 1 for a window.
  EXPECT_FALSE(Init(0, 8, 2));
}

TEST_F(InitTest, WindowedDirectDrawShowsTheWholeBackBufferAtANonZeroWindowPosition) {
  // The window's client area lies at (100, 50) of the screen before the start; no
  // WM_MOVE follows, so the first present must already land on the client area.
  HWND hwnd = CreateHubWindow(nullptr);
  plat::SetScreenWindow(hwnd);
  plat::gfx::NoteScreenClientOrigin(POINT{100, 50});
  plat::gfx::SetDesktopDepth(32);
  ASSERT_TRUE(DDInit(0, hwnd, 640, 480, 32, 1, 1, 1, 60, 1, m_table.data(), m_defs.data(), 71));
  EXPECT_EQ(g_rcClient.left, 100);
  EXPECT_EQ(g_rcClient.top, 50);
  // The right and bottom edges are the origin plus the client size: 100 + 640 = 740 and 50 + 480 =
  // 530.
  EXPECT_EQ(g_rcClient.right, 740);
  EXPECT_EQ(g_rcClient.bottom, 530);
  EXPECT_EQ(BackBuffer.nWidth, 640);
  EXPECT_EQ(BackBuffer.nHeight, 480);

  // A back buffer in which every dot differs from its neighbours.
  auto dot = [](int x, int y) { return static_cast<uint32_t>((x * 7 + y * 1031) & 0xFFFFFF) | 0xFF000000u; };
  IDirectDrawSurface7* back = BackBuffer.lpDDPart->lpDDS;
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
  for (int y = 0; y < 480; ++y) {
    // lPitch counts bytes and may exceed 640 * 4, so the row start is found on a byte pointer
    // before the cast to dots.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch);
    for (int x = 0; x < 640; ++x) row[x] = dot(x, y);
  }
  // The surface must be unlocked before the capture, since a locked surface cannot be blitted.
  back->Unlock(nullptr);

  std::vector<uint32_t> frame;
  ASSERT_EQ(DDCaptureFrame(frame), 1);
  // The first mismatch is kept for the message while counting goes on, which tells a single bad
  // dot from a shifted frame.
  int wrong = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (frame[static_cast<size_t>(y) * 640 + x] != dot(x, y) && wrong++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(wrong, 0) << "first wrong dot at (" << firstX << ", " << firstY << ")";
  ExpectCleanRelease();
  // The screen window is cleared before the handle is destroyed, so the platform layer does not
  // keep a dead window.
  plat::SetScreenWindow(nullptr);
  DestroyWindow(hwnd);
}

}  // namespace
