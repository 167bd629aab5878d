// Steering toward a point: the target point of a movement command, the velocity toward
// a point on both axes or along one, with the compensation for the auto-scroll.
#include "stage/object/motion.h"

#include <cmath>

#include "data/flow/flow_cmd.h"
#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/stage_obj.h"
#include "stage/object/trunc.h"

double g_dDiagonal = 1.0 / std::sqrt(2.0);

double PerSecondToStep(double v) { return v / g_PlayStage.m_dSubSteps * 0.016666666666666666; }

namespace {
double MovingSpeed(const cScrollAxis& axis) { return axis.m_dSpeed != 0 && axis.m_bAtLimit == 0 ? axis.m_dSpeed : 0; }

int FacingOf(double vx) { return vx < 0 ? 1 : (vx > 0 ? 2 : 0); }

const cEdMove* MoveRecord(const cCmdRun& run) { return run.m_pCmd ? run.m_pCmd->m_pMove.get() : nullptr; }
}  // namespace

double ScrollMovingSpeedX() { return g_pModeStage ? MovingSpeed(g_pModeStage->m_ScrollX) : 0; }
double ScrollMovingSpeedY() { return g_pModeStage ? MovingSpeed(g_pModeStage->m_ScrollY) : 0; }

int PicCentreX(const cStageObj& obj) { return obj.m_rcScreen[0] + (obj.m_nPicW >> 1); }
int PicCentreY(const cStageObj& obj) { return obj.m_rcScreen[1] + (obj.m_nPicH >> 1); }

// A locked axis is left unwritten, so the caller's x or y must already hold a value for it. lockY
// is tested first: with both flags set, x is still written and only y is left alone.
void cStageObj::GetMoveTarget(double& x, double& y, const cCmdRun& run) const {
  const cEdMove* rec = MoveRecord(run);
  const bool lockX = rec && rec->m_cNoMoveX;
  const bool lockY = rec && rec->m_cNoMoveY;
  if (lockY) {
    x = PicCentreX(*this) + RunTargetX(run);
  } else if (lockX) {
    y = PicCentreY(*this) + RunTargetY(run);
  } else {
    x = PicCentreX(*this) + RunTargetX(run);
    y = PicCentreY(*this) + RunTargetY(run);
  }
}

// Steers from the picture centre and writes velocity and facing straight into the run state.
// noFlee is passed as 0, so a negative run speed takes the flight branch, which returns 0 and so
// never leads to ArriveAt.
void cStageObj::MoveToward(cCmdRun& run, const cStageObj* target, double x, double y, int moverSync, int stop) {
  const int r = CalcHomingSpeed(RunVX(run), RunVY(run), RunFacing(run), target, PicCentreX(*this), PicCentreY(*this),
                                x, y, run.m_dSpeed, moverSync, 0, stop);
  const cEdMove* rec = MoveRecord(run);
  if (r == 1 && rec && rec->m_cStopAtTarget) ArriveAt(TruncToInt(x), TruncToInt(y), run);
}

// CalcSpeedX has no flight branch: a negative speed just reverses vx, while the facing still
// points to the target's side.
void cStageObj::MoveTowardX(cCmdRun& run, const cStageObj* target, double x, int moverSync, int stop) {
  const int r =
      CalcSpeedX(RunVX(run), RunVY(run), RunFacing(run), target, PicCentreX(*this), x, run.m_dSpeed, moverSync, stop);
  const cEdMove* rec = MoveRecord(run);
  if (r == 1 && rec && rec->m_cStopAtTarget) ArriveAtX(TruncToInt(x), run);
}

void cStageObj::MoveTowardY(cCmdRun& run, const cStageObj* target, double y, int moverSync, int stop) {
  const int r =
      CalcSpeedY(RunVX(run), RunVY(run), RunFacing(run), target, PicCentreY(*this), y, run.m_dSpeed, moverSync, stop);
  const cEdMove* rec = MoveRecord(run);
  if (r == 1 && rec && rec->m_cStopAtTarget) ArriveAtY(TruncToInt(y), run);
}

