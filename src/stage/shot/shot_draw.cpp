// The drawing of a shot: a 16 x 16 cell of the shot picture (or its mirror), stretched
// to the screen rectangle at a larger scale.
#include "draw/blit/blit.h"
#include "draw/surface/surface.h"
#include "shell/ini/system_ini.h"
#include "stage/draw/stand_in.h"
#include "stage/shot/shot.h"

namespace {
constexpr int kShotSlot = 20;  // the shot picture; + 1 its mirror

DDSURFACEDATA* Slot(int n) {
  if (!g_lpSurfaceTable || n < 0 || n >= g_nSurfaceCount) return nullptr;
  return &g_lpSurfaceTable[n];
}
}  // namespace

// Swords are drawn from the sword pictures of the stage graphics; until those are
// loaded a sword is noted in the drawing order only.
void DrawShotFigure(cShot& shot, int still) {
  NoteDrawOp(DRAWOP_SHOT, shot.m_nKey);
  if (shot.m_Def.m_cInvisible || !shot.m_bShot) return;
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
