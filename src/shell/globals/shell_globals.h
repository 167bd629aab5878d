// The shell's long-lived pictures and fonts, constructed before start-up in this order
// and destroyed in the reverse order at exit.  The slot table and its definitions are
// in bitmap_table.h.
#pragma once
#include <cstdint>
#include <vector>

#include "draw/blit/blit.h"
#include "draw/font/font.h"
#include "draw/surface/surface.h"
#include "foundation/safe_container.h"

class cOptionData;

constexpr int kFontCount = 3;         // 0: 10 dots, 1: 16 dots, 2: 32 dots
constexpr int kTextSurfaceCount = 3;  // digit strips drawn with the font of the same index

// Pictures that stage set-up and the menus load; restored after a display loss.
extern std::vector<DDSURFACEDATA> g_CharaSurfaces;
extern std::vector<DDBMPDEF> g_CharaBmpDefs;
extern std::vector<DDSURFACEDATA> g_SwordSurfaces;
extern std::vector<DDBMPDEF> g_SwordBmpDefs;
extern std::vector<DDSURFACEDATA> g_EffectSurfaces;
extern std::vector<DDBMPDEF> g_EffectBmpDefs;
// The first record of each row of those three groups (counted from the group's first
// row), or -1 for a row that names no file and holds no record.
extern std::vector<int32_t> g_CharaRowFirst;
extern std::vector<int32_t> g_SwordRowFirst;
extern std::vector<int32_t> g_EffectRowFirst;
extern std::vector<DDSURFACEDATA> g_MenuSurfaces;
extern std::vector<DDBMPDEF> g_MenuBmpDefs;
extern cSafeList<DDSURFACEDATA> g_PictureSurfaces;
extern cSafeList<DDBMPDEF> g_PictureBmpDefs;
extern cSafeList<DDSURFACEDATA> Off_Msg;
extern cSafeList<DDBMPDEF> Off_MsgDefs;

extern cFont g_Fonts[kFontCount];
extern DDSURFACEDATA g_TextSurfaces[kTextSurfaceCount];
extern FONTDATA g_FontDefs[kFontCount];
extern DDBMPDEF g_TextSurfaceDefs[kTextSurfaceCount];

// The flash colours of invincible characters (entries 1 to 9), stepped every frame.
constexpr int kFlashColorCount = 10;
extern DDCOLORSTATE g_FlashColors[kFlashColorCount];

// The frames run since start-up.
extern int g_nFrameCount;

// The options record (user_data\\Option.dat).
extern cOptionData g_Options;
