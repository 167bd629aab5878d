// What the user and the window manager do to the game window reaches the main window:
// a resize gives the client size that Window.dat keeps and the next start restores;
// minimising, maximising and restoring give the style bits the close tests.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <thread>

#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "platform/gfx/present/present.h"
#include "platform/win/msgqueue.h"
#include "platform/win/screen_pump.h"
#include "platform/win/window.h"
#include "shell/ini/system_ini.h"
#include "shell/main_window/main_window.h"
#include "shell/records/window_data.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/window_placement.h"
#include "support/test_support.h"

namespace {

// Feeds synthetic SDL window events to a window run by the main window procedure, and checks its
// style bits and the placement file written at close. Most tests go through RunAndClose, which
// creates, shows, pumps and closes a window on its own thread; they then read Window.dat or the
// returned bits. The events must be pushed before the screen is pumped, and the posted messages
// dispatched before the style is read. The last test leaves the main window procedure out and
// looks at the posted messages themselves.
constexpr LONG kShowBits = WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE;

void PushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  // A failed ASSERT returns from this helper only, so the calling test goes on without the event.
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class WindowState : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    std::filesystem::create_directory("user_data");
    // The tests overwrite these process-wide settings, so the old values are kept for TearDown.
    m_ini = g_SystemIni;
    m_d3d = g_bUseD3D;
    g_SystemIni.WindowMode = 2;
    g_bUseD3D = 1;
    g_bRunning = 1;
    plat::gfx::ResetPresentState();
    plat::gfx::NoteDesktopClientSize(SIZE{1920, 1080});
  }
  void TearDown() override {
    g_SystemIni = m_ini;
    g_bUseD3D = m_d3d;
    g_bRunning = 0;
    // A resize event changes this global client size; without the reset the next test would start
    // from, say, 800 by 600.
    g_MainWindow.m_nClientW = 640;
    g_MainWindow.m_nClientH = 480;
    plat::gfx::ResetPresentState();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // On a thread of its own (the close posts the thread's quit): a main window shown
  // with show, the SDL window events of events pumped to it, then closed.  Returns its
  // show bits before the close.
  template <class Events>
  static LONG RunAndClose(int show, Events events) {
    LONG bits = 0;
    std::thread([&] {
      HWND hWnd = CreateHubWindow(MainWndProc);
      SetWindowLong(hWnd, GWL_STYLE, WS_POPUP | WS_CAPTION | WS_THICKFRAME);
      plat::SetScreenWindow(hWnd);
      plat::gfx::NoteScreenClientOrigin(POINT{120, 80});
      // The window procedure runs with this window as the global main window; the previous handle
      // goes back in once the close is done.
      const HWND old = g_hWndMain.exchange(hWnd);
      ShowWindow(hWnd, show);
      MainWndProc(hWnd, WM_SIZE, 0, 0);
      events();
      // PumpScreen turns the queued SDL events into style changes and posted messages;
      // DispatchPosted then delivers those messages to MainWndProc. Without the second step a new
      // size would not reach the window procedure before the close.
      plat::PumpScreen(hWnd);
      plat::DispatchPosted(hWnd);
      bits = GetWindowLong(hWnd, GWL_STYLE) & kShowBits;
      MainWndProc(hWnd, WM_CLOSE, 0, 0);
      MSG msg;
      // Empties the thread's queue, including the quit message that the close posts.
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      }
      g_hWndMain = old;
    }).join();
    // The join has finished by now, so the local that the thread wrote through a reference can be
    // read without a lock.
    return bits;
  }

  testing_support::ScopedTempDir m_dir;
  SYSTEMINIDATA m_ini{};
  int m_d3d = 0;
};

TEST_F(WindowState, AResizedClientIsSavedAndRestored) {
  // The event carries only the size; the saved position 120, 80 is the client origin noted in
  // RunAndClose.
  RunAndClose(SW_SHOWNORMAL, [] { PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600); });
  cWindowData saved;
  ASSERT_TRUE(saved.LoadFile("user_data\\Window.dat"));
  EXPECT_EQ(saved.m_nX, 120);
  EXPECT_EQ(saved.m_nY, 80);
  EXPECT_EQ(saved.m_nWidth, 800);
  EXPECT_EQ(saved.m_nHeight, 600);
  EXPECT_EQ(saved.m_bMaximized, 0);

  // The next start puts the window back at that place and size.
  HWND hWnd = CreateHubWindow(nullptr);
  plat::SetScreenWindow(hWnd);
  EXPECT_EQ(RestoreWindowPlacement(hWnd, 2, 1, SW_SHOWNORMAL), SW_SHOWNORMAL);
  plat::gfx::NullPresenter presenter;
  // The requested place shows up in the presenter's state only after a pump.
  plat::gfx::PumpPresenter(presenter);
  const plat::gfx::WindowPlace& place = presenter.state().place;
  EXPECT_EQ(place.x, 120);
  EXPECT_EQ(place.y, 80);
  EXPECT_EQ(place.width, 800);
  EXPECT_EQ(place.height, 600);
  RECT rc{};
  ASSERT_TRUE(GetClientRect(hWnd, &rc));
  EXPECT_EQ(rc.right, 800);
  EXPECT_EQ(rc.bottom, 600);
  EXPECT_EQ(g_MainWindow.m_nClientW, 800);
  plat::SetScreenWindow(nullptr);
  DestroyWindow(hWnd);
}

