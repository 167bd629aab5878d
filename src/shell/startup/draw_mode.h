// The drawing mode start-up settles from System.ini, the settings record and the
// desktop: window or full screen, vertical sync, colour depth, whether the window may be
// resized, and how frames are presented.
#pragma once

struct cDrawModeIn {
  int nD3D = 0;        // "Direct3D": 0 or 1 (after the boot record)
  int nWindowMode = 0; // "WindowMode"
  int nBpp = 0;        // "Bpp"
  int nVSync = 0;      // "VSync"
  int bFullColor = 0;  // the settings record's full-colour flag
  int nD3DDepth = 0;   // full-screen depth choice with Direct3D (1: 16 bits)
  int nDDDepth = 2;    // with DirectDraw (1: 16 bits, 2: 8 bits without full colour)
  int nDesktopBpp = 32;
  bool bOs6 = true;    // the system is version 6.0 or later
};

struct cDrawModeOut {
  int bWindowed = 0;
  int nVSync = 0;
  int nBpp = 0;            // the depth in use; "Bpp" takes it
  int bThickFrame = 0;     // the window gets a sizing frame
  const char* pError = nullptr;  // the screen-mode message, or null when the mode is valid
};

extern const char kScreenModeWindowError[];
extern const char kScreenModeError[];

cDrawModeOut DecideDrawMode(const cDrawModeIn& in);
// The inputs as start-up reads them: System.ini's drawing keys (after the boot record),
// the settings record's depth choices and the desktop's depth.
cDrawModeIn StartDrawModeIn(int desktopBpp);
// Takes a settled mode into the window and System.ini's settings; false, with the
// screen-mode message, when the mode is not valid.
bool ApplyDrawMode(const cDrawModeOut& mode);
// DirectDraw: 1 when frames are copied instead of flipped.  refreshHz is the monitor's
// frequency (0 when unknown), fps the game's frames per second.
int DecideCopyPresent(int bD3D, int bWindowed, int nVSync, int refreshHz, int fps);
