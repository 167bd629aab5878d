/*
 * Keeps a stage object's box, far edges, grid cells and scaled sizes in step while it moves. A
 * step limits the speed, adds it to the position and passes on to the clamp of that axis, which
 * corrects the position and then derives the far edge, the hit boxes and the cells from it.
 * Scaling clamps x again here and leaves y to the derived class's OnScaleY. The clamps, the screen
 * rectangle and the view and area tests read the scroll axes of g_pModeStage, so it must be set
 * before they run.
 */
#include "stage/object/stage_obj.h"

#include <algorithm>
#include <climits>

#include "data/project/stage_data.h"
#include "draw/surface/surface.h"
#include "foundation/sat_math.h"
#include "stage/collision/hit_kind.h"
#include "stage/grid/stage_grid.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

cStageObj::cStageObj() = default;

void cStageObj::Setup(int key, int objKind, int player, int blockKind, int picture, const int* const* animeTables,
                      int animeStart, int picOffX, int picOffY, int width, int height, int picW, int picH, int dir,
                      int moveType, int clone) {
  // The far edges and cells are not computed here; they are right only after the caller has set
  // m_dX and m_dY and run both clamps. Base and scaled sizes get the same values, so the object
  // starts at scale 1.
  m_nKey = key;
  m_nObjKind = objKind;
  m_nPlayer = player;
  m_nBlockKind = blockKind;
  m_nPicture = picture;
  m_nLife = INT_MAX;
  if (animeTables) {
    m_Anime.Build(animeTables);
    m_Anime.Set(animeStart, 1);
  }
  m_nPicOffX = m_nBasePicOffX = picOffX;
  m_nPicOffY = m_nBasePicOffY = picOffY;
  m_nWidth = m_nBaseWidth = width;
  m_nHeight = m_nBaseHeight = height;
  m_nPicW = m_nBasePicW = picW;
  m_nPicH = m_nBasePicH = picH;
  m_nDir = dir;
  m_nClone = static_cast<int16_t>(clone);
  m_dSpeedX = m_dSpeedY = 0;
  m_dAccelX = m_dAccelY = 0;
  m_bActive = 0;
  m_bOnScreen = 0;
  m_bAppeared = 0;
  SetMoveType(moveType);
}

void cStageObj::SetMoveType(int moveType) {
  static const int kFlying[4] = {0, 1, 1, 1};
  static const int8_t kMode[4] = {BLOCKMODE_STOP, BLOCKMODE_PASS, BLOCKMODE_STOP, BLOCKMODE_DESTROY};
  // Must precede the lookups, since the value indexes both four-entry tables.
  if (moveType < 0 || moveType > 3) return;
  m_bFlying = kFlying[moveType];
  m_nBlockMode = kMode[moveType];
}

// Each scaled size is computed from its base value, so repeated scaling adds up no error; nOld
// matters only for the shift of the position.
void cStageObj::SetScale(int nNew, int nOld) {
  if (nNew == nOld) return;
  // Sizes near the ends of int (a stage's settings) saturate.
  m_nWidth = SatMul(nNew, m_nBaseWidth);
  m_nHeight = SatMul(nNew, m_nBaseHeight);
  m_nPicOffX = SatMul(nNew, m_nBasePicOffX);
  m_nPicOffY = SatMul(nNew, m_nBasePicOffY);
  m_nPicW = SatMul(nNew, m_nBasePicW);
  m_nPicH = SatMul(nNew, m_nBasePicH);
  // Comes after the sizes, because ClampX works with the new m_nWidth.
  ShiftForScale(nNew, nOld);
  ScaleBoxes(nNew);
}

void cStageObj::ShiftForScale(int nNew, int nOld) {
  if (nNew == nOld) return;
  ShiftXForScale(nNew, nOld);
  OnScaleY(nNew, nOld);
}

void cStageObj::ShiftXForScale(int nNew, int nOld) {
  // Moves the left edge by half the growth so that the centre stays put: base width 32 going from
  // scale 1 to 3 shifts x by 2 x 16 = 32 while the width grows by 64. The clamp may then move it
  // off centre at the area's edge.
  m_dX -= static_cast<double>(nNew - nOld) * (m_nBaseWidth >> 1);
  ClampX(2);
}

