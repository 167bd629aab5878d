#include "shell/startup/project_setup.h"

#include <cstdio>
#include <cstring>

#include "data/project/database.h"
#include "data/project/system_data.h"
#include "data/tables/label_tables.h"
#include "data/tables/runtime_tables.h"
#include "draw/font/font.h"
#include "draw/palette/palette.h"
#include "draw/surface/surface.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/effect_param_setup.h"

namespace {

bool SetTransmit(const char* paletteFile) {
  RGBTRIPLE trans{};
  trans.rgbtRed = g_SystemData.m_cTransRed;
  trans.rgbtGreen = g_SystemData.m_cTransGreen;
  trans.rgbtBlue = g_SystemData.m_cTransBlue;
  if (!g_SystemData.m_bFullColor) return DDSetTransmit(paletteFile);
  if (g_nBpp == 16) {
    if (!DDSetTransmit(paletteFile)) return false;
    if (lpDTCon) lpDTCon->rgbTransmitBmp = trans;
    if (lpDDCon) lpDDCon->rgbTransmitBmp = trans;
    return true;
  }
  return DDSetTransmit(trans.rgbtRed, trans.rgbtGreen, trans.rgbtBlue);
}

}  // namespace

void BuildRunTimeTables() {
  g_Database.FillEffectCopies();
  BuildAnimeFrameTable(g_AnimeSteps);
  BuildEffectFrameTable(g_EffectSteps);
  BuildCharaEffectSlots(g_CharaEffectParam, g_CharaEffectParamRev);
  BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);
}

bool OpenPaletteAndTransmit(int bUseD3D) {
  const char* paletteFile = g_BmpDefs[0].szFile;
  if (bUseD3D || g_lpDDPalette) {
    if (!DDLoadPaletteFromFile(g_Palette, paletteFile)) {
      WriteLogError("DDLoadPaletteFromFile失敗");
      return false;
    }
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
    if (def.nCacheMode == 2) def.nCacheMode = bUseD3D ? g_SystemIni.D3D_FontCache : g_SystemIni.DD_FontCache;
  }
  if (!DDCreateFonts(g_Fonts, g_FontDefs, 3)) return false;
  g_Fonts[1].m_bSymbol = g_SystemData.m_nFont16Switch;
  g_Fonts[1].m_bCenter = g_SystemData.m_nFont16Mode;
  return DDCreateDigitSurfaces(g_TextSurfaces, g_TextSurfaceDefs, 3, g_Fonts, g_FontDefs) != 0;
}
