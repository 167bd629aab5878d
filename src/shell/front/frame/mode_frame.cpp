/*
 * Runs a menu screen for one frame and supplies the steps that its states share. RunMenuMode
 * prepares input 0, enters the mode once, then calls the handler that m_nState selects. Those
 * handlers load pictures into g_SurfaceTable, keep one prepared screen in g_MenuSurfaces and call
 * a fade step each frame until it returns true. The last fade-out step hands control to the next
 * mode through g_Game.
 */
#include "shell/front/frame/mode_frame.h"

#include "data/project/system_data.h"
#include "draw/blit/blit.h"
#include "draw/blit/fill.h"
#include "draw/fade/fade.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/surface.h"
#include "foundation/failed_end.h"
#include "foundation/globals.h"
#include "foundation/request.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "stage/input/input.h"
#include "stage/mode/mode.h"
#include "stage/pause/menu.h"

namespace {

constexpr int kAccessorySlot = 49;
constexpr int kFadeOutColour = 16;
// Buttons 1 and 2 count once per press; buttons 3 and 4 stay in the input word while
// held (their presses are kept apart below).
constexpr uint16_t kMenuLatchMask = 3;
constexpr uint16_t kEdgeButtons = 4 | 8;

uint16_t s_wHeldBefore = 0;  // buttons 3 and 4 as held in the last menu frame
uint16_t s_wPressed = 0;     // buttons 3 and 4 pressed in this frame

void PostClose() { CloseAfterError(); }

}  // namespace

void RunMenuMode(cMode& mode) {
  cInput& input = g_Inputs.At(0);
  input.ApplyRepeat();
  const uint16_t held = static_cast<uint16_t>(input.m_wButtons & kEdgeButtons);
  // A press is a bit held now but not in the last menu frame: held 4 after 0 gives 4, and 4 after
  // 4 gives 0.
  s_wPressed = static_cast<uint16_t>(held & ~s_wHeldBefore);
  s_wHeldBefore = held;
  input.LatchButtons(kMenuLatchMask);
  if (mode.m_nState == -1) {
    // Enter runs before the state becomes 0, so a state set inside Enter is overwritten. Handler 0
    // then runs in this same frame.
    mode.Enter();
    mode.m_nState = 0;
  }
  if (mode.m_nState < 0 || mode.m_nState >= cMode::kHandlers) return;
  if (cMode::Handler handler = mode.m_Handlers[mode.m_nState]) (mode.*handler)();
}

uint16_t MenuButtonPresses() { return s_wPressed; }

void RequestMenuMusic(int slot) {
  // The comparison uses the row's value while the message carries the slot, so two slots with the
  // same nonzero value let the music play on.
  const int value = g_SystemData.m_BgmRows.At(slot);
  if (value != 0 && value == g_Game.m_nCurMusic) return;
  g_Game.m_nCurMusic = value;
  SendMessage(g_hWndMain.load(), WM_REQUEST_BGM, static_cast<WPARAM>(slot), 0);
}

bool LoadMenuBitmaps(const int* slots, int count) {
  if (DDLoadBitmaps(g_SurfaceTable, slots, count)) return true;
  PostClose();
  return false;
}

void ReleaseMenuBitmaps(const int* slots, int count, bool releaseMenuSurfaces) {
  for (int i = 0; i < count; ++i)
    if (slots[i] >= 0 && slots[i] < kSurfaceSlots) DDReleaseSurface(&g_SurfaceTable[slots[i]]);
  if (!releaseMenuSurfaces) return;
  DDReleaseSurfaceVec(g_MenuSurfaces);
  g_MenuSurfaces.clear();
  g_MenuBmpDefs.clear();
}

DDSURFACEDATA* CreateMenuSurface(int w, int h) {
  // The old surface goes first, so a pointer from an earlier call must not be used afterwards.
  DDReleaseSurfaceVec(g_MenuSurfaces);
  g_MenuSurfaces.clear();
  g_MenuBmpDefs.clear();
  if (!DDAddSurface(g_MenuSurfaces, g_MenuBmpDefs, w, h, 1, 0, 0, 0)) {
    PostClose();
    return nullptr;
  }
  return &g_MenuSurfaces.front();
}

DDSURFACEDATA* MenuSurface() { return g_MenuSurfaces.empty() ? nullptr : &g_MenuSurfaces.front(); }

bool StepMenuFadeIn() {
  return DDFadeIn(g_PaletteCopy, 0, 255, 0, 0, 0, g_Game.m_nFadeSpeed, g_Palette, 0);
}

bool StepMenuFadeOut(int ownMode, bool resetCursor, void (*beforeSwitch)()) {
  if (!DDFadeOut(g_PaletteCopy, 0, 255, 0, 0, 0, g_Game.m_nFadeSpeed, g_Palette, 0)) return false;
  DDFillPal(&BackBuffer, kFadeOutColour);
  if (resetCursor) g_Cursor.Reset();
  // The callback still sees the old m_nMode. m_nNextMode must be set by the time the fade
  // completes.
  if (beforeSwitch) beforeSwitch();
  g_Game.m_nPrevMode = ownMode;
  g_Game.m_nMode = g_Game.m_nNextMode;
  return true;
}

void DrawMenuCell(const cMenuCell& cell, int x, int y) {
  DDBlt(&BackBuffer, x, y, cell.w, cell.h, &g_SurfaceTable[kAccessorySlot], cell.x, cell.y, DDBLT_TRANSPARENT);
}