namespace {
// The velocity that meets a target carried by the scroll at (sx, sy) from (dx, dy)
// away, the mover keeping the speed of (vx, vy).  The axis with the longer distance is
// solved first ("major"), the other follows from the meeting time.  false when no
// meeting was found: vx and vy then hold what was computed so far.  Where the meeting
// is impossible (the root of a negative value) the direct velocity stays.
bool Intercept(double& vx, double& vy, double dx, double dy, double sx, double sy) {
  const double v = std::sqrt(vx * vx + vy * vy);
  // The square of dx * sy - dy * sx, which is 0 when the scroll carries the target along the line
  // between the two.
  const double r = dx * dx * sy * sy + dy * dy * sx * sx - 2 * dx * dy * sx * sy;
  const bool yMajor = std::fabs(dy) >= std::fabs(dx);
  double& vMajor = yMajor ? vy : vx;
  double& vMinor = yMajor ? vx : vy;
  const double dMajor = yMajor ? dy : dx, dMinor = yMajor ? dx : dy;
  const double sMajor = yMajor ? sy : sx, sMinor = yMajor ? sx : sy;
  const double d2 = dMajor * dMajor;
  if (d2 == 0) return false;
  const double w = dMinor * dMinor / d2 + 1;
  const double c = (2 * dMinor * dMinor * sMajor - 2 * dx * dy * sMinor) / d2;
  const double disc = c * c - 4 * w * (r / d2 - v * v);
  // Written as a negation so that a NaN also ends here. Returning true lets the caller go on to
  // the facing and the arrival test.
  if (!(disc >= 0)) return true;
  // For dx 0, dy 100, scroll (3, 0) and speed 5: w = 1, c = 0, disc = 64, so vy = 4, t = 25 and vx
  // = 75 / 25 = 3, which keeps the speed at 5.
  vMajor = (c + std::sqrt(disc)) / (2 * w);
  if (dMajor < 0) vMajor = -vMajor;
  if (sMajor - vMajor == 0) return false;
  const double t = -dMajor / (sMajor - vMajor);
  if (t == 0) return false;
  vMinor = (dMinor + t * sMinor) / t;
  return true;
}
}  // namespace

int cStageObj::CalcHomingSpeed(double& vx, double& vy, int& facing, const cStageObj* target, double fromX,
                               double fromY, double toX, double toY, double speed, int moverSync, int noFlee,
                               int arrive) const {
  const double dx = toX - fromX;
  const double dy = toY - fromY;
  const double sx = ScrollMovingSpeedX();
  const double sy = ScrollMovingSpeedY();
  const bool old = g_SystemData.m_bCompat214 != 0;
  vx = vy = 0;
  if (noFlee == 0 && speed < 0) {
    // Flight: always diagonal, right or down on an equal coordinate.
    const double a = -speed * g_dDiagonal;
    vx = fromX < toX ? -a : a;
    vy = fromY < toY ? -a : a;
    // Taken before the scroll is compensated, so it shows the flight direction itself; the homing
    // path below takes it from the compensated velocity.
    facing = FacingOf(vx);
    if (old) {
      vx += sx;
      vy += sy;
    } else if (target && ((moverSync != 0) != (target->m_bScrollSync != 0))) {
      vx -= sx;
      vy -= sy;
    }
    return 0;
  }
  double dist = std::sqrt(dx * dx + dy * dy);
  // On the target itself dx and dy are both 0, and a divisor of 1 makes the velocity 0 instead of
  // NaN.
  if (dist == 0) dist = 1;
  vx = speed * (dx / dist);
  vy = speed * (dy / dist);
  if (old) {
    vx += sx;
    vy += sy;
  } else if (target) {
    const bool targetSync = target->m_bScrollSync != 0;
    // Mover unsynced and target synced: an intercept course. Both synced: the direct velocity
    // stays. Target unsynced: the scroll speed is subtracted, whatever the mover is.
    if (moverSync == 0 && targetSync) {
      if ((sx != 0 || sy != 0) && !Intercept(vx, vy, dx, dy, sx, sy)) return 0;
    } else if (!(moverSync != 0 && targetSync)) {
      vx -= sx;
      vy -= sy;
    }
  }
  facing = FacingOf(vx);
  // Each axis is tested by itself and strictly: at speed 5, offsets of 4 and 4 count as arrived
  // although the distance is about 5.7, while an offset of exactly 5 does not.
  if (arrive) return std::fabs(dx) < std::fabs(speed) && std::fabs(dy) < std::fabs(speed) ? 1 : 0;
  return 0;
}

int cStageObj::CalcSpeedX(double& vx, double& vy, int& facing, const cStageObj* target, double fromX, double toX,
                          double speed, int moverSync, int arrive) const {
  if (fromX < toX) {
    vx = speed;
    facing = 2;
  } else {
    vx = -speed;
    facing = 1;
  }
  const double sx = ScrollMovingSpeedX();
  // Added after the facing is set, so the scroll changes the speed but cannot turn the object.
  if (moverSync == 0 && target && target->m_bScrollSync && g_SystemData.m_bCompat214 && sx != 0) vx += sx;
  vy = 0;
  if (arrive) return std::fabs(speed) > std::fabs(toX - fromX) ? 1 : 0;
  return 0;
}

int cStageObj::CalcSpeedY(double& vx, double& vy, int& facing, const cStageObj* target, double fromY, double toY,
                          double speed, int moverSync, int arrive) const {
  // An equal coordinate gives -speed, which is upward for a positive speed. A vertical move asks
  // for no turn, so the facing result is 0.
  vy = fromY < toY ? speed : -speed;
  facing = 0;
  const double sy = ScrollMovingSpeedY();
  if (moverSync == 0 && target && target->m_bScrollSync && g_SystemData.m_bCompat214 && sy != 0) vy += sy;
  vx = 0;
  if (arrive) return std::fabs(speed) > std::fabs(toY - fromY) ? 1 : 0;
  return 0;
}
