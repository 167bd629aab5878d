/*
 * Loads the project into the shared globals in a fixed order. StartProject reads the database,
 * builds the run-time tables from it, then reads the settings record and the ini file, which the
 * caller's openDevices callback can rely on; the world map and common palette come last. A step
 * that returns failure ends the sequence, except the ini file, which falls back to defaults.
 * OpenPaletteAndTransmit and OpenFonts use the loaded settings, so they must run after those are
 * read.
 */
#include "shell/startup/project_setup.h"

#include <cstdio>
#include <cstring>

#include "data/project/common_palette.h"
#include "data/project/database.h"
#include "data/project/default_data.h"
#include "data/project/project_paths.h"
#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/records/game_refs.h"
#include "data/tables/label_tables.h"
#include "data/tables/runtime_tables.h"
#include "draw/font/font.h"
#include "draw/palette/palette.h"
#include "draw/surface/surface.h"
#include "flow/dispatch/cmd_params.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "platform/fs/path.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/effect_param_setup.h"
#include "stage/mode/mode_progress.h"

namespace {

// Parents stand before their subfolders, since the list is created from first to last.
const char* const kFolders[] = {
    "user_data", "user_data\\story", "user_data\\challenge", "user_data\\free", "user_data\\rplz",
    "data", "data\\database", "data\\stgz", "data\\stgz\\old_ver", "data\\work", "data\\pltz",
    "bmp", "bmp\\back", "bmp\\chara_sp", "bmp\\effect", "bmp\\picture", "bmp\\sword",
    "bmp\\convert", "bmp\\plt", "bmp\\hbt", "wave", "bgm"};
// The folders the player writes into (saves, replays, rankings, its window and key
// records).
const char* const kWrittenFolders[] = {"user_data\\story", "user_data\\challenge", "user_data\\free",
                                       "user_data\\rplz"};

// Without full colour the transparent colour comes from the palette file alone. With it, the
// settings record's colour is used, by a route that depends on the depth.
bool SetTransmit(const char* paletteFile) {
  RGBTRIPLE trans{};
  trans.rgbtRed = g_SystemData.m_cTransRed;
  trans.rgbtGreen = g_SystemData.m_cTransGreen;
  trans.rgbtBlue = g_SystemData.m_cTransBlue;
  if (!g_SystemData.m_bFullColor) return DDSetTransmit(paletteFile);
  if (g_nBpp == 16) {
    if (!DDSetTransmit(paletteFile)) return false;
    // The palette file call comes first, and the record's colour then replaces the bitmap colour
    // in whichever of the two contexts exists.
    if (lpDTCon) lpDTCon->rgbTransmitBmp = trans;
    if (lpDDCon) lpDDCon->rgbTransmitBmp = trans;
    return true;
  }
  return DDSetTransmit(trans.rgbtRed, trans.rgbtGreen, trans.rgbtBlue);
}

}  // namespace

// Stops at the first linked folder, so one message names one folder even when several are links.
bool WrittenFoldersAreOwn() {
  // The player writes only inside the game folder: a folder it writes into that is a
  // symbolic link is refused (CreateFolder and the writers follow none), and named.
  for (const char* folder : kWrittenFolders) {
    const std::string link = plat::fs::LinkedFolder(folder);
    if (!link.empty()) {
      WriteLogError("%s はシンボリックリンクです。\nゲームフォルダの外には書き込めません。", link.c_str());
      return false;
    }
  }
  return true;
}

// Must run before records that refer to the database are loaded, because their checks use these
// two sources.
void InstallLoadChecks() {
  SetFlowRefs(&g_GameRefs);
  SetBgmRowCountSource(DatabaseBgmRowCount);
}

