// The helpers of the movement commands: angles, target offsets and directions of the
// movement record turned into velocities, the ground walker's turn, the screen-edge
// avoidance, and the hand-over of a velocity to the character.
#include <cmath>

#include "data/project/stage_data.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/collision/hit_kind.h"
#include "stage/grid/stage_grid.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/motion.h"
#include "stage/chara/chara_flows.h"
#include "stage/object/trunc.h"

namespace {
// Turns the settings of a movement record into a velocity and a facing code, and passes both on to
// the character. The angle and target helpers leave their results in the run state, where the
// velocity helpers' callers pick them up. Facing codes are 1 for left, 2 for right and 0 for no
// change, while m_nDir is 0 for left and nonzero for right. ApplyCmdVelocity comes last: it sets
// m_nDir and adds to the character's speed or acceleration.
constexpr double kDegToRad = 0.017453292519943295;

// The first direction row of player 1's input whose current run is held; 0 when none.
int CurrentDirSlot() { return g_Inputs.empty() ? 0 : FirstActiveSlot(g_Inputs.At(0)); }

const cEdMove* MoveRecordOf(cCmdRun& run) { return run.m_pCmd ? run.m_pCmd->m_pMove.get() : nullptr; }

bool IsSolidUnder(int col, int row, int blockKind) {
  return GetHitKind(GridBlock(GridIndex(col, row)), blockKind) != 0;
}
}  // namespace

// Adds a share per clone number to the base angle and mirrors the sum for a character placed with
// facing 1; the current m_nDir plays no part.
void cCharaBase::CalcCmdAngle(cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec) return;
  int angle = rec->m_sAngle + m_nClone * rec->m_sAngleClone;
  if (rec->m_cMirrorAngle && m_Data.m_cFacing == 1) angle = 360 - angle;
  while (angle >= 360) angle -= 360;
  RunAngle(run) = angle;
}

// Blocks are 32 dots wide: block 2 and dot 5 make 69, or -69 when mirrored. Both axes mirror on
// the placed facing, each by its own flag.
void cCharaBase::CalcCmdTarget(cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec) return;
  int x = rec->m_sTargetBlockX * 32 + rec->m_sTargetDotX;
  int y = rec->m_sTargetBlockY * 32 + rec->m_sTargetDotY;
  if (m_Data.m_cFacing == 1) {
    if (rec->m_cMirrorTargetX) x = -x;
    if (rec->m_cMirrorTargetY) y = -y;
  }
  RunTargetX(run) = x;
  RunTargetY(run) = y;
}

// Reduces the codes relative to the facing or to the input to a fixed direction. Front on the
// vertical axis means down for a character facing right and up for one facing left.
int cCharaBase::ResolveCmdDirection(int code, int useCurrentInput, int allowDiagonal) {
  const bool right = m_nDir != 0;
  int d = code;
  switch (code) {
    case MOVEDIR_FRONT: d = right ? MOVEDIR_RIGHT : MOVEDIR_LEFT; break;
    case MOVEDIR_BACK: d = right ? MOVEDIR_LEFT : MOVEDIR_RIGHT; break;
    case MOVEDIR_FRONT_Y: d = right ? MOVEDIR_DOWN : MOVEDIR_UP; break;
    case MOVEDIR_BACK_Y: d = right ? MOVEDIR_UP : MOVEDIR_DOWN; break;
    case MOVEDIR_INPUT: {
      // Indexed by input slot. The -1 of slot 0, where no direction is held, stands for the way
      // the character faces; a slot outside the table is read as the last entry.
      static constexpr int kSlotDir[10] = {-1, 2, 3, 6, 7, 8, 9, 10, 11, 0};
      int slot = 0;
      // Either the direction held right now or the one stored with the running flow; with neither
      // at hand the slot stays 0.
      if (useCurrentInput)
        slot = CurrentDirSlot();
      else if (g_pModeStage && g_pModeStage->m_pCurFlowRun)
        slot = g_pModeStage->m_pCurFlowRun->m_nStartDir;
      if (slot < 0 || slot > 9) slot = 9;
      d = kSlotDir[slot] < 0 ? (right ? MOVEDIR_RIGHT : MOVEDIR_LEFT) : kSlotDir[slot];
      break;
    }
    default: break;
  }
  // A walker cannot move diagonally: the diagonals become left or right.
  if (!allowDiagonal) {
    if (d == MOVEDIR_UP_LEFT || d == MOVEDIR_DOWN_LEFT) d = MOVEDIR_LEFT;
    if (d == MOVEDIR_UP_RIGHT || d == MOVEDIR_DOWN_RIGHT) d = MOVEDIR_RIGHT;
  }
  return d;
}