namespace {
// One axis of ClampX / ClampY: the scroll bounds [sMin, sMax), the stage [gMin, gMax)
// and the whole area [0, a).  The codes are those of the X axis; the Y axis maps them.
enum ClampWhere { IN_VIEW, OUT_VIEW_LOW, OUT_VIEW_HIGH, OUT_STAGE_LOW, OUT_STAGE_HIGH, AT_AREA_LOW, AT_AREA_HIGH };

ClampWhere ClampAxis(double& pos, int size, int mode, const cScrollAxis& axis) {
  const double sMin = axis.m_nMin, sMax = axis.m_nMax;
  const double gMin = axis.m_nBase, gMax = axis.m_nDefaultMax;
  // The last dot covered, which makes the upper bounds exclusive: with size 32 and bound 640,
  // position 608 ends at 639 and fits, while 609 ends at 640 and is set back to 608.
  const double far = pos + size - 1;
  auto viewCode = [&](double p) {
    if (p < sMin) return OUT_VIEW_LOW;
    if (p + size - 1 >= sMax) return OUT_VIEW_HIGH;
    return IN_VIEW;
  };
  switch (mode) {
    case 0:
      if (pos < sMin) {
        pos = sMin;
      } else if (far >= sMax) {
        pos = sMax - size;
      }
      return IN_VIEW;
    case 1:
      if (pos < gMin) {
        pos = gMin;
        // A position just corrected reports IN_VIEW without a look at the scroll bounds; only an
        // untouched one reaches viewCode.
        return IN_VIEW;
      }
      if (far >= gMax) {
        pos = gMax - size;
        return IN_VIEW;
      }
      return viewCode(pos);
    case 2: {
      // Only the area's edges move the object in this mode. Leaving the stage or the view merely
      // selects the code, the widest bound being tested first.
      const double a = axis.m_nObjLimit;
      if (pos < 0) {
        pos = 0;
        return AT_AREA_LOW;
      }
      if (far >= a) {
        pos = a - size;
        return AT_AREA_HIGH;
      }
      if (pos < gMin) return OUT_STAGE_LOW;
      if (far >= gMax) return OUT_STAGE_HIGH;
      return viewCode(pos);
    }
    default:
      return IN_VIEW;
  }
}
}  // namespace

int cStageObj::ClampX(int mode) {
  // Indexed by ClampWhere, so the enum's order must match. Both sides share a code: 1 out of view,
  // 2 out of the stage, 3 stopped at the area's edge.
  static const int kCode[] = {0, 1, 1, 2, 2, 3, 3};
  const int code = kCode[ClampAxis(m_dX, m_nWidth, mode, g_pModeStage->m_ScrollX)];
  m_dRight = m_dX + m_nWidth - 1.0;
  UpdateBoxX();
  m_nLeftCol = CellOf(m_dX);
  m_nRightCol = CellOf(m_dRight);
  // Comes last, so that the edge, boxes and cells already fit the new position when the solid
  // index is told.
  if (m_SolidMark.bIndexed) solid::NoteChanged(*this);
  return code;
}

int cStageObj::ClampY(int mode) {
  // Here the side counts: 1, 2, 3 are view, stage and area at the top, and 4, 5, 6 the same at the
  // bottom.
  static const int kCode[] = {0, 1, 4, 2, 5, 3, 6};
  const int code = kCode[ClampAxis(m_dY, m_nHeight, mode, g_pModeStage->m_ScrollY)];
  m_dBottom = m_dY + m_nHeight - 1.0;
  UpdateBoxY();
  m_nTopRow = CellOf(m_dY);
  m_nBottomRow = CellOf(m_dBottom);
  if (m_SolidMark.bIndexed) solid::NoteChanged(*this);
  return code;
}

int cStageObj::StepX(int mode) {
  const double limit = g_PlayStage.m_dSpeedLimitStep;
  // The stored speed is cut, not just this move: with limit 8 a speed of 11 stays 8 afterwards.
  // The limit must not be negative, or std::clamp is undefined.
  m_dSpeedX = std::clamp(m_dSpeedX, -limit, limit);
  m_dX += m_dSpeedX;
  return ClampX(mode);
}

int cStageObj::StepY(int mode) {
  const double limit = g_PlayStage.m_dSpeedLimitStep;
  m_dSpeedY = std::clamp(m_dSpeedY, -limit, limit);
  m_dY += m_dSpeedY;
  return ClampY(mode);
}

void cStageObj::ApplyGravity() {
  if (!m_bFlying) m_dSpeedY += g_PlayStage.m_dGravityStep;
}

void cStageObj::Decelerate(double& accel, int bApply) {
  if (bApply) ShrinkTowardZero(accel, m_dDecel);
}

