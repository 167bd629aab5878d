#include "stage/draw/stage_surfaces.h"

#include <cstdio>
#include <cstring>

#include "data/project/stage_data.h"
#include "draw/surface/bitmaps.h"
#include "draw/surface/create.h"
#include "draw/surface/lock.h"
#include "shell/globals/bitmap_table.h"
#include "shell/globals/shell_globals.h"

namespace {

struct SlotLists {
  int stage[kStageSlotCount];
  int back[kBackSlotCount];
  SlotLists() {
    int n = 0;
    for (int k = 2; k <= 47; ++k) stage[n++] = k;
    for (int k = 49; k <= 51; ++k) stage[n++] = k;
    for (int k = 55; k <= 70; ++k) stage[n++] = k;
    for (int i = 0; i < kBackSlotCount; ++i) back[i] = kBackSlotFirst + i;
  }
};
const SlotLists g_Lists;

bool LoadFromTable(const int* slots, int count) { return DDLoadBitmaps(g_SurfaceTable, slots, count); }

SurfaceLoader g_Loader = LoadFromTable;

}  // namespace

const int* StageSlots() { return g_Lists.stage; }
const int* BackSlots() { return g_Lists.back; }

void SetBackSlotFiles() {
  const cSafeVector<cBackData>& layers = g_PlayStage.m_BackLayers;
  for (int i = 0; i < kBackSlotCount; ++i) {
    DDBMPDEF& def = g_BmpDefs[kBackSlotFirst + i];
    const bool picture = i < static_cast<int>(layers.size()) && !layers[static_cast<size_t>(i)].m_bFill;
    std::snprintf(def.szFile, sizeof(def.szFile), "%s", picture ? layers[static_cast<size_t>(i)].m_strPicture.c_str() : "");
  }
}

namespace {

// With Direct3D a new empty surface holds no pixels until it is first used, and its first
// use writes all of them (the work surfaces of the screen and character effects: several
// megabytes; the virtual back buffer a screen effect draws the stage into, made with the
// drawing layer and first used by the first screen effect).  They are written here, in
// the set-up, rather than in the frame of play that first uses them; a lock keeps what
// they hold.
void WritePixels(DDSURFACEDATA* sd) {
  if (!sd->lpDT || !sd->lpDT->lpSurface) return;
  cSurfaceLock lock;
  lock.Lock(sd);
}

void WriteEmptySurfaces(const int* slots, int count) {
  if (!lpDTCon) return;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(g_BmpDefs[slots[i]].szFile, "E") == 0) WritePixels(&g_SurfaceTable[slots[i]]);
  WritePixels(&VirBackBuffer);
}

}  // namespace

bool LoadStageSurfaces(int backOnly) {
  if (backOnly) return g_Loader(g_Lists.back, kBackSlotCount);
  const bool ok = g_Loader(g_Lists.stage, kStageSlotCount);
  WriteEmptySurfaces(g_Lists.stage, kStageSlotCount);
  return ok;
}

void ReleaseStageSurfaces() {
  for (int k : g_Lists.stage) DDReleaseSurfaceData(&g_SurfaceTable[k]);
  // The stage's own groups and the pictures and messages of the last attempt: the next
  // entry into stage play from another mode builds them again.
  for (std::vector<DDSURFACEDATA>* group : {&g_CharaSurfaces, &g_SwordSurfaces, &g_EffectSurfaces}) {
    DDReleaseSurfaceVec(*group);
    group->clear();
  }
  g_CharaBmpDefs.clear();
  g_SwordBmpDefs.clear();
  g_EffectBmpDefs.clear();
  for (std::vector<int32_t>* first : {&g_CharaRowFirst, &g_SwordRowFirst, &g_EffectRowFirst}) first->clear();
  DDReleaseSurfaceList(g_PictureSurfaces);
  g_PictureSurfaces.clear();
  g_PictureBmpDefs.clear();
  DDReleaseSurfaceList(Off_Msg);
  Off_Msg.clear();
  Off_MsgDefs.clear();
}

void SetSurfaceLoader(SurfaceLoader loader) { g_Loader = loader ? loader : LoadFromTable; }