// A direction with no case leaves the velocity 0 and the facing as it was. For a walker, up and
// down also give no velocity, but do set the facing code to 0.
void cCharaBase::DirToVelocity(double& vx, double& vy, int& facing, double speed, int code) {
  vx = vy = 0;
  const bool fly = m_bFlying != 0;
  const double s = speed;
  const double sk = speed * g_dDiagonal;
  int f = -1;
  switch (ResolveCmdDirection(code, 0, m_bFlying)) {
    case MOVEDIR_LEFT: vx = -s; f = 1; break;
    case MOVEDIR_RIGHT: vx = s; f = 2; break;
    case MOVEDIR_UP: if (fly) vy = -s; f = 0; break;
    case MOVEDIR_DOWN: if (fly) vy = s; f = 0; break;
    case MOVEDIR_UP_LEFT: vx = -sk; if (fly) vy = -sk; f = 1; break;
    case MOVEDIR_DOWN_LEFT: vx = -sk; if (fly) vy = sk; f = 1; break;
    case MOVEDIR_UP_RIGHT: vx = sk; if (fly) vy = -sk; f = 2; break;
    case MOVEDIR_DOWN_RIGHT: vx = sk; if (fly) vy = sk; f = 2; break;
    default: break;
  }
  if (f >= 0 && !IsFacingFixed()) facing = f;
}

// Degrees count from left (0) through up (90) and right (180) to down (270). Right with angle 30
// gives 210, so vx is about 0.87 and vy 0.5 of the speed, slightly downward. The facing follows
// the direction before the angle is added, and a walker keeps only the horizontal part.
void cCharaBase::DirAngleToVelocity(double& vx, double& vy, int& facing, double speed, int code, double angle) {
  int base = 0, f = -1;
  switch (ResolveCmdDirection(code, 0, m_bFlying)) {
    case MOVEDIR_LEFT: base = 0; f = 1; break;
    case MOVEDIR_RIGHT: base = 180; f = 2; break;
    case MOVEDIR_UP: base = 90; f = 0; break;
    case MOVEDIR_DOWN: base = 270; f = 0; break;
    case MOVEDIR_UP_LEFT: base = 45; f = 1; break;
    case MOVEDIR_DOWN_LEFT: base = 315; f = 1; break;
    case MOVEDIR_UP_RIGHT: base = 135; f = 2; break;
    case MOVEDIR_DOWN_RIGHT: base = 225; f = 2; break;
    default: break;
  }
  if (f >= 0 && !IsFacingFixed()) facing = f;
  const double a = (base + angle) * kDegToRad;
  vx = -(std::cos(a) * speed);
  vy = m_bFlying ? -(std::sin(a) * speed) : 0;
}

// Velocity from the character's centre toward a target point, at the given speed. May also
// overwrite steps, which is the caller's countdown.
void cCharaBase::CalcTargetVelocity(double& vx, double& vy, int& facing, double speed, int tx, int ty,
                                    const cEdMove& rec, int& steps) {
  const cScrollAxis& ax = g_pModeStage->m_ScrollX;
  const cScrollAxis& ay = g_pModeStage->m_ScrollY;
  // Screen position plus scroll position gives the centre in stage coordinates, which the
  // distances below are measured from.
  const double cx = m_rcScreen[0] + (m_nPicW >> 1) + ax.m_dPos;
  const double cy = m_rcScreen[1] + (m_nPicH >> 1) + ay.m_dPos;
  double dx = 0, dy = 0;
  // A coordinate kind the editing tool never writes leaves the distance 0.
  switch (rec.m_cCoord) {
    // Kind 0 measures from the home position, 1 from the character itself, 2 from the stage's
    // margin and 3 from the visible screen. The 16 in the last two is half a block and moves the
    // point to a block's centre.
    case 0:
      dx = tx + m_dHomeX - cx;
      dy = ty + m_dHomeY - cy;
      break;
    case 1:
      dx = tx;
      dy = ty;
      break;
    case 2:
      dx = ax.m_nMargin * 32 + tx + 16 - cx;
      dy = ay.m_nMargin * 32 + ty + 16 - cy;
      break;
    case 3:
      dx = tx + ax.m_dPos + 16 - cx;
      dy = ty + ay.m_dPos + 16 - cy;
      break;
    default: break;
  }
  // Aiming is switched off before the length is taken, moving only after it. With distances 30 and
  // 40 and speed 5 the velocity is 3 and 4; without aiming at y it is 5 and 0, but with y movement
  // barred it is 3 and 0.
  if (!rec.m_cAimX) dx = 0;
  if (!rec.m_cAimY) dy = 0;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) {
    vx = vy = 0;
  } else {
    vx = rec.m_cNoMoveX ? 0 : dx / len * speed;
    vy = rec.m_cNoMoveY ? 0 : dy / len * speed;
  }
  if (!IsFacingFixed()) facing = vx < -1e-8 ? 1 : (vx > 1e-8 ? 2 : 0);
  if (rec.m_cTimeFromDist && speed != 0) {
    // Whole steps to the target: distance 53 at speed 5 gives 10. A result of 0 means it is less
    // than one step away, and a record that stops at the target then stays put instead of
    // overshooting.
    steps = TruncToInt(std::fabs(len) / std::fabs(speed));
    if (rec.m_cStopAtTarget && steps <= 0) {
      if (rec.m_cAimX && !rec.m_cNoMoveX) {
        vx = 0;
        facing = 0;
      }
      if (rec.m_cAimY && !rec.m_cNoMoveY) vy = 0;
    }
  }
}

