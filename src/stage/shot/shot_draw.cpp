// The drawing of a shot: a 16 x 16 cell of the shot picture (or its mirror), stretched
// to the screen rectangle at a larger scale.
#include "draw/blit/blit.h"
#include "draw/surface/surface.h"
#include "data/project/database.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "stage/chara/draw/work_surfaces.h"
#include "stage/draw/layer_ops.h"
#include "stage/draw/picture_groups.h"
#include "stage/shot/shot.h"

namespace {
constexpr int kShotSlot = 20;  // the shot picture; + 1 its mirror

DDSURFACEDATA* Slot(int n) {
  if (!g_lpSurfaceTable || n < 0 || n >= g_nSurfaceCount) return nullptr;
  return &g_lpSurfaceTable[n];
}
}  // namespace

namespace {

// A sword: its current frame's cell of the sword picture of its type and facing (4 per
// type: facing 0, facing 1, and their DirectDraw-memory twins), stretched from the base
// size at a larger scale.
void DrawSword(cShot& shot) {
  const int type = shot.m_Def.m_cMovement;
  if (type < 0 || type >= static_cast<int>(g_Database.m_SwordType.size())) return;
  const cSwordTypeData& row = g_Database.m_SwordType.At(type);
  if (shot.m_nSwordFrame < 0 || shot.m_nSwordFrame >= static_cast<int>(row.m_Frames.size())) return;
  const cSwordFrame& f = row.m_Frames.At(shot.m_nSwordFrame);
  const int facing = shot.m_nDir != 0 ? 1 : 0;
  const int* rc = shot.m_rcScreen;
  const int first = 4 * type + facing;
  if (shot.m_Def.m_cScale <= 1) {
    if (DDSURFACEDATA* sd = GroupRecord(g_SwordSurfaces, g_SwordRowFirst, 4, first))
      DDBlt(&BackBuffer, rc[0], rc[1], shot.m_nPicW, shot.m_nPicH, sd, f.m_nSrcX, f.m_nSrcY, DDBLT_TRANSPARENT);
    return;
  }
  const int from = stagefx::VideoStretch() ? first : first + 2;
  if (DDSURFACEDATA* sd = GroupRecord(g_SwordSurfaces, g_SwordRowFirst, 4, from))
    DDStretchBlt(&BackBuffer, rc[0], rc[1], shot.m_nPicW, shot.m_nPicH, sd, f.m_nSrcX, f.m_nSrcY, shot.m_nBasePicW,
                 shot.m_nBasePicH, DDBLT_TRANSPARENT);
}

}  // namespace

void DrawShotFigure(cShot& shot, int still) {
  NoteDrawOp(DRAWOP_SHOT, shot.m_nKey);
  if (shot.m_Def.m_cInvisible) return;
  if (!shot.m_bShot) {
    DrawSword(shot);
    return;
  }
  int frame = still ? shot.m_Anime.GetFrame() : shot.m_Anime.Update();
  if (frame < 0) frame = 0;
  const int sx = (frame + 2 * (shot.m_nPicture / 30)) * 16;
  const int sy = (shot.m_nPicture % 30) * 16;
  const int slot = kShotSlot + (shot.m_nDir != 0 ? 1 : 0);
  const int* rc = shot.m_rcScreen;
  if (shot.m_Def.m_cScale <= 1) {
    if (DDSURFACEDATA* src = Slot(RemapListIndex(slot, 0)))
      DDBlt(&BackBuffer, rc[0], rc[1], 16, 16, src, sx, sy, DDBLT_TRANSPARENT);
    return;
  }
  const int alt = g_SystemIni.DD_VideoStretch ? 0 : 1;
  if (DDSURFACEDATA* src = Slot(RemapListIndex(slot, alt)))
    DDStretchBlt(&BackBuffer, rc[0], rc[1], rc[2] - rc[0] + 1, rc[3] - rc[1] + 1, src, sx, sy, 16, 16,
                 DDBLT_TRANSPARENT);
}