TEST_F(WindowState, DirectDrawKeepsAtMostSixFortyByFourEighty) {
  g_bUseD3D = 0;
  g_SystemIni.WindowMode = 1;
  RunAndClose(SW_SHOWNORMAL, [] {
    // The maximise comes first, so the 1920 by 1080 size arrives at an already maximised window.
    // The file still gets 640 by 480, together with the maximised flag.
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080);
  });
  cWindowData saved;
  ASSERT_TRUE(saved.LoadFile("user_data\\Window.dat"));
  EXPECT_EQ(saved.m_nWidth, 640);
  EXPECT_EQ(saved.m_nHeight, 480);
  EXPECT_EQ(saved.m_bMaximized, 1);
}

TEST_F(WindowState, MinimisedMaximisedAndRestoredReachTheStyleAndThePlacement) {
  // The last event decides: maximised then minimised leaves only the minimise bit beside
  // WS_VISIBLE. The cases that end minimised expect no placement file at all.
  const struct Case {
    const char* name;
    int show;
    std::vector<Uint8> events;
    LONG bits;
    bool saved;
    int maximized;
  } cases[] = {
      {"minimised", SW_SHOWNORMAL, {SDL_WINDOWEVENT_MINIMIZED}, WS_VISIBLE | WS_MINIMIZE, false, 0},
      {"maximised", SW_SHOWNORMAL, {SDL_WINDOWEVENT_MAXIMIZED}, WS_VISIBLE | WS_MAXIMIZE, true, 1},
      {"restored from maximised", SW_SHOWMAXIMIZED, {SDL_WINDOWEVENT_RESTORED}, WS_VISIBLE, true, 0},
      {"minimised, then restored", SW_SHOWNORMAL, {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, WS_VISIBLE,
       true, 0},
      {"maximised, minimised", SW_SHOWNORMAL, {SDL_WINDOWEVENT_MAXIMIZED, SDL_WINDOWEVENT_MINIMIZED},
       WS_VISIBLE | WS_MINIMIZE, false, 0},
      {"minimised, then maximised", SW_SHOWNORMAL, {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED},
       WS_VISIBLE | WS_MAXIMIZE, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by the previous case would make a case that saves nothing look as if it had
    // saved.
    std::filesystem::remove("user_data/Window.dat");
    const LONG bits = RunAndClose(c.show, [&] {
      // All events of a case are queued before the single pump, so a pair is handled in one pass.
      for (Uint8 e : c.events) PushWindowEvent(e);
    });
    EXPECT_EQ(bits, c.bits);
    cWindowData saved;
    EXPECT_EQ(saved.LoadFile("user_data\\Window.dat") != 0, c.saved);
    if (c.saved) {
      EXPECT_EQ(saved.m_bMaximized, c.maximized);
    }
  }
}

TEST_F(WindowState, AWindowBackFromMinimisedIsActiveAgain) {
  std::thread([] {
    HWND hWnd = CreateHubWindow(nullptr);
    ShowWindow(hWnd, SW_SHOWNORMAL);
    plat::PumpScreen(hWnd);  // the first show activates
    // Drops the messages of the first show, so that the activation messages found below can come
    // only from the events.
    plat::TakePostedMessages(hWnd);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    plat::PumpScreen(hWnd);
    std::vector<MSG> msgs = plat::TakePostedMessages(hWnd);
    // Captures the vector by reference, so the same lambda searches the new batch after msgs is
    // reassigned.
    auto has = [&msgs](UINT m, WPARAM w) {
      for (const MSG& msg : msgs)
        if (msg.message == m && msg.wParam == w) return true;
      return false;
    };
    EXPECT_TRUE(has(WM_ACTIVATEAPP, 0));
    // The size message for minimising carries wParam 0, the same as the one for restoring; the
    // WM_ACTIVATEAPP value is what tells the two apart.
    EXPECT_TRUE(has(WM_SIZE, 0));
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    plat::PumpScreen(hWnd);
    msgs = plat::TakePostedMessages(hWnd);
    EXPECT_TRUE(has(WM_ACTIVATEAPP, 1));
    EXPECT_TRUE(has(WM_SIZE, 0));
    EXPECT_TRUE(has(WM_MOVE, 0));
    DestroyWindow(hWnd);
  }).join();
}

}  // namespace
