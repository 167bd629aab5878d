// The window calls of the drawing code: styles, show states, the client area on the
// screen (also as clipped DirectDraw presents use it) and the emulated display modes.
#include <gtest/gtest.h>

#include "platform/gfx/ddraw/ddraw.h"
#include "platform/gfx/hooks.h"
#include "platform/gfx/present/present.h"
#include "platform/win/clock.h"
#include "support/fast_clock.h"
#include "platform/win/window.h"

namespace {

// Checks the emulated window and display calls by what they return and by what reaches a
// NullPresenter. A window's style and show state count for the screen only once SetScreenWindow
// has bound it, and the presenter sees them at the next PumpPresenter, so checks of its state
// follow a pump. The fixture makes one window for each test. Hooks, present state, screen window,
// display mode and clock are shared by the whole program, which is why they are put back around
// each test.
class WindowLook : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
    hwnd = CreateHubWindow(nullptr);
  }
  // Undoes what a test may have left behind: the bound window, the offered refresh rates, a
  // changed display mode and the fast clock. Without this the next test would start from another
  // display.
  void TearDown() override {
    plat::SetScreenWindow(nullptr);
    DestroyWindow(hwnd);
    plat::SetDisplayRefreshRates({});
    ChangeDisplaySettingsA(nullptr, 0);
    plat::SetClockSource(nullptr);
    plat::gfx::ResetHooks();
    plat::gfx::ResetPresentState();
  }
  HWND hwnd = nullptr;
};

TEST_F(WindowLook, StylesAndShowStatesReachTheScreenWindow) {
  plat::gfx::NullPresenter screen;
  // The main window's style; a new window is hidden.
  const LONG mainStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  // SetWindowLong returns the value it replaces, which is 0 for a new window.
  EXPECT_EQ(SetWindowLong(hwnd, GWL_STYLE, mainStyle), 0);
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), mainStyle);
  plat::SetScreenWindow(hwnd);
  EXPECT_EQ(plat::ScreenWindow(), hwnd);
  plat::gfx::PumpPresenter(screen);
  EXPECT_FALSE(screen.state().window.visible);
  // The caption in the style gives the window a frame, so it is not borderless even while hidden.
  EXPECT_FALSE(screen.state().window.borderless);

  // ShowWindow returns whether the window was visible before the call, not whether the call
  // worked. The first show therefore gives FALSE.
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL));
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), mainStyle | WS_VISIBLE);
  // Full screen: a frameless window above the others.
  EXPECT_EQ(SetWindowLong(hwnd, GWL_EXSTYLE, WS_EX_TOPMOST), 0);
  // The old value includes WS_VISIBLE, which ShowWindow added to the style. The new value leaves
  // that bit out, yet the window stays visible: only ShowWindow changes the show state here.
  EXPECT_EQ(SetWindowLong(hwnd, GWL_STYLE, WS_POPUP), mainStyle | WS_VISIBLE);
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), WS_POPUP | WS_VISIBLE) << "the show state stays";
  EXPECT_EQ(GetWindowLong(hwnd, GWL_EXSTYLE), WS_EX_TOPMOST);
  plat::gfx::PumpPresenter(screen);
  plat::gfx::WindowLook look = screen.state().window;
  EXPECT_TRUE(look.visible && look.topmost && look.borderless);
  EXPECT_FALSE(look.minimized || look.resizable);

  // A lost full-screen device minimises without activating; the reset shows it normally.
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWMINNOACTIVE));
  // A minimised window still counts as visible, so WS_MINIMIZE is added beside WS_VISIBLE and does
  // not replace it.
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), WS_POPUP | WS_VISIBLE | WS_MINIMIZE);
  plat::gfx::PumpPresenter(screen);
  EXPECT_TRUE(screen.state().window.minimized);
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWNORMAL));
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), WS_POPUP | WS_VISIBLE);
  plat::gfx::PumpPresenter(screen);
  EXPECT_FALSE(screen.state().window.minimized);
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(ShowWindow(hwnd, SW_SHOW));
  EXPECT_EQ(GetWindowLong(hwnd, GWL_STYLE), WS_POPUP | WS_VISIBLE | WS_MAXIMIZE) << "SW_SHOW keeps the state";
  // Hiding returns TRUE because the window was visible until now, and the next show returns FALSE
  // because it was hidden.
  EXPECT_TRUE(ShowWindow(hwnd, SW_HIDE));
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOWNORMAL));

  // A resizable window keeps its frame.
  SetWindowLong(hwnd, GWL_STYLE, WS_POPUP | WS_THICKFRAME);
  plat::gfx::PumpPresenter(screen);
  EXPECT_TRUE(screen.state().window.resizable);
  // WS_THICKFRAME alone is enough for a frame: this style has no caption, as in the full-screen
  // case above, but is not borderless.
  EXPECT_FALSE(screen.state().window.borderless);

  // Bad windows, indices and commands.
  EXPECT_EQ(ShowWindow(hwnd, 42), FALSE);
  EXPECT_EQ(GetWindowLong(hwnd, 3), 0);
  EXPECT_EQ(SetWindowLong(nullptr, GWL_STYLE, WS_POPUP), 0);
  EXPECT_EQ(ShowWindow(nullptr, SW_SHOWNORMAL), FALSE);

  // Another window's changes do not reach the screen.
  HWND other = CreateHubWindow(nullptr);
  const int before = screen.shownCount();
  ShowWindow(other, SW_SHOWMINNOACTIVE);
  plat::gfx::PumpPresenter(screen);
  EXPECT_FALSE(screen.state().window.minimized);
  // The count must stay the same too: a change to a window that is not bound gives the presenter
  // nothing new to show.
  EXPECT_EQ(screen.shownCount(), before);
  DestroyWindow(other);
  // A destroyed screen window is unbound.
  DestroyWindow(hwnd);
  EXPECT_EQ(plat::ScreenWindow(), nullptr);
  // TearDown destroys hwnd, so it is cleared here to keep the window from being destroyed twice.
  hwnd = nullptr;
}