// Sets the walker's velocity and facing code for this step. Being pressed turns it round at once;
// otherwise the ground below decides.
void cCharaBase::CheckGroundTurn(cCmdRun& run, const cEdMove&) {
  double& vx = RunVX(run);
  RunVY(run) = 0;
  RunFacing(run) = 0;
  vx = GetDirSign() * run.m_dSpeed;
  if (m_bPressed) {
    // The facing code is the opposite of m_nDir, and vx is negated to match, so the walker already
    // moves away in this step.
    RunFacing(run) = m_nDir != 0 ? 1 : 2;
    vx = -vx;
    if (m_bOnChara) {
      const cCharaBase* carrier = FindCharaByKey(m_nCarrierKey);
      if (carrier && !carrier->m_bRemoved) {
        // How far the carrier's x lies from the left edge of the stored carrier box. Facing right
        // with speed 3, a value of -2 gives -3 - 4 = -7, and +2 gives -3 + 2 = -1: it counts twice
        // when it points the way the walker is turning.
        const double d = carrier->m_dX - m_CarrierBox.left;
        const bool right = m_nDir != 0;
        if ((right && d < 0) || (!right && d > 0))
          vx += 2 * d;
        else
          vx += d;
      }
    }
    // Cleared so that one press causes one turn, not a turn back in the next step.
    m_bPressed = 0;
    return;
  }
  // The row under the feet: a solid cell on one side only turns the walker toward it.
  int row = TruncToInt(m_dBottom + 1.1) >> 5;
  const int last = g_pModeStage->m_ScrollY.m_nCells - 1;
  if (row > last) row = last;
  const bool left = IsSolidUnder(m_nLeftCol, row, m_nBlockKind);
  const bool right = IsSolidUnder(m_nRightCol, row, m_nBlockKind);
  // Solid ground on both sides or on neither changes nothing. Only the facing code is set here; vx
  // keeps the value it got above.
  if (left && !right) RunFacing(run) = 1;
  if (!left && right) RunFacing(run) = 2;
}

// Picks the helper for the axes the record lets move, so a barred axis does not take a share of
// the speed.
void cCharaBase::MoveTowardByAxes(cCmdRun& run, const cEdMove& rec, const cCharaBase* target, double x, double y) {
  if (!rec.m_cNoMoveX && !rec.m_cNoMoveY)
    MoveToward(run, target, x, y, m_bScrollSync, rec.m_cStopAtTarget);
  else if (rec.m_cNoMoveY)
    MoveTowardX(run, target, x, m_bScrollSync, rec.m_cStopAtTarget);
  else
    MoveTowardY(run, target, y, m_bScrollSync, rec.m_cStopAtTarget);
}

