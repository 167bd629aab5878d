/*
 * Picks the surfaces for effect drawing from fixed slots of the global surface table. The choice
 * is made anew on each call from lpDTCon and the ini setting, so a pointer should not be kept
 * across a change of back end.
 */
#include "stage/chara/draw/work_surfaces.h"

#include "draw/surface/surface.h"
#include "shell/globals/bitmap_table.h"
#include "shell/ini/system_ini.h"

namespace stagefx {

namespace {
enum {
  kMarkSlot = 43,
  kMarkCopySlot = 44,
  kAccessorySlot = 49,
  kScreenWorkSlot = 67,
  kScreenWork2Slot = 68,
  kEffectWorkSlot = 69,
  kEffectWorkSysSlot = 70
};
}  // namespace

bool UseD3D() { return lpDTCon != nullptr; }
bool VideoStretch() { return !UseD3D() && g_SystemIni.DD_VideoStretch != 0; }
bool VirBackOn() { return lpDTCon && lpDTCon->bVirBackBuffer; }

DDSURFACEDATA* ScreenWork() { return &g_SurfaceTable[kScreenWorkSlot]; }
DDSURFACEDATA* ScreenWork2() { return &g_SurfaceTable[kScreenWork2Slot]; }
DDSURFACEDATA* EffectWork() { return &g_SurfaceTable[kEffectWorkSlot]; }
DDSURFACEDATA* EffectWorkSys() { return &g_SurfaceTable[kEffectWorkSysSlot]; }
DDSURFACEDATA* CharaWorkA() { return UseD3D() ? EffectWorkSys() : ScreenWork2(); }
// Without video stretching under DirectDraw this is the same surface as CharaWorkA, so one effect
// cannot hold different pictures in both.
DDSURFACEDATA* CharaWorkB() { return VideoStretch() ? ScreenWork() : ScreenWork2(); }
DDSURFACEDATA* MarkSheet() { return &g_SurfaceTable[VideoStretch() ? kMarkSlot : kMarkCopySlot]; }
DDSURFACEDATA* MarkPicture() { return &g_SurfaceTable[kMarkSlot]; }
DDSURFACEDATA* Accessory() { return &g_SurfaceTable[kAccessorySlot]; }

}  // namespace stagefx