TEST_F(WindowLook, AWindowedPresentLandsOnTheClientAreaWhereverTheWindowIs) {
  testing_support::UseFastClock();
  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.right, 640);
  EXPECT_EQ(client.bottom, 480);
  EXPECT_FALSE(GetClientRect(nullptr, &client));
  plat::SetScreenWindow(hwnd);
  plat::gfx::NoteScreenClientOrigin(POINT{100, 50});  // where the presenter saw the window

  // The client rectangle in screen coordinates, as the window-mode start takes it.
  POINT topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
  // Both corners move by the noted origin: (0, 0) becomes (100, 50) and (640, 480) becomes (740,
  // 530).
  ASSERT_TRUE(ClientToScreen(hwnd, &topLeft));
  ASSERT_TRUE(ClientToScreen(hwnd, &bottomRight));
  const RECT onScreen{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  EXPECT_EQ(onScreen.left, 100);
  EXPECT_EQ(onScreen.top, 50);
  EXPECT_EQ(onScreen.right, 740);
  EXPECT_EQ(onScreen.bottom, 530);
  POINT elsewhere{1, 2};
  HWND other = CreateHubWindow(nullptr);
  ASSERT_TRUE(ClientToScreen(other, &elsewhere));
  EXPECT_EQ(elsewhere.x, 1) << "a window the screen does not show lies at (0, 0)";
  DestroyWindow(other);

  IDirectDraw7* dd = nullptr;
  ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(hwnd, DDSCL_NORMAL), DD_OK);
  DDSURFACEDESC2 desc{};
  desc.dwSize = sizeof(desc);
  desc.dwFlags = DDSD_CAPS;
  desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
  IDirectDrawSurface7* primary = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &primary, nullptr), DD_OK);
  // The same description is used again for the second surface. The primary was made from its caps
  // alone, while an off-screen surface needs a width and height, so the flags must now name these
  // fields.
  desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = 640;
  desc.dwHeight = 480;
  IDirectDrawSurface7* back = nullptr;
  ASSERT_EQ(dd->CreateSurface(&desc, &back, nullptr), DD_OK);
  DDBLTFX fx{};
  fx.dwSize = sizeof(fx);
  fx.dwFillColor = 0x00123456;
  ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
  IDirectDrawClipper* clipper = nullptr;
  ASSERT_EQ(dd->CreateClipper(0, &clipper, nullptr), DD_OK);
  // The clipper ties blits on the primary surface to this window. It has to be set before the blit
  // below, whose target is in screen coordinates.
  ASSERT_EQ(clipper->SetHWnd(0, hwnd), DD_OK);
  ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
  RECT target = onScreen;
  ASSERT_EQ(primary->Blt(&target, back, nullptr, DDBLT_WAIT, nullptr), DD_OK);
  plat::gfx::NullPresenter screen;
  ASSERT_TRUE(plat::gfx::PumpPresenter(screen));
  // The target starts at (100, 50) on the screen but must land on (0, 0) of the client area.
  // Checking both far corners catches a shift in either direction. The fill colour 0x00123456
  // comes back with its top byte set to FF.
  EXPECT_EQ(screen.Pixel(0, 0), 0xFF123456u) << "the whole client area, not offset by the window position";
  EXPECT_EQ(screen.Pixel(639, 479), 0xFF123456u);

  clipper->Release();
  back->Release();
  primary->Release();
  // A count of 0 shows that no reference to the DirectDraw object is left once the clipper and
  // both surfaces are released.
  EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(WindowLook, DisplayModesAreTestedAndSetOnTheEmulatedDisplay) {
  // dmFields says which members of the mode count, so this one asks for a refresh rate and leaves
  // size and depth alone.
  auto frequency = [](DWORD hz) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = hz;
    return mode;
  };
  // A display at 75 Hz that offers 60 Hz: the test changes nothing, the full-screen change does.
  plat::gfx::SetRefreshRate(75);
  plat::SetDisplayRefreshRates({60, 75});
  DEVMODEA sixty = frequency(60);
  // CDS_TEST only asks whether the mode would be accepted, so the rate must still be 75
  // afterwards.
  EXPECT_EQ(ChangeDisplaySettingsA(&sixty, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(plat::gfx::RefreshRate(), 75);
  EXPECT_EQ(ChangeDisplaySettingsA(&sixty, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(plat::gfx::RefreshRate(), 60);
  // Back to the mode before the first change.
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(plat::gfx::RefreshRate(), 75);

  // A display that stays at 75 Hz refuses 60.
  plat::SetDisplayRefreshRates({75});
  EXPECT_EQ(ChangeDisplaySettingsA(&sixty, CDS_TEST), DISP_CHANGE_BADMODE);
  EXPECT_EQ(plat::gfx::RefreshRate(), 75);

  // Members not named in fields are ignored: the 640 by 480 row has a depth of 0 and still
  // succeeds. The last row repeats the accepted 16-bit mode with other flags, so its refusal can
  // only come from the flags.
  struct Case {
    DWORD fields, bpp, width, height;
    DWORD flags;
    LONG expected;
  } const cases[] = {
      {DM_BITSPERPEL, 16, 0, 0, CDS_TEST, DISP_CHANGE_SUCCESSFUL},
      {DM_BITSPERPEL, 24, 0, 0, CDS_TEST, DISP_CHANGE_BADMODE},
      {DM_PELSWIDTH | DM_PELSHEIGHT, 0, 640, 480, CDS_TEST, DISP_CHANGE_SUCCESSFUL},
      {DM_PELSWIDTH | DM_PELSHEIGHT, 0, 800, 600, CDS_TEST, DISP_CHANGE_BADMODE},
      {DM_BITSPERPEL, 16, 0, 0, 0x100, DISP_CHANGE_BADFLAGS},
  };
  for (const Case& c : cases) {
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = c.fields;
    mode.dmBitsPerPel = c.bpp;
    mode.dmPelsWidth = c.width;
    mode.dmPelsHeight = c.height;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, c.flags), c.expected) << c.fields << " " << c.bpp << " " << c.width;
  }
  DEVMODEA sixteen{};
  sixteen.dmSize = sizeof(sixteen);
  sixteen.dmFields = DM_BITSPERPEL;
  sixteen.dmBitsPerPel = 16;
  // Flags of 0 carry the change out, unlike the tests in the table, so the desktop depth really
  // becomes 16.
  EXPECT_EQ(ChangeDisplaySettingsA(&sixteen, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(plat::gfx::DesktopDepth(), 16);
  // A dmSize that does not fit the structure is refused, though the same mode was accepted just
  // before.
  sixteen.dmSize = 3;
  EXPECT_EQ(ChangeDisplaySettingsA(&sixteen, 0), DISP_CHANGE_BADPARAM);
  // A null mode means going back to the earlier mode, which cannot be combined with CDS_TEST. With
  // flags of 0 it is accepted and the depth returns to 32.
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, CDS_TEST), DISP_CHANGE_BADPARAM);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  EXPECT_EQ(plat::gfx::DesktopDepth(), 32);
}

}  // namespace
