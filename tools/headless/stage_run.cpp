#include "stage_run.h"

#include <cstdio>
#include <cstring>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/project_paths.h"
#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "draw/backend/init.h"
#include "draw/palette/palette.h"
#include "draw/font/font.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/surface.h"
#include "foundation/bad_index.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/gfx/hooks.h"
#include "platform/text/sjis.h"
#include "platform/win/msgbox.h"
#include "shell/game.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/startup/game_settings.h"
#include "shell/startup/project_setup.h"
#include "platform/gfx/present/present.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"
#include "stage/mode/mode_progress.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"
#include "shell/front/title/start_game.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/seed_source.h"

// The stage of a live run: the first stage the world map leads to, else challenge
// stage 1 (the file with the highest number of that name).
std::string ChooseStage() {
  for (cWorldEvent& e : g_WorldMap.m_Events) {
    for (cWorldStageLink& l : e.m_Links) {
      if (l.m_nKind == kWorldLinkStage && !l.m_strStage.empty()) return l.m_strStage;
    }
  }
  char name[64];
  std::snprintf(name, sizeof(name), "%s%02d-1.%s", PathTable[kPathChallengeStage], 1, FileKindTable[kFileKindStage]);
  return name;
}

namespace {

int g_nBadIndexesBeforeWindow = 0;

}  // namespace

int BadIndexesBeforeWindow() { return g_nBadIndexesBeforeWindow; }

// The project as the player's start-up loads it (its checks included, without its
// window and sound, and without making a folder), then the key configuration and one
// input.
bool LoadProject(const cRunDrawMode* drawing, const char* cmdLine, HWND mainWindow) {
  // The player's refusal of a game folder whose written folders lead outside it; the
  // folders themselves are not made.
  if (!WrittenFoldersAreOwn()) {
    std::fprintf(stderr, "headless: the player would not start this project\n");
    return false;
  }
  cProjectStart start;
  start.bMakeFolders = false;
  // The player's own steps from the drawing mode to the sound, without its window,
  // dialog, sound device and music; or with the back end and the depth asked for.
  cDeviceStart devices = WindowlessDevices();
  devices.hMainWnd = mainWindow;
  devices.lpCmdLine = cmdLine;
  if (drawing) {
    if (drawing->fromOptions) {
      devices.nForceD3D = drawing->d3d ? 1 : 0;
      devices.nDesktopBpp = drawing->bpp;
    }
    start.openDevices = [&devices] {
      plat::ForceHeadless(1);
      // A run is not paced: its waiting loops and presents take no display time.
      plat::gfx::SetUnpaced(true);
      // The main window becomes the game's after the drawing mode, which reads no
      // table: the closes asked for before it have no window to go to.
      g_nBadIndexesBeforeWindow = BadIndexCount();
      return OpenDevices(devices);
    };
  }
  if (!StartProject(start)) {
    std::fprintf(stderr, "headless: the player would not start this project\n");
    return false;
  }
  if (!ReadKeyConfig(PathTable[kPathKeyConfig], g_KeyConfig)) DefaultKeyConfig(g_KeyConfig);
  CreateInputs(1);
  g_Inputs.At(0).SetRepeat(18, 6);
  g_Inputs.At(0).SetButtonMasks();
  return true;
}

// The player's stage loading, with its refusals (no file, a damaged file, no hero).
bool LoadStageFile(const std::string& name) {
  if (!::LoadStageFile(name.c_str(), 1, &g_StageSettings)) {
    std::fprintf(stderr, "headless: the player would not play the stage %s\n", plat::SjisToUtf8(name).c_str());
    return false;
  }
  return true;
}

// The drawing layer as start-up opens it: 640 x 480 in a window at the desktop's depth, the fixed
// picture slots (with Direct3D the sharing slots linked to the slots they draw from),
// the palette of slot 0 and its transparent colour.
bool OpenDrawing(bool d3d, int bpp) {
  plat::ForceHeadless(1);
  plat::gfx::SetDesktopDepth(bpp);
  if (!DDInit(d3d ? 1 : 0, nullptr, kScreenW, kScreenH, bpp, 0, 1, 1, 60, 0, g_SurfaceTable, g_BmpDefs,
              kSurfaceSlots)) {
    std::fprintf(stderr, "headless: the drawing layer did not start\n");
    return false;
  }
  if (d3d) SetSharedSlots();
  if (!DDLoadPaletteFromFile(g_Palette, g_BmpDefs[0].szFile)) {
    std::fprintf(stderr, "headless: cannot read the palette picture %s\n", g_BmpDefs[0].szFile);
    return false;
  }
  std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  // The transparent colour by the player's rule (the settings record's colour for
  // full-colour projects).
  if (!OpenPaletteAndTransmit(d3d ? 1 : 0)) {
    std::fprintf(stderr, "headless: cannot set the transparent colour\n");
    return false;
  }
  return true;
}

bool OpenText(bool d3d) {
  const int debugSlot[] = {1};
  if (!DDLoadBitmaps(g_SurfaceTable, debugSlot, 1) || !OpenFonts(d3d ? 1 : 0)) {
    std::fprintf(stderr, "headless: the fonts could not be made\n");
    return false;
  }
  return true;
}

void CloseDrawing() {
  for (cFont& font : g_Fonts) font.Release();
  for (DDSURFACEDATA& sd : g_TextSurfaces) DDReleaseSurface(&sd);
  DDUnInit();
}

cModeStage* EnterFreeStage(uint32_t seed) {
  // The game runs as the active application (waits for a key in the pause loop would
  // otherwise wait for the window to come back).
  g_bActive = 1;
  // As start-up starts a stage file it is given: a test play, whose lives never run out.
  g_bFreeStageStart = 1;
  g_Progress.Reset();
  g_Progress.m_nStageNo = g_Progress.m_nSubStage = 1;
  SetStartingLives(2, true);
  SetSeedOverride(true, seed);
  SetFreeStageGame();
  g_Game.ChangeMode(GAMEMODE_STAGE);
  return g_Game.m_pStage;
}
