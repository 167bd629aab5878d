// What the menu screens share: the per-frame run, the music and pictures asked for at
// entry, the fades, the menu surface, the accessory pictures and the menu sounds.
#pragma once

#include <cstdint>

class cMode;
struct DDSURFACEDATA;

// Menu sounds (run-time sound sets).
enum eMenuSound : int {
  MENU_SOUND_CURSOR = 0,
  MENU_SOUND_DECIDE = 1,
  MENU_SOUND_CANCEL = 2,
  MENU_SOUND_REFUSE = 3,
  MENU_SOUND_SAVE_MENU = 4,
  MENU_SOUND_SAVED = 5,
  MENU_SOUND_RANKING = 6
};

// One picture of the accessory sheet (bitmap slot 49).
struct cMenuCell {
  int x, y, w, h;
};
constexpr cMenuCell kSelectCursorCell{0, 0, 32, 32};  // title and stage-select cursor
constexpr cMenuCell kMenuCursorCell{64, 0, 16, 16};
constexpr cMenuCell kChosenRowCell{80, 0, 16, 16};
constexpr cMenuCell kClearedCell{96, 0, 32, 32};
constexpr cMenuCell kLifeCell{0, 48, 16, 16};

// The per-frame run of every menu screen: input repeat and latch on input 0, Enter on
// the first frame, then the handler of the current state.
void RunMenuMode(cMode& mode);
// Buttons 3 (bit 2) and 4 (bit 3) of input 0 pressed in this menu frame: set on the
// first frame of a press only, however long the button is then held.
uint16_t MenuButtonPresses();
// Asks for the music of settings-record menu music slot `slot` unless it already plays
// (a value of 0 is always sent: it stops the music).
void RequestMenuMusic(int slot);
// Loads the pictures of a mode's slot list; a failure posts a close to the main window.
bool LoadMenuBitmaps(const int* slots, int count);
// Releases the pictures of a slot list in list order, then the menu surfaces when asked.
void ReleaseMenuBitmaps(const int* slots, int count, bool releaseMenuSurfaces);
// Empties the menu-surface list and adds one w x h surface as its element 0; null (and a
// close posted to the main window) when it cannot be made.
DDSURFACEDATA* CreateMenuSurface(int w, int h);
// Element 0 of the menu-surface list, or null.
DDSURFACEDATA* MenuSurface();
// One step of the fade-in from black at the game's fade speed; true once complete.
bool StepMenuFadeIn();
// One step of the fade-out; once complete: the back buffer filled with colour 16, the
// cursor reset when asked, beforeSwitch called, the game's previous mode := ownMode and
// its mode := its next mode.  True once complete.
bool StepMenuFadeOut(int ownMode, bool resetCursor, void (*beforeSwitch)() = nullptr);
// Draws an accessory-sheet picture on the back buffer at (x, y).
void DrawMenuCell(const cMenuCell& cell, int x, int y);