bool StartProject(const cProjectStart& start) {
  g_nDataVersion = kDataVersion;
  g_bStripCR = 1;
  BuildCmdParamTable();
  BindProgressMusic();
  // Callers that leave bMakeFolders off skip the default data, the folder creation and the link
  // check together.
  if (start.bMakeFolders) {
    if (!CreateDefaultData(start.hWnd)) {
      WriteLogError("「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。");
      return false;
    }
    for (const char* folder : kFolders) plat::fs::CreateFolder(folder);
    if (!WrittenFoldersAreOwn()) return false;
  }
  if (!g_Database.LoadAll()) {
    WriteLogError("データベースの読み込みに失敗…");
    return false;
  }
  BuildRunTimeTables();
  // Every record read from here on is checked against the tables just read.
  InstallLoadChecks();
  // Read before the ini file because its m_IniKeys are passed to both the defaults and the reader.
  if (!g_SystemData.LoadFile(PathTable[kPathSystem])) {
    WriteLogError("%s の読み込みに失敗…", PathTable[kPathSystem]);
    return false;
  }
  ReadProjectIni();
  // The callback is optional; when it returns false the world map and common palette are not
  // loaded.
  if (start.openDevices && !start.openDevices()) return false;
  if (!g_WorldMap.LoadFile(PathTable[kPathWorldMap])) {
    WriteLogError("%s のロードに失敗！", PathTable[kPathWorldMap]);
    return false;
  }
  if (!g_CommonPalette.LoadFile(PathTable[kPathCommonPalette])) {
    WriteLogError("%s のロードに失敗！", PathTable[kPathCommonPalette]);
    return false;
  }
  return true;
}

void ReadProjectIni() {
  SetIniDefaults(g_SystemIni, g_SystemData.m_IniKeys);
  if (!ReadSystemIni("System.ini", g_SystemIni, g_SystemData.m_IniKeys)) {
    // An unreadable ini file does not stop start-up: the failure is logged, the defaults are set
    // again and loading goes on.
    WriteLogError("System.ini の読み込みに失敗しました！");
    SetIniDefaults(g_SystemIni, g_SystemData.m_IniKeys);
  }
}

void BuildRunTimeTables() {
  // Runs before the tables below are built, and all of this needs a loaded database.
  g_Database.FillEffectCopies();
  BuildAnimeFrameTable(g_AnimeSteps);
  BuildEffectFrameTable(g_EffectSteps);
  BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
  BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);
}

bool OpenPaletteAndTransmit(int bUseD3D) {
  const char* paletteFile = g_BmpDefs[0].szFile;
  // DirectDraw without a palette object skips the palette file's colours, but the transparent
  // colour is still set below.
  if (bUseD3D || g_lpDDPalette) {
    if (!DDLoadPaletteFromFile(g_Palette, paletteFile)) {
      WriteLogError("DDLoadPaletteFromFile失敗");
      return false;
    }
    // Copied only after a successful load, so a failed one leaves the earlier copy in place.
    std::memcpy(g_PaletteCopy, g_Palette, sizeof(g_Palette));
  }
  if (!SetTransmit(paletteFile)) {
    WriteLogError("DDSetTransmit失敗");
    return false;
  }
  return true;
}

bool OpenFonts(int bUseD3D) {
  for (FONTDATA& def : g_FontDefs) {
    std::snprintf(def.szFace, sizeof(def.szFace), "%s", FontFaceName(g_SystemData.m_nFontFace));
    // A cache mode of 2 defers to the ini file, which has one setting for each back end. The
    // choice is written into the shared definition before the fonts are created from it.
    if (def.nCacheMode == 2) def.nCacheMode = bUseD3D ? g_SystemIni.D3D_FontCache : g_SystemIni.DD_FontCache;
  }
  if (!DDCreateFonts(g_Fonts, g_FontDefs, 3)) return false;
  g_Fonts[1].m_bSymbol = g_SystemData.m_nFont16Switch;
  g_Fonts[1].m_bCenter = g_SystemData.m_nFont16Mode;
  // The digit surfaces are made from g_Fonts, so the fonts must already exist.
  return DDCreateDigitSurfaces(g_TextSurfaces, g_TextSurfaceDefs, 3, g_Fonts, g_FontDefs) != 0;
}
