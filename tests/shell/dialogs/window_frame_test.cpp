// The window framework: centring, placement kept in the work area, the tracking sizes,
// message names and the WM_COMMAND re-entry guard.
#include <gtest/gtest.h>

#include <string>

#include "shell/dialogs/window_frame.h"

namespace {

TEST(WindowFrame, CentringAndPlacement) {
  cWindow w;
  w.SetGeometry(640, 480, 100, 100, 640, 480, 0);
  w.Move(100, 100);
  w.CenterOnDesktop(RECT{0, 0, 1024, 768});
  EXPECT_EQ(w.m_nX, 192);
  EXPECT_EQ(w.m_nY, 144);

  cWindow d;
  d.SetGeometry(368, 247, 0, 0, 0, 0, WS_CAPTION);  // outer 374 x 272
  EXPECT_EQ(d.m_nOuterW, 374);
  EXPECT_EQ(d.m_nOuterH, 272);
  struct {
    int x, y, px, py;
  } cases[] = {{900, 100, 650, 100}, {-5, -7, 0, 0}, {133, 104, 133, 104}, {100, 600, 100, 496}};
  for (const auto& c : cases) {
    d.m_nStoredX = c.x;
    d.m_nStoredY = c.y;
    d.PlaceWindow(RECT{0, 0, 1024, 768});
    EXPECT_EQ(d.m_nX, c.px) << c.x << "," << c.y;
    EXPECT_EQ(d.m_nY, c.py) << c.x << "," << c.y;
  }
  d.Move(5, 6);
  d.m_nStoredX = -1000;
  d.PlaceWindow(RECT{0, 0, 1024, 768});
  EXPECT_EQ(d.m_nX, 5);
  // An owner object centres the window on its client area.
  cWindow owner;
  owner.SetGeometry(640, 480, 0, 0, 0, 0, 0);
  owner.Move(10, 20);
  d.m_pOwner = &owner;
  d.m_bCenter = 1;
  d.PlaceWindow(RECT{0, 0, 1024, 768});
  EXPECT_EQ(d.m_nX, 10 + 320 - 184);
  EXPECT_EQ(d.m_nY, 20 + 240 - 123);
}

TEST(WindowFrame, TrackingSizesAddTheFrame) {
  cWindow w;
  w.SetGeometry(640, 480, 100, 100, 640, 480, WS_CAPTION);
  MINMAXINFO info{};
  w.GetMinMaxInfo(&info);
  EXPECT_EQ(info.ptMinTrackSize.x, 106);
  EXPECT_EQ(info.ptMinTrackSize.y, 125);
  EXPECT_EQ(info.ptMaxTrackSize.x, 646);
  EXPECT_EQ(info.ptMaxTrackSize.y, 505);
  w.AddStyle(WS_THICKFRAME);  // the sizing frame replaces the dialog frame
  EXPECT_EQ(w.m_nOuterW, 648);
  w.RemoveStyle(WS_CAPTION | WS_THICKFRAME);
  EXPECT_EQ(w.m_nOuterW, 640);
  EXPECT_EQ(w.m_nOuterH, 480);
}

TEST(WindowFrame, MessageNames) {
  EXPECT_STREQ(GetMessageName(0), "WM_NULL");
  EXPECT_STREQ(GetMessageName(1), "WM_CREATE");
  EXPECT_STREQ(GetMessageName(2), "WM_DESTROY");
  EXPECT_STREQ(GetMessageName(0x400), "WM_USER");
  EXPECT_STREQ(GetMessageName(0x8000), "WM_APP");
  EXPECT_STREQ(GetMessageName(12345), "12345");
  const struct {
    UINT message;
    const char* name;
  } named[] = {{0x0088, "WM_SYNCPAINT"}, {0x0108, "WM_KEYLAST"}, {0x0110, "WM_INITDIALOG"},
               {0x0111, "WM_COMMAND"},   {0x0360, "WM_AFXFIRST"}, {0x038F, "WM_PENWINLAST"}};
  for (const auto& n : named) EXPECT_STREQ(GetMessageName(n.message), n.name) << n.message;
  // Every name of the table is reached by its own number: 192 numbers have a name, and
  // each other number comes back as its decimal text.
  int count = 0;
  for (UINT m = 0; m <= 0xFFFF; ++m) {
    const std::string name = GetMessageName(m);
    if (name.rfind("WM_", 0) == 0)
      ++count;
    else
      EXPECT_EQ(name, std::to_string(m));
  }
  EXPECT_EQ(count, 192);
}

TEST(WindowFrame, ACommandDuringACommandIsDropped) {
  struct Reentrant : cWindow {
    int calls = 0;
    LRESULT inner = -1;
    void OnCommand(WPARAM, LPARAM) override {
      ++calls;
      inner = WindowProc(nullptr, WM_COMMAND, 2, 0);
    }
  } w;
  EXPECT_EQ(w.WindowProc(nullptr, WM_COMMAND, 1, 0), 1);
  EXPECT_EQ(w.calls, 1);
  EXPECT_EQ(w.inner, 0);
  EXPECT_EQ(w.WindowProc(nullptr, WM_COMMAND, 1, 0), 1);  // the guard is cleared afterwards
  EXPECT_EQ(w.calls, 2);
}

}  // namespace
