// The start-up sequence: data, settings, drawing mode, back end, palette, fonts,
// input, options, sound, world map, and the stage file given at start.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/bgm/bgm.h"
#include "audio/wave_sound.h"
#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/default_data.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/option_data.h"
#include "data/save/progress_data.h"
#include "data/tables/label_tables.h"
#include "data/tables/media_tables.h"
#include "data/tables/runtime_tables.h"
#include "draw/backend/graphics_report.h"
#include "draw/backend/init.h"
#include "draw/font/font.h"
#include "draw/palette/palette.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "flow/dispatch/cmd_params.h"
#include "foundation/random.h"
#include "platform/fs/path.h"
#include "platform/gfx/hooks.h"
#include "platform/text/sjis.h"
#include "platform/win/clock.h"
#include "platform/win/window.h"
#include "platform/gfx/present/present.h"
#include "shell/globals/bitmap_table.h"
#include "shell/main_window/main_window.h"
#include "shell/open_drawing.h"
#include "shell/game.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/boot_mode.h"
#include "stage/mode/mode_progress.h"
#include "data/save/option_data.h"
#include "shell/records/option_clamp.h"
#include "shell/records/window_data.h"
#include "shell/startup/draw_mode.h"
#include "shell/startup/game_settings.h"
#include "shell/startup/project_setup.h"
#include "shell/startup/shell_state.h"
#include "shell/startup/startup.h"
#include "shell/startup/window_placement.h"
#include "stage/input/input.h"
#include "stage/input/key_config.h"
#include "stage/effect_param_setup.h"

namespace {

// The run-time sound table: entries 0 to 16 the system sounds, entry k from 17 on row
// k - 16 of the Sound table.  At least the 17 system entries, also for an empty table.
cSafeVector<DSSOUNDDEF> BuildSoundTables() {
  return SoundDefsOf(BuildSoundFileList(g_SystemData.m_SystemSounds, g_Database.m_Sound));
}

// The stage file named at start: the highest numbered file of its name.
bool StartGivenStage() {
  std::string base;
  ChangeExt(base, g_SystemIni.FreeStage, "stgz");
  std::string path;
  if (!FindNumberedFile(path, base, "stgz") || path.empty()) {
    WriteLogTrace("「%s」の読み込みに失敗しました！", g_SystemIni.FreeStage);
    g_SystemIni.FreeStage[0] = 0;
    return true;
  }
  g_bFreeStageStart = 1;
  if (!StartStageFile(path.c_str(), 1)) return false;
  g_Progress.m_bSubStage = 0;
  SetFreeStageGame();
  return true;
}

// Step 26: with a device, the sound device for the window; then the run-time sound
// table, whose entries exist with or without a device (without one, playing an entry
// does nothing).
void OpenSound(HWND hWnd, bool device) {
  const cSafeVector<DSSOUNDDEF> defs = BuildSoundTables();
  if (device && !DS_Init(hWnd, 22050, 8, 1)) {
    TraceText("DS_Init失敗！");
  }
  DS_CreateSoundSets(g_SoundSets, defs, MasterVolume(g_Options.m_nSoundVolume));
}

// A command line too long for a path names no stage file that exists.
bool CommandLineTooLong(const char* lpCmdLine) {
  return lpCmdLine && std::strlen(lpCmdLine) >= sizeof(g_SystemIni.FreeStage);
}

}  // namespace

void TakeCommandLineStage(const char* lpCmdLine) {
  if (lpCmdLine && *lpCmdLine && !CommandLineTooLong(lpCmdLine))
    std::snprintf(g_SystemIni.FreeStage, sizeof(g_SystemIni.FreeStage), "%s", lpCmdLine);
}

cDeviceStart WindowlessDevices() {
  cDeviceStart devices;
  devices.bBootDialog = false;
  devices.nDesktopBpp = 32;
  devices.bSoundDevice = false;
  devices.bBgm = false;
  return devices;
}

