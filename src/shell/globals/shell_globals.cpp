/*
 * Holds the shell's global surfaces, fonts and definitions, and fills the built-in definitions
 * before main runs. Objects in one source file are constructed from top to bottom and destroyed in
 * reverse, so moving a definition changes both orders.
 */
#include "shell/globals/shell_globals.h"

#include "data/save/option_data.h"

#include <cstdio>
#include <cstring>

#include "shell/globals/bitmap_table.h"

namespace {

// The three fonts differ only in height, cell size and cache mode. 45 and 50 match the slots that
// FillBitmapDefs gives to Window.bmp and Symbol.bmp.
FONTDATA FontDef(int height, int cell, int cacheMode) {
  FONTDATA d{};
  std::snprintf(d.szFace, sizeof(d.szFace), "%s", "ＭＳ ゴシック");
  d.nWidth = 0;
  d.nHeight = height;
  d.nCellW = cell;
  d.nCellH = cell;
  d.nColor = 241;
  d.nWindow = 45;
  d.nBorder = 1;
  d.nFill = 240;
  d.nSymbol = 50;
  d.nCacheMode = cacheMode;
  return d;
}

// No file is named: RestoreTextSurfaces redraws these strips from their fonts.
DDBMPDEF TextSurfaceDef() {
  DDBMPDEF d{};
  d.bColorKey = 1;
  return d;
}

}  // namespace

int g_nFrameCount = 0;
DDCOLORSTATE g_FlashColors[kFlashColorCount] = {};

// Construction order: the loaded pictures, the slot surfaces, the fonts, the text
// surfaces, then the built-in definitions.
std::vector<DDSURFACEDATA> g_CharaSurfaces;
std::vector<DDBMPDEF> g_CharaBmpDefs;
std::vector<DDSURFACEDATA> g_SwordSurfaces;
std::vector<DDBMPDEF> g_SwordBmpDefs;
std::vector<DDSURFACEDATA> g_EffectSurfaces;
std::vector<DDBMPDEF> g_EffectBmpDefs;
std::vector<int32_t> g_CharaRowFirst;
std::vector<int32_t> g_SwordRowFirst;
std::vector<int32_t> g_EffectRowFirst;
std::vector<DDSURFACEDATA> g_MenuSurfaces;
std::vector<DDBMPDEF> g_MenuBmpDefs;
cSafeList<DDSURFACEDATA> g_PictureSurfaces;
cSafeList<DDBMPDEF> g_PictureBmpDefs;
cSafeList<DDSURFACEDATA> Off_Msg;
cSafeList<DDBMPDEF> Off_MsgDefs;

DDSURFACEDATA g_SurfaceTable[kSurfaceSlots];
cFont g_Fonts[kFontCount];
DDSURFACEDATA g_TextSurfaces[kTextSurfaceCount];

DDBMPDEF g_BmpDefs[kSurfaceSlots];
// The variable exists only so that its initialiser calls FillBitmapDefs; it must stay below
// g_BmpDefs.
static const int g_bBmpDefsFilled = (FillBitmapDefs(), 1);
FONTDATA g_FontDefs[kFontCount] = {FontDef(9, 10, 2), FontDef(16, 16, 2), FontDef(30, 32, 0)};
DDBMPDEF g_TextSurfaceDefs[kTextSurfaceCount] = {TextSurfaceDef(), TextSurfaceDef(), TextSurfaceDef()};

cOptionData g_Options;
