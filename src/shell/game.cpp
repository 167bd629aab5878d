/*
 * Runs the program one frame at a time: wait, restore lost surfaces, read input, make the current
 * mode's object, run it and show the back buffer. cGame owns the mode objects, and ChangeMode
 * deletes those of other modes before making a new one. g_pModeStage is a second pointer to the
 * stage object and is set and cleared along with it. Direct3D and DirectDraw take separate paths
 * when waiting, restoring and presenting.
 */
#include "shell/game.h"

#include <cstring>
#include <new>

#include "draw/backend/restore.h"
#include "draw/blit/blit.h"
#include "draw/font/font.h"
#include "draw/blit/scene.h"
#include "draw/surface/copy_bitmap.h"
#include "draw/surface/surface.h"
#include "foundation/frame_timing.h"
#include "foundation/log.h"
#include "platform/win/clock.h"
#include "shell/front/front_modes.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/test_hooks.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"
#include "stage/mode/mode_stage.h"

cGame g_Game;
int g_bCopyPresent = 0;

namespace {

cMode* MakeMode(int mode) {
  switch (mode) {
    case GAMEMODE_TITLE:
      return NewTitleMode();
    case GAMEMODE_WORLDMAP:
      return NewWorldMapMode();
    case GAMEMODE_SAVEMENU:
      return NewSaveMenuMode();
    case GAMEMODE_STAGESELECT:
      return NewStageSelectMode();
    case GAMEMODE_OPTION:
      return NewOptionMode();
    case GAMEMODE_STAGE:
      return new (std::nothrow) cModeStage;
    default:
      return nullptr;
  }
}

// Never null: SetModeMaker puts MakeMode back when it is given null, so MakeModeObject calls it
// unchecked.
ModeMaker g_ModeMaker = MakeMode;

cFpsRing g_FpsRing;

void ShowFrameRate(int frames, int ms) {
  const int show = g_SystemIni.ShowFps;
  // Returning here also keeps frame times out of the ring while the display is off.
  if (show == 0) return;
  const int average = g_FpsRing.Add(ms);
  if (show == 2) {
    g_Fonts[0].DrawFormat(&BackBuffer, 549, 469, "FPS%2d(%2d)", frames, average);
  } else {
    g_Fonts[1].DrawTextWindowFormat(&BackBuffer, 495, 463, 0, 0, "FPS%2d(%2d)", frames, average);
  }
}

IDirectDrawSurface7* DDSurfaceOf(DDSURFACEDATA& sd) { return sd.lpDDPart ? sd.lpDDPart->lpDDS : nullptr; }

// A surface that does not exist counts as not lost, so callers need no null check of their own.
bool IsLost(IDirectDrawSurface7* s) { return s && s->IsLost() == DDERR_SURFACELOST; }

// Flips, copies or presents the back buffer.
void PresentBackBuffer(bool fastStage, int fps) {
  if (g_bUseD3D) {
    // A failed flip asks for a device reset only when g_nWindowMode is not 0.
    if (!DDFlip(static_cast<unsigned>(fps)) && g_nWindowMode != 0) RequestDeviceReset();
    return;
  }
  IDirectDrawSurface7* primary = DDSurfaceOf(PrimarySD);
  IDirectDrawSurface7* back = DDSurfaceOf(BackBuffer);
  if (!primary || !back) return;
  if (g_nWindowMode != 0) {
    // A fast stage skips the wait for the vertical blank, which would hold it to the display's
    // refresh rate.
    if (!fastStage && g_lpDD) g_lpDD->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    RECT client = g_rcClient;
    primary->Blt(&client, back, nullptr, DDBLT_WAIT, nullptr);
  } else if (g_bCopyPresent || fastStage) {
    // A fast stage copies in full screen too, because the flip below waits until it can be done.
    DDBlt(&PrimarySD, 0, 0, 640, 480, &BackBuffer, 0, 0, DDBLT_OPAQUE);
  } else {
    primary->Flip(nullptr, DDFLIP_WAIT);
  }
}

}  // namespace

// Returns the maker that was in use, so a caller can put it back afterwards.
ModeMaker SetModeMaker(ModeMaker maker) {
  ModeMaker old = g_ModeMaker;
  g_ModeMaker = maker ? maker : MakeMode;
  return old;
}

cMode* MakeModeObject(int mode) { return g_ModeMaker(mode); }

// The average changes only on every sixteenth call, and the first fifteen return 0. Eight times of
// 16 and eight of 17 add up to 264, and 264 / 16 is cut to 16.
int cFpsRing::Add(int ms) {
  m_Times[m_nIndex] = ms;
  if (++m_nIndex == 16) {
    m_nIndex = 0;
    long long sum = 0;
    for (int t : m_Times) sum += t;
    m_nAverage = static_cast<int>(sum / 16);
  }
  return m_nAverage;
}

cGame::~cGame() { DeleteModes(); }

int cGame::Frame() {
  WaitFrame();
  ++g_nFrameCount;
  // The timer starts after the wait and is read before Present, so the time shown covers input,
  // mode change and the mode's run, but neither waiting nor presenting.
  StartTimer();
  if (!g_bUseD3D && !RestoreLostSurfaces()) return 0;
  ReadInput(g_Inputs);
  ChangeMode(m_nMode);
  // A mode that changes m_nMode while running takes effect in the next frame, when ChangeMode sees
  // the new value.
  if (cMode* mode = ModeObject(m_nMode)) mode->Run();
  const int frames = CountFPS(1);
  const int ms = GetTimer(1);
  ShowFrameRate(frames, ms);
  Present();
  return 1;
}