void cStageObj::UpdateScreenRect() {
  // The scroll position drops its fraction before the subtraction, so objects share one whole-dot
  // view origin. With x 100.6, offset 4 and scroll 50.9 the left edge is 46.6, cut to 46; the raw
  // scroll would give 45.
  const double px = TruncToInt(g_pModeStage->m_ScrollX.m_dPos);
  const double py = TruncToInt(g_pModeStage->m_ScrollY.m_dPos);
  m_rcScreen[0] = TruncToInt(m_dX - m_nPicOffX - px);
  m_rcScreen[1] = TruncToInt(m_dY - m_nPicOffY - py);
  m_rcScreen[2] = m_rcScreen[0] + m_nPicW - 1;
  m_rcScreen[3] = m_rcScreen[1] + m_nPicH - 1;
}

bool cStageObj::IsOnScreen() const { return IsOnScreenEx(false, false); }

bool cStageObj::IsOnScreenEx(bool bNoX, bool bNoY) const {
  const double px = g_pModeStage->m_ScrollX.m_dPos;
  const double py = g_pModeStage->m_ScrollY.m_dPos;
  if (!bNoX && !(m_dRight >= px && px + kViewWidth > m_dX)) return false;
  if (!bNoY && !(m_dBottom >= py && py + kViewHeight > m_dY)) return false;
  return true;
}

bool cStageObj::IsInStage(bool bWhole) const {
  const cScrollAxis& ax = g_pModeStage->m_ScrollX;
  const cScrollAxis& ay = g_pModeStage->m_ScrollY;
  // Either way the entire box must fit; one that straddles an edge is not inside.
  if (bWhole) return m_dX >= 0 && m_dRight < ax.m_nObjLimit && m_dY >= 0 && m_dBottom < ay.m_nObjLimit;
  return ax.m_nBase <= m_dX && m_dRight < ax.m_nDefaultMax && ay.m_nBase <= m_dY && m_dBottom < ay.m_nDefaultMax;
}

bool cStageObj::IsOutOfArea(const cStageSwitch& area) const {
  if (m_bOnScreen) return false;
  return IsBoxOutOfArea(m_dX, m_dY, m_dRight, m_dBottom, area);
}

bool IsBoxOutOfArea(double left, double top, double right, double bottom, const cStageSwitch& area) {
  const cScrollAxis& ax = g_pModeStage->m_ScrollX;
  const cScrollAxis& ay = g_pModeStage->m_ScrollY;
  const double px = ax.m_dPos, py = ay.m_dPos;
  // Margins count blocks of 32 dots: at scroll 640 with margin 2, a box is out once its right edge
  // is at 576 or less.
  if (area.m_bLeft && TruncToInt(px - 32.0 * area.m_nMarginLeft) >= right) return true;
  if (area.m_bRight && TruncToInt(px + 32.0 * area.m_nMarginRight + kViewWidth) <= left) return true;
  if (area.m_bBottom && TruncToInt(py + 32.0 * area.m_nMarginBottom + kViewHeight) <= top) return true;
  if (area.m_bTop && TruncToInt(py - 32.0 * area.m_nMarginTop) >= bottom) return true;
  // Applies whatever the switches say. An object that clamp mode 2 stopped at the area's edge sits
  // exactly on these limits and so counts as out.
  return left <= 0 || right >= ax.m_nObjLimit - 1 || top <= 0 || bottom >= ay.m_nObjLimit - 1;
}

bool cStageObj::HitBlockCorners() const {
  // Uses the cells stored by the last clamps, so both must have run since the move. Cells between
  // the corners are not looked at.
  const int cols[2] = {m_nLeftCol, m_nRightCol};
  const int rows[2] = {m_nTopRow, m_nBottomRow};
  for (int c : cols)
    for (int r : rows)
      if (GetHitKind(GridBlock(ProbeCell(c, r)), m_nBlockKind) != 0) return true;  // off the grid: empty
  return false;
}

void cStageObj::CopyFrom(const cStageObj& other) {
  const int picSource = m_nPicSource;  // the picture source is not part of the copy
  *this = other;
  m_nPicSource = picSource;
  if (m_SolidMark.bIndexed) solid::NoteChanged(*this);
}

int RemapListIndex(int n, int bAlt) {
  if (g_bUseD3D || !g_lpSurfaceTable) return n;
  auto holds = [](int slot) {
    if (slot < 0 || slot >= g_nSurfaceCount) return false;
    const DDSURFACEDATA& sd = g_lpSurfaceTable[slot];
    return sd.lpDDPart && sd.lpDDPart->lpDDS;
  };
  // Only the preferred slot is tested. With neither slot filled, n = 5 gives 23 for bAlt 0 and 5
  // for bAlt 1.
  if (bAlt == 0) return holds(n) ? n : n + 18;
  return holds(n + 18) ? n + 18 : n;
}
