// The swing of a sword: it follows its owner and plays the frames of its sword-type row.
#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "stage/chara/chara_base.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/shot/shot.h"
#include "foundation/sat_math.h"

// Ties a swing to its owner: for places 0 to 3 each call rebuilds the position from the owner's
// refreshed screen rectangle plus the scroll. Only m_nTick and m_nSwordFrame step the swing on
// from call to call. The result is 1 when the swing is over, with the owner not found or the last
// frame played, and 0 otherwise.
int cShot::UpdateSword() {
  cCharaBase* owner = FindCharaByKey(m_nOwnerKey);
  if (!owner) return 1;
  RefreshScreenRect(*owner);
  m_nDir = owner->m_nDir;
  const cSwordTypeData& type = g_Database.m_SwordType.At(m_Def.m_cMovement);
  const cSwordFrame& f = type.m_Frames.At(m_nSwordFrame);
  const int scale = m_Def.m_cScale;
  if (m_nTick == 0) {
    m_nBaseWidth = m_nBasePicW = m_HitBox.nBaseW = f.m_nWidth;
    m_nBaseHeight = m_nBasePicH = m_HitBox.nBaseH = f.m_nHeight;
    m_nWidth = m_nPicW = m_HitBox.nW = scale * f.m_nWidth;
    m_nHeight = m_nPicH = m_HitBox.nH = scale * f.m_nHeight;
  }
  const int L = owner->m_rcScreen[0], T = owner->m_rcScreen[1];
  const int R = owner->m_rcScreen[2], B = owner->m_rcScreen[3];
  const int W = owner->m_nPicW, H = owner->m_nPicH;
  const double sx = g_pModeStage->m_ScrollX.m_dPos, sy = g_pModeStage->m_ScrollY.m_dPos;
  const bool right = owner->m_nDir != 0;
  switch (f.m_nPlace) {
    case 0:
    case 1: {
      const bool front = f.m_nPlace == 0;
      if (!front) m_nDir = right ? 0 : 1;
      // Front while facing right and behind while facing left are both the owner's right side,
      // which is what the comparison picks out.
      m_dX = (front == right) ? sx + R + 1 : sx + L - m_nWidth;
      m_dY = T + (H >> 1) + sy - (m_nHeight >> 1);
      break;
    }
    case 2:
      m_dX = L + (W >> 1) + sx - (m_nWidth >> 1);
      m_dY = T + sy - m_nHeight;
      break;
    case 3:
      m_dX = L + (W >> 1) + sx - (m_nWidth >> 1);
      m_dY = sy + B + 1;
      break;
    default: break;
  }
  const int ox = scale * f.m_nOffsetX, oy = scale * f.m_nOffsetY;
  m_dX += (right && f.m_bMirrorX) ? -ox : ox;
  m_dY += (right && f.m_bMirrorY) ? -oy : oy;
  ClampStageX();
  ClampY(2);
  // With a limit of 6 a frame lasts seven calls; the tick's return to 0 makes the next call load
  // the new frame's size.
  if (++m_nTick > SatMul(TenthsToFrames(f.m_nDuration), g_PlayStage.m_nSubSteps)) {
    m_nTick = 0;
    if (++m_nSwordFrame >= static_cast<int>(type.m_Frames.size())) return 1;
  }
  return 0;
}
