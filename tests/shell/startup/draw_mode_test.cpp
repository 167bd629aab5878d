// The drawing mode start-up settles: window or full screen, vertical sync, depth, the
// sizing frame, the screen-mode messages, and copy or flip presentation.
#include <gtest/gtest.h>

#include "shell/startup/draw_mode.h"

namespace {

// The first row of fields is the request and the machine's state, the second what must be settled
// from it. A null error means the mode is accepted.
struct ModeCase {
  int d3d, window, bpp, vsync, fullColor, d3dDepth, ddDepth, desktop;
  int windowed, vsyncAfter, depth, thick;
  const char* error;
};

// A depth of 0 leaves the choice open: a window takes the desktop's, full screen picks from the
// reported depths and the full-colour flag. A depth given outright is kept even when it is refused
// with a message. Sync 2 becomes 1 with Direct3D and 0 with DirectDraw, and a DirectDraw window
// gets 0 even when 1 is asked for. Only window mode 2 has the sizing frame.
TEST(DrawMode, SettlesWindowSyncDepthAndMessages) {
  const ModeCase cases[] = {
      {1, 1, 0, 2, 0, 0, 2, 32, 1, 1, 32, 0, nullptr},
      {1, 2, 0, 0, 0, 0, 2, 32, 1, 0, 32, 1, nullptr},
      {0, 1, 16, 1, 0, 0, 2, 32, 1, 0, 16, 0, kScreenModeWindowError},
      {0, 1, 8, 0, 0, 0, 2, 32, 1, 0, 8, 0, kScreenModeError},
      {0, 0, 24, 2, 0, 0, 2, 32, 0, 0, 24, 0, kScreenModeError},
      {1, 0, 8, 1, 0, 0, 2, 32, 0, 1, 8, 0, kScreenModeError},
      {0, 0, 8, 0, 0, 0, 2, 32, 0, 0, 8, 0, nullptr},
      {0, 0, 8, 0, 1, 0, 2, 32, 0, 0, 8, 0, kScreenModeError},
      {0, 0, 0, 2, 0, 0, 2, 32, 0, 0, 8, 0, nullptr},
      {0, 0, 0, 2, 1, 0, 2, 32, 0, 0, 32, 0, nullptr},
      {0, 0, 0, 1, 0, 0, 1, 32, 0, 1, 16, 0, nullptr},
      {1, 0, 0, 2, 0, 1, 2, 32, 0, 1, 16, 0, nullptr},
      {1, 0, 0, 2, 0, 5, 2, 32, 0, 1, 32, 0, nullptr},
      // A window takes the desktop's depth; a 16-bit desktop runs a 16-bit window.
      {0, 1, 0, 2, 0, 0, 2, 16, 1, 0, 16, 0, nullptr},
      {1, 1, 32, 0, 0, 0, 2, 16, 1, 0, 32, 0, kScreenModeWindowError},
  };
  for (const ModeCase& c : cases) {
    cDrawModeIn in;
    in.nD3D = c.d3d;
    in.nWindowMode = c.window;
    in.nBpp = c.bpp;
    in.nVSync = c.vsync;
    in.bFullColor = c.fullColor;
    in.nD3DDepth = c.d3dDepth;
    in.nDDDepth = c.ddDepth;
    in.nDesktopBpp = c.desktop;
    const cDrawModeOut out = DecideDrawMode(in);
    SCOPED_TRACE(testing::Message() << "D" << c.d3d << " W" << c.window << " B" << c.bpp << " V" << c.vsync << " FC"
                                    << c.fullColor << " DT" << c.desktop);
    EXPECT_EQ(out.bWindowed, c.windowed);
    EXPECT_EQ(out.nVSync, c.vsyncAfter);
    EXPECT_EQ(out.nBpp, c.depth);
    EXPECT_EQ(out.bThickFrame, c.thick);
    // For char pointers this compares addresses, not text, so the result must point at the very
    // constant named in the table.
    EXPECT_EQ(out.pError, c.error);
  }
}

// The same request for sync 2 ends as 0 in the full-screen DirectDraw rows above, which leave bOs6
// at its default.
TEST(DrawMode, FullScreenDirectDrawSyncOnOlderSystems) {
  cDrawModeIn in;
  in.nVSync = 2;
  in.bOs6 = false;
  EXPECT_EQ(DecideDrawMode(in).nVSync, 1);
}

// Direct3D never asks for the copy. DirectDraw flips only in full screen, with sync on and a
// refresh rate of at least the 60 passed last; 59 Hz, or a rate of 0, falls back to copying.
TEST(DrawMode, CopyPresent) {
  struct {
    int d3d, windowed, vsync, hz, expected;
  } cases[] = {
      {1, 0, 1, 60, 0}, {1, 1, 0, 60, 0}, {0, 1, 1, 60, 1}, {0, 0, 0, 60, 1},
      {0, 0, 1, 60, 0}, {0, 0, 1, 59, 1}, {0, 0, 1, 0, 1},  {0, 0, 1, 120, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecideCopyPresent(c.d3d, c.windowed, c.vsync, c.hz, 60), c.expected)
        << c.d3d << " " << c.windowed << " " << c.vsync << " " << c.hz;
  }
}

}  // namespace
