// Placeholder: replaced by the menu-screen frame.
#include "shell/front/frame/mode_frame.h"

// Menu frame functions that do nothing: loading and both fades report success at once, and the
// surface calls return null, which callers must accept.
void RunMenuMode(cMode&) {}
void RequestMenuMusic(int) {}
bool LoadMenuBitmaps(const int*, int) { return true; }
void ReleaseMenuBitmaps(const int*, int, bool) {}
DDSURFACEDATA* CreateMenuSurface(int, int) { return nullptr; }
DDSURFACEDATA* MenuSurface() { return nullptr; }
bool StepMenuFadeIn() { return true; }
bool StepMenuFadeOut(int, bool, void (*)()) { return true; }
void DrawMenuCell(const cMenuCell&, int, int) {}
