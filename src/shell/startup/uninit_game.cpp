#include "audio/bgm/bgm.h"
#include "audio/wave_sound.h"
#include "draw/backend/init.h"
#include "draw/font/fast_font.h"
#include "draw/font/font.h"
#include "draw/surface/create.h"
#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "shell/startup/game_settings.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/boot_mode.h"
#include "stage/mode/mode_progress.h"
#include "data/save/option_data.h"
#include "shell/records/window_data.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"

namespace {
int AddedChars(const cFont& font) { return font.m_lpFastFont_FullAdd ? font.m_lpFastFont_FullAdd->m_nCount : 0; }
}  // namespace

void UnInitGame() {
  if (g_bDDInitDone) {
    WriteLog("Font10 : %d", AddedChars(g_Fonts[0]));
    WriteLog("Font16 : %d", AddedChars(g_Fonts[1]));
  }
  DS_UnInit();
  g_Bgm.Release();
  DeleteGameModes();
  for (cFont& font : g_Fonts) font.Release();
  for (DDSURFACEDATA& sd : g_TextSurfaces) DDReleaseSurface(&sd);
  if (g_bWindowed == 1)
    DDRelease();
  else
    DDUnInit();
}
