// The window placement kept in user_data\Window.dat put back at start-up: read only in
// window mode, kept on the desktop, the client size (up to the desktop's) only with the
// sizing frame, and the maximised state as the show command; what reaches the screen
// window's presenter.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/present/present.h"
#include "platform/win/window.h"
#include "shell/main_window/main_window.h"
#include "shell/records/window_data.h"
#include "shell/startup/window_placement.h"
#include "support/test_support.h"

namespace {

// What Window.dat holds before the call. With exists false no file is written and the other fields
// are unused.
struct Stored {
  bool exists;
  int x, y, w, h, maximized;
};

// The stored size counts only with window mode 2 and Direct3D; otherwise the client stays 640 x
// 480 and the position is limited for that size. In the 320 x 240 case 5000 becomes 1920 - 320 =
// 1600 and 1080 - 240 = 840. A stored 4000 x 20 becomes 1920 x 100, so there is a lower limit on
// the height as well.
TEST(WindowPlacement, TheStoredPlacementIsKeptOnTheDesktopAndApplied) {
  const struct Case {
    const char* name;
    int windowMode, d3d;
    Stored file;
    int showAfter;
    bool placed;
    int x, y, w, h;
  } cases[] = {
      {"window, DirectDraw: position only", 1, 0, {true, 300, 200, 320, 240, 0}, SW_SHOWNORMAL, true, 300, 200, 640, 480},
      {"off the left edge", 1, 1, {true, -50, 100, 640, 480, 0}, SW_SHOWNORMAL, true, 0, 100, 640, 480},
      {"sizing frame: the stored size", 2, 1, {true, 5000, 5000, 320, 240, 1}, SW_SHOWMAXIMIZED, true, 1600, 840, 320, 240},
      {"sizing frame: larger than 640 x 480", 2, 1, {true, 900, 400, 1024, 768, 0}, SW_SHOWNORMAL, true, 896, 312,
       1024, 768},
      {"sizing frame: size within the desktop", 2, 1, {true, 10, 10, 4000, 20, 0}, SW_SHOWNORMAL, true, 0, 10, 1920,
       100},
      {"sizing frame without Direct3D", 2, 0, {true, 10, 10, 320, 240, 0}, SW_SHOWNORMAL, true, 10, 10, 640, 480},
      {"full screen: not read", 0, 1, {true, 10, 10, 320, 240, 1}, SW_SHOWNORMAL, false, 0, 0, 0, 0},
      {"no file", 1, 1, {false, 0, 0, 0, 0, 0}, SW_SHOWNORMAL, false, 0, 0, 0, 0},
  };
  testing_support::ScopedTempDir dir;
  std::filesystem::create_directory("user_data");
  const HWND hWnd = CreateHubWindow(nullptr);
  plat::SetScreenWindow(hWnd);
  plat::gfx::ResetPresentState();
  // The expected positions are worked out from this desktop size.
  plat::gfx::NoteDesktopClientSize(SIZE{1920, 1080});
  {
    // A throwaway presenter takes whatever the setup left pending, so that the cases see only
    // their own placement.
    plat::gfx::NullPresenter flush;
    plat::gfx::PumpPresenter(flush);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restoring can change the client size, and the rows that ignore the stored size expect 640 x
    // 480, so the result of the case before must not carry over.
    g_MainWindow.m_nClientW = 640;
    g_MainWindow.m_nClientH = 480;
    // Without this the "no file" case would read the file of an earlier one.
    std::filesystem::remove("user_data/Window.dat");
    if (c.file.exists) {
      cWindowData stored;
      stored.Set(c.file.x, c.file.y, c.file.w, c.file.h, c.file.maximized);
      ASSERT_TRUE(stored.SaveFile("user_data\\Window.dat"));
    }
    EXPECT_EQ(RestoreWindowPlacement(hWnd, c.windowMode, c.d3d, SW_SHOWNORMAL), c.showAfter);
    // A new presenter for each case: its place serial stays 0 unless this call placed the window,
    // whatever earlier cases did.
    plat::gfx::NullPresenter presenter;
    plat::gfx::PumpPresenter(presenter);
    const plat::gfx::WindowPlace& place = presenter.state().place;
    EXPECT_EQ(place.serial != 0, c.placed);
    if (c.placed) {
      EXPECT_EQ(place.x, c.x);
      EXPECT_EQ(place.y, c.y);
      EXPECT_EQ(place.width, c.w);
      EXPECT_EQ(place.height, c.h);
      EXPECT_EQ(g_MainWindow.m_nClientW, c.w) << "the size the next close saves";
    }
  }
  // The window is detached before it is destroyed, and the globals go back to their starting size
  // because later tests in the same process share them.
  plat::SetScreenWindow(nullptr);
  DestroyWindow(hWnd);
  plat::gfx::ResetPresentState();
  g_MainWindow.m_nClientW = 640;
  g_MainWindow.m_nClientH = 480;
}

}  // namespace