bool OpenDevices(const cDeviceStart& o) {
  // 8.
  if (o.nForceD3D >= 0) {
    g_SystemIni.Direct3D = o.nForceD3D ? 1 : 0;
    g_SystemIni.WindowMode = 1;
  } else if (g_SystemIni.Direct3D >= 2 && !o.bBootDialog) {
    // What the start-up dialog starts with: nothing is asked, nothing written.
    g_SystemIni.Direct3D = BootRecordDrawMode();
  } else if (g_SystemIni.Direct3D >= 2) {
    int mode = 1;
    if (!ChooseBootDrawMode(&mode)) {
      g_bStartCancelled = 1;
      return false;
    }
    g_SystemIni.Direct3D = mode == 1 ? 1 : 0;
  }
  // 9.
  TakeCommandLineStage(o.lpCmdLine);
  // 10, 11.
  SetGameRates();
  for (cInput& input : g_Inputs) input.SetRepeat(18, 6);
  // 12, 13.
  cDrawModeIn in = StartDrawModeIn(o.nDesktopBpp ? o.nDesktopBpp : plat::gfx::DesktopDepth());
  // A forced back end takes the desktop's depth.
  if (o.nForceD3D >= 0) in.nBpp = 0;
  if (o.nDesktopBpp) plat::gfx::SetDesktopDepth(o.nDesktopBpp);
  const cDrawModeOut mode = DecideDrawMode(in);
  if (!ApplyDrawMode(mode)) return false;
  if (o.hWnd && mode.bThickFrame) SetWindowLong(o.hWnd, GWL_STYLE, GetWindowLong(o.hWnd, GWL_STYLE) | WS_THICKFRAME);
  // 14.
  if (o.hMainWnd) g_hMainWnd = o.hMainWnd;
  if (o.hWnd) plat::gfx::PostTitle(plat::SjisToUtf8(g_SystemData.m_strTitle));
  // 15, 16, 17.
  if (!OpenSettledDrawing(mode.nBpp, mode.nVSync, o.hWnd, o.nShowCmd)) return false;
  if (o.hWnd) {
    plat::gfx::PostFullScreen(!g_bWindowed);
    // 18.
    const int showCmd = RestoreWindowPlacement(o.hWnd, g_SystemIni.WindowMode, g_SystemIni.Direct3D, o.nShowCmd);
    ShowWindow(o.hWnd, (g_SystemIni.Direct3D || g_bWindowed) ? showCmd : SW_SHOWMAXIMIZED);
    // 19.
    ReportDisplay(1);
  }
  // 20.
  if (!OpenPaletteAndTransmit(g_SystemIni.Direct3D)) return false;
  // 21.
  if (!g_SystemIni.Direct3D)
    g_bCopyPresent = DecideCopyPresent(0, g_bWindowed, mode.nVSync, plat::gfx::RefreshRate(), GameFps());
  // 22.
  const int debugSlot[] = {1};
  if (!DDLoadBitmaps(g_SurfaceTable, debugSlot, 1)) return false;
  // 23.
  if (!OpenFonts(g_SystemIni.Direct3D)) return false;
  // 24.
  for (cInput& input : g_Inputs) input.SetButtonMasks();
  if (!ReadKeyConfig("user_data\\KeyConfig.dat", g_KeyConfig)) DefaultKeyConfig(g_KeyConfig);
  // A missing or damaged options file leaves the defaults.
  if (!LoadOptionData(g_Options, "user_data\\Option.dat")) g_Options = cOptionData();
  // 25.
  if (g_nBpp == 8 && !LoadPaletteScheme(g_Options.m_nPaletteScheme)) return false;
  if (o.bBgm && g_Options.m_bBgm) g_Bgm.Init(1, g_BgmOggFiles, g_BgmMidiFiles, kBgmSlots);
  // 26.
  OpenSound(o.hWnd, o.bSoundDevice);
  return true;
}

bool StartFreeStage(const char* lpCmdLine) {
  // 28.
  if (CommandLineTooLong(lpCmdLine)) {
    WriteLogTrace("「%s」の読み込みに失敗しました！", lpCmdLine);
    g_SystemIni.FreeStage[0] = 0;
  }
  return !g_SystemIni.FreeStage[0] || StartGivenStage();
}

bool InitGame(const char* lpCmdLine, int nShowCmd) {
  HWND hWnd = g_MainWindow.m_hWnd;
  // 1.
  srand(timeGetTime());
  // 1 to 7 and 27: the project as every program that plays it loads it.
  cProjectStart start;
  start.hWnd = hWnd;
  cDeviceStart devices;
  devices.hWnd = devices.hMainWnd = hWnd;
  devices.lpCmdLine = lpCmdLine;
  devices.nShowCmd = nShowCmd;
  start.openDevices = [&] { return OpenDevices(devices); };
  return StartProject(start) && StartFreeStage(lpCmdLine);
}