// Brings the character back in when it is within 32 dots of leaving the 640 by 480 screen on the
// side opposite its direction. A direction taken from the input is not resolved here and gives no
// movement.
void cCharaBase::AvoidScreenEdge(cCmdRun& run, const cEdMove& rec) {
  const bool right = m_nDir != 0;
  int d = rec.m_cDir;
  if (d == MOVEDIR_FRONT) d = right ? MOVEDIR_RIGHT : MOVEDIR_LEFT;
  else if (d == MOVEDIR_BACK) d = right ? MOVEDIR_LEFT : MOVEDIR_RIGHT;
  else if (d == MOVEDIR_FRONT_Y) d = right ? MOVEDIR_DOWN : MOVEDIR_UP;
  else if (d == MOVEDIR_BACK_Y) d = right ? MOVEDIR_UP : MOVEDIR_DOWN;
  const bool goLeft = d == MOVEDIR_LEFT || d == MOVEDIR_UP_LEFT || d == MOVEDIR_DOWN_LEFT;
  const bool goRight = d == MOVEDIR_RIGHT || d == MOVEDIR_UP_RIGHT || d == MOVEDIR_DOWN_RIGHT;
  const bool goUp = d == MOVEDIR_UP || d == MOVEDIR_UP_LEFT || d == MOVEDIR_UP_RIGHT;
  const bool goDown = d == MOVEDIR_DOWN || d == MOVEDIR_DOWN_LEFT || d == MOVEDIR_DOWN_RIGHT;

  double& vx = RunVX(run);
  double& vy = RunVY(run);
  vx = vy = 0;
  const cScrollAxis& ax = g_pModeStage->m_ScrollX;
  const cScrollAxis& ay = g_pModeStage->m_ScrollY;
  const double c = ax.m_dSpeed;
  const double e = ay.m_dSpeed;
  const double speed = run.m_dSpeed;
  const int* rc = m_rcScreen;
  if (c == 0 || ax.m_bAtLimit) {
    if (goLeft) {
      // Going left matters only at the right edge: a left side at 610 is past 640 - 32 and moves
      // in, one at 600 stays.
      if (rc[0] > 608) vx = -speed;
    } else if (goRight) {
      if (rc[2] < 32) vx = speed;
    }
    if (goUp) {
      if (rc[1] > 448) vy = -speed;
    } else if (goDown) {
      if (rc[3] < 32) vy = speed;
    }
    return;
  }
  const double px = ax.m_dPos, mx = ax.m_nObjLimit;
  if (goLeft) {
    // While scrolling, the scroll speed is added so that the character moves by its own speed on
    // the screen: scroll 4 and speed 3 give 1 on the stage, 3 to the left on the screen. The
    // threshold widens by the scroll speed plus one, here to 603, and the scroll must still be
    // inside its range.
    if (rc[0] > 608 - std::fabs(c + 1) && px > 0 && c + px <= mx - 640) vx = c - speed;
  } else if (goRight) {
    if (rc[2] < std::fabs(c + 1) + 32 && c + px > 0 && px < mx - 640) vx = c + speed;
  }
  const double py = ay.m_dPos, my = ay.m_nObjLimit;
  if (goUp) {
    if (rc[1] > 448 - std::fabs(e + 1) && py > 0 && e + py <= my - 480) vy = e - speed;
  } else if (goDown) {
    if (rc[3] < std::fabs(e + 1) + 32 && e + py > 0 && py < my - 480) vy = e + speed;
  }
}

namespace {
// One axis of an inertial motion: the velocity pushes the acceleration, harder or
// softer by the turn factor when it pushes against it, within +-limit.  True when it
// pushes along it: the axis stops decelerating.
bool PushAccel(double& accel, double v, double factor, double limit) {
  const double a = PerSecondToStep(v);
  bool along = false;
  // With acceleration -2, a push of 0.5 and factor 3 the result is -0.5. A zero push or a zero
  // acceleration counts as pushing along.
  if ((accel < 0 && 0 < v) || (accel > 0 && 0 > v)) {
    accel += a * factor;
  } else {
    along = true;
    accel += a;
  }
  if (accel < -limit)
    accel = -limit;
  else if (accel > limit)
    accel = limit;
  return along;
}
}  // namespace

// Hands one command's result to the character. Force overrides a fixed facing, but not a record
// that keeps the facing.
void cCharaBase::ApplyCmdVelocity(double vx, double vy, int facing, cCmdRun& run, const cEdMove& rec, int force) {
  if ((!IsFacingFixed() || force) && !rec.m_cKeepFacing) {
    if (facing == 1) m_nDir = 0;
    if (facing == 2) m_nDir = 1;
  }
  if (rec.m_cInertia) {
    // With inertia the velocity feeds the acceleration, capped by the run's second speed, instead
    // of the speed itself.
    if (PushAccel(m_dAccelX, vx, rec.m_dReverseFactor, run.m_dSpeed2)) m_bDecelX = 0;
    if (PushAccel(m_dAccelY, vy, rec.m_dReverseFactor, run.m_dSpeed2)) m_bDecelY = 0;
  } else {
    // Added, not assigned, so movement commands running in the same step combine.
    m_dSpeedX += vx;
    m_dSpeedY += vy;
  }
  if (!rec.m_cKeepAnime) {
    m_bAnimeChosen = 1;
    m_Anime.Change(m_bFlying ? 3 : 1, 1);
  }
}