cMode* cGame::ModeObject(int mode) const {
  switch (mode) {
    case GAMEMODE_TITLE:
      return m_pTitle;
    case GAMEMODE_WORLDMAP:
      return m_pWorldMap;
    case GAMEMODE_SAVEMENU:
      return m_pSaveMenu;
    case GAMEMODE_STAGESELECT:
      return m_pStageSelect;
    case GAMEMODE_STAGE:
      return m_pStage;
    case GAMEMODE_OPTION:
      return m_pOption;
    default:
      return nullptr;
  }
}

// Called every frame: when the mode is unchanged, nothing is deleted and the existing object is
// kept. A mode out of range deletes every object and makes none.
void cGame::ChangeMode(int mode) {
  auto drop = [mode](cMode*& object, int own) {
    if (own == mode || !object) return;
    delete object;
    object = nullptr;
  };
  drop(m_pTitle, GAMEMODE_TITLE);
  drop(m_pSaveMenu, GAMEMODE_SAVEMENU);
  drop(m_pWorldMap, GAMEMODE_WORLDMAP);
  drop(m_pStageSelect, GAMEMODE_STAGESELECT);
  // The stage is dropped by hand because g_pModeStage must be cleared before its object goes away.
  if (mode != GAMEMODE_STAGE && m_pStage) {
    if (g_pModeStage == m_pStage) g_pModeStage = nullptr;
    delete m_pStage;
    m_pStage = nullptr;
  }
  drop(m_pOption, GAMEMODE_OPTION);

  if (mode < 0 || mode >= GAMEMODE_COUNT || ModeObject(mode)) return;
  cMode* made = MakeModeObject(mode);
  // Any null from the maker is reported as lack of memory. The mode then has no object, Frame
  // skips its run, and the next frame tries again.
  if (!made) {
    OutOfMemory();
    return;
  }
  switch (mode) {
    case GAMEMODE_TITLE:
      m_pTitle = made;
      break;
    case GAMEMODE_WORLDMAP:
      m_pWorldMap = made;
      break;
    case GAMEMODE_SAVEMENU:
      m_pSaveMenu = made;
      break;
    case GAMEMODE_STAGESELECT:
      m_pStageSelect = made;
      break;
    case GAMEMODE_STAGE:
      // The cast is unchecked, so a maker installed by SetModeMaker must return a cModeStage for
      // this mode.
      m_pStage = static_cast<cModeStage*>(made);
      g_pModeStage = m_pStage;
      break;
    case GAMEMODE_OPTION:
      m_pOption = made;
      break;
  }
}

// Each pointer is nulled after the delete, so the destructor can call this again after an earlier
// call.
void cGame::DeleteModes() {
  for (cMode** object : {&m_pTitle, &m_pWorldMap, &m_pSaveMenu, &m_pStageSelect, &m_pOption}) {
    delete *object;
    *object = nullptr;
  }
  if (m_pStage && g_pModeStage == m_pStage) g_pModeStage = nullptr;
  delete m_pStage;
  m_pStage = nullptr;
}

bool RestoreSurfaceRecord(DDSURFACEDATA* sd) {
  IDirectDrawSurface7* s = DDSurfaceOf(*sd);
  if (!IsLost(s)) return true;
  s->Restore();
  // Records with a non-zero nDDMem stop at Restore: they are neither marked as lost nor reloaded.
  if (sd->nDDMem != 0) return true;
  sd->bLost = 1;
  // An empty surface has no file to reload: its owner redraws it (bLost).
  if (sd->szFile[0] == '\0' || std::strcmp(sd->szFile, "E") == 0) return true;
  return DDReloadBitmap(sd, g_nBpp);
}

bool RestoreTextSurfaces(DDSURFACEDATA* surfaces, int count) {
  for (int i = 0; i < count; ++i) {
    IDirectDrawSurface7* s = DDSurfaceOf(surfaces[i]);
    if (!IsLost(s)) continue;
    s->Restore();
    // Strip i is drawn with font i, so surfaces beyond the last font are restored but not redrawn.
    if (surfaces[i].nDDMem == 0 && i < kFontCount) DDDrawDigits(&surfaces[i], &g_Fonts[i]);
  }
  return true;
}

// The primary surface decides: while it is not lost, the others are not looked at. The chain stops
// at the first list that fails, and Frame then returns 0.
bool cGame::RestoreLostSurfaces() {
  if (g_bUseD3D) return true;
  if (!IsLost(DDSurfaceOf(PrimarySD))) return true;
  if (!DDRestore()) return false;
  return RestoreSurface(g_CharaSurfaces) && RestoreSurface(g_EffectSurfaces) && RestoreSurface(g_SwordSurfaces) &&
         RestoreSurface(g_PictureSurfaces) && RestoreSurface(g_MenuSurfaces) && RestoreSurface(Off_Msg) &&
         RestoreTextSurfaces(g_TextSurfaces, kTextSurfaceCount);
}

void cGame::ReadInput(cSafeVector<cInput>& inputs) {
  cInput& player = inputs.At(0);
  if (g_KeyConfig.bUseAssign) {
    player.ReadAssigned(1, 60);
  } else {
    player.ReadFixed(0, 3, 60);
  }
}

void cGame::Present() {
  // Exactly 60 frames a second is not fast; the copy path starts at 61 and only while a stage
  // object exists.
  PresentBackBuffer(m_pStage && m_nFps > 60, m_nFps);
  TestHooksPresented();
}

void WaitFrame() {
  // Direct3D does not wait here; PresentBackBuffer hands the frame rate to DDFlip instead.
  if (g_bUseD3D) return;
  while (!FrameReady(static_cast<unsigned>(g_Game.m_nFps))) Sleep(1);
}
