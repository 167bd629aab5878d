// "ワープ": the character moves at once, by a direction and distance from itself or from
// a target, or to a point; a place outside the stage or inside a wall is refused.
#include <cmath>

#include "data/flow/flow_cmd.h"
#include "data/project/system_data.h"
#include "data/records/ed_move.h"
#include "flow/cmds/record_cmds.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"

namespace {

enum eWarpMode { WARP_FROM_SELF = 0, WARP_FROM_TARGET1 = 1, WARP_FROM_TARGET4 = 4, WARP_TO_POINT = 5 };
enum eWarpCoord { WARPCOORD_RELATIVE = 0, WARPCOORD_ABSOLUTE = 1, WARPCOORD_SCREEN = 2 };

// The warp-direction switch of the settings (on for data saved before 721): with it set,
// only flyers warp diagonally.
bool DiagonalsAllowed(const cCharaBase& c) { return g_SystemData.m_bCompat721 == 0 || c.m_bFlying != 0; }

// A change of m_dX in these helpers is followed by AdjustX, and one of m_dY by AdjustY; keep each
// pair together.
void ShiftX(cCharaBase& c, double dx) {
  c.m_dX += dx;
  c.AdjustX();
}
void ShiftY(cCharaBase& c, double dy) {
  c.m_dY += dy;
  c.AdjustY();
}

// Moves c by d dots in the resolved direction.
void MoveByDir(cCharaBase& c, int dir, double d) {
  // A diagonal splits the distance so that the length of the move stays d: 160 dots become about
  // 113.1 on each axis.
  const double k = d / std::sqrt(2.0);
  switch (dir) {
    case MOVEDIR_LEFT: ShiftX(c, -d); break;
    case MOVEDIR_RIGHT: ShiftX(c, d); break;
    case MOVEDIR_UP: ShiftY(c, -d); break;
    case MOVEDIR_DOWN: ShiftY(c, d); break;
    case MOVEDIR_UP_LEFT: ShiftX(c, -k); ShiftY(c, -k); break;
    case MOVEDIR_DOWN_LEFT: ShiftX(c, -k); ShiftY(c, k); break;
    case MOVEDIR_UP_RIGHT: ShiftX(c, k); ShiftY(c, -k); break;
    case MOVEDIR_DOWN_RIGHT: ShiftX(c, k); ShiftY(c, k); break;
    default: break;
  }
}

void WarpToPoint(cCharaBase& c, const cEdMove& m) {
  // A block counts 32 dots, so block 3 with dot 5 gives 101. These sums, and the mirroring below,
  // serve the relative and screen cases; the absolute case reads the fields directly.
  int h = m.m_sTargetBlockX * 32 + m.m_sTargetDotX;
  int v = m.m_sTargetBlockY * 32 + m.m_sTargetDotY;
  if (c.m_nDir == 1) {
    if (m.m_cMirrorTargetX) h = -h;
    if (m.m_cMirrorTargetY) v = -v;
  }
  switch (m.m_cCoord) {
    case WARPCOORD_RELATIVE:
      ShiftX(c, h);
      ShiftY(c, v);
      break;
    case WARPCOORD_ABSOLUTE:
      // The cell placement comes first because the dot shifts add to the position it leaves.
      c.PlaceAtCellX(m.m_sTargetBlockX);
      c.PlaceAtCellY(m.m_sTargetBlockY);
      ShiftX(c, m.m_sTargetDotX);
      ShiftY(c, m.m_sTargetDotY);
      break;
    case WARPCOORD_SCREEN:
      // Adding the scroll position turns a screen point into a stage position.
      c.m_dX = c.m_nPicOffX + g_pModeStage->m_ScrollX.m_dPos + h;
      c.AdjustX();
      c.m_dY = c.m_nPicOffY + g_pModeStage->m_ScrollY.m_dPos + v;
      c.AdjustY();
      break;
    default: break;
  }
}

}  // namespace

// The move is made on the character itself, then tested, and undone when the place is refused.
// Both outcomes return 0.
int CmdWarp(cCharaBase& chara, cFlowCmd& cmd) {
  if (!g_pModeStage || !cmd.m_pMove) return 0;
  const cEdMove& m = *cmd.m_pMove;
  cCharaBase& c = chara;
  const int mode = m.m_cMode;
  cCharaBase* target = nullptr;
  if (mode >= WARP_FROM_TARGET1 && mode <= WARP_FROM_TARGET4) {
    // Modes 1 to 4 stand for target slots 0 to 3, so mode 3 reads slot 2. An empty slot ends the
    // command before the character is changed.
    target = c.m_Targets.At(mode - WARP_FROM_TARGET1);
    if (!target) return 0;
  }
  // This comes before the place is tested and is not undone, so a refused warp also leaves both
  // flags at 0.
  c.m_bHoldScreenX = c.m_bHoldScreenY = 0;
  const double saved[4] = {c.m_dX, c.m_dY, c.m_dRight, c.m_dBottom};
  // Distances count in steps of 16 dots, and m_nClone scales an extra part: 3 + 2 * 1 gives 5
  // steps, 80 dots.
  const double d = (m.m_sDistance + c.m_nClone * m.m_sDistanceClone) * 16.0;
  if (mode == WARP_FROM_SELF) {
    MoveByDir(c, c.ResolveCmdDirection(m.m_cDir, 1, DiagonalsAllowed(c)), d);
  } else if (target) {
    // Puts the centre of c's picture on the centre of the target's. With a target at 200, offset
    // 10 and width 64, and c with offset 5 and width 32: 200 - 10 + 32 + 5 - 16 = 211.
    c.m_dX = target->m_dX - target->m_nPicOffX + (target->m_nPicW >> 1) + c.m_nPicOffX - (c.m_nPicW >> 1);
    c.m_dY = target->m_dY - target->m_nPicOffY + (target->m_nPicH >> 1) + c.m_nPicOffY - (c.m_nPicH >> 1);
    c.AdjustX();
    c.AdjustY();
    // The target resolves the direction, and its flying state, not c's, decides about diagonals.
    MoveByDir(c, target->ResolveCmdDirection(m.m_cDir, 1, DiagonalsAllowed(*target)), d);
  } else if (mode == WARP_TO_POINT) {
    WarpToPoint(c, m);
  }
  c.UpdateScreenRect();
  if (!c.IsInStage(false) || g_pModeStage->IsBlocked(c)) {
    c.m_dX = saved[0];
    c.m_dY = saved[1];
    c.m_dRight = saved[2];
    c.m_dBottom = saved[3];
    c.AdjustY();
    c.AdjustX();
    c.UpdateScreenRect();
    return 0;
  }
  // A fall or jump under way does not carry on at the new place; flyers keep their vertical speed.
  if (!c.m_bFlying) c.m_dSpeedY = 0;
  if (mode == WARP_TO_POINT && m.m_cCoord == WARPCOORD_SCREEN) {
    c.m_bHoldScreenX = c.m_bHoldScreenY = 1;
    // The held point is taken from the rectangle after all adjustments, not from the requested
    // coordinates.
    c.m_nHoldScreenX = c.m_rcScreen[0];
    c.m_nHoldScreenY = c.m_rcScreen[1];
  }
  return 0;
}
