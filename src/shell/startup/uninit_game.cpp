/*
 * Shuts down sound, music, game modes, fonts, text surfaces and the drawing layer, in that order.
 * WinMain calls it when start-up fails, and after the message loop once no given-up worker is
 * still running.
 */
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

void UnInitGame() {
  // The characters each cached font took into its two-byte atlas; an uncached font has
  // no atlas and no line.
  if (g_bDDInitDone) {
    // The counts are read before the fonts are released below.
    if (const cFastFont* atlas = g_Fonts[0].m_lpFastFont_FullAdd) WriteLog("Font10 : %d", atlas->m_nCount);
    if (const cFastFont* atlas = g_Fonts[1].m_lpFastFont_FullAdd) WriteLog("Font16 : %d", atlas->m_nCount);
  }
  DS_UnInit();
  g_Bgm.Release();
  DeleteGameModes();
  for (cFont& font : g_Fonts) font.Release();
  for (DDSURFACEDATA& sd : g_TextSurfaces) DDReleaseSurface(&sd);
  // The drawing layer goes last, after the fonts and text surfaces are released.
  if (g_bWindowed == 1)
    DDRelease();
  else
    DDUnInit();
}
