// The movement commands: each step works out a velocity from the command's movement
// record and run state and hands it to ApplyCmdVelocity; the character then moves and
// collides in the same sub-step.
#include <cmath>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "flow/cmds/executors.h"
#include "stage/chara/chara_base.h"
#include "stage/object/object_calls.h"
#include "stage/object/motion.h"
#include "stage/object/trunc.h"

namespace {
// Drives a character along its movement commands, one step per call. Line and rush movements aim
// once, in their first step, and keep the velocity in the run state; ground turning, circling and
// edge avoidance work it out anew in each step, and homing aims again every step or at a fixed
// interval. The run counter tells the first step from the later ones, so it has to be zero when a
// command starts. An executor that needs a movement record does nothing without one.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// Null when the run has no command or the command carries no movement record. The command keeps
// ownership, so callers only borrow the pointer.
const cEdMove* MoveRecordOf(const cCmdRun& run) { return run.m_pCmd ? run.m_pCmd->m_pMove.get() : nullptr; }

void ClearScreenHold(cCharaBase& c) { c.m_bHoldScreenX = c.m_bHoldScreenY = 0; }

// Target slot `slot` of the character, or null.
cCharaBase* TargetOf(cCharaBase& c, int slot) { return c.m_Targets.At(slot); }

// true once per start of the command: its first step.
bool TakeFirstStep(cCmdRun& run) {
  if (RunCounter(run)) return false;
  // Set before the caller does its work, so a first step that returns early is still used up.
  RunCounter(run) = 1;
  return true;
}

// The queue of remembered points of a homing movement.
void QueuePoint(cCmdRun& run, double x, double y) { run.m_Work.push_back(CMDWORK{x, y}); }
}  // namespace

// Takes the stored velocity off one axis, 0 for x and 1 for y; other values change nothing. Line
// and rush movements never aim again after their first step, so for them the cleared axis stays
// still until the command starts over.
void ClearRunVelocity(cCmdRun& run, int axis) {
  if (axis == 0) RunVX(run) = 0;
  if (axis == 1) RunVY(run) = 0;
}

// The first step fixes the velocity, from a target point or from a direction; later steps reuse it
// through the references into the run state.
int CmdLineMove(cCharaBase& c, cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec) return 0;
  double& vx = RunVX(run);
  double& vy = RunVY(run);
  ClearScreenHold(c);
  if (TakeFirstStep(run)) {
    c.CalcCmdAngle(run);
    if (rec->m_cMode == MOVEMODE_TARGET) {
      c.CalcCmdTarget(run);
      // The countdown goes in by reference: a record that takes its time from the distance
      // replaces the number of steps left.
      c.CalcTargetVelocity(vx, vy, RunFacing(run), run.m_dSpeed, RunTargetX(run), RunTargetY(run), *rec,
                           run.m_nCountdown);
    } else if (RunAngle(run) == 0) {
      // Without an angle the velocity comes straight from the direction, with no sine or cosine
      // involved.
      c.DirToVelocity(vx, vy, RunFacing(run), run.m_dSpeed, run.m_nMoveDir);
    } else {
      c.DirAngleToVelocity(vx, vy, RunFacing(run), run.m_dSpeed, run.m_nMoveDir, RunAngle(run));
    }
    if (!c.m_bFlying) vy = 0;
  } else {
    if (!c.m_bFlying) vy = 0;
    // With a fixed facing the command cannot turn the character itself, so a changed m_nDir came
    // from elsewhere. Both components are then negated, and the movement runs back the way it
    // came.
    if (rec->m_cTurnWithFacing && c.IsFacingFixed() && c.m_nDir != RunLastFacing(run)) {
      vx = -vx;
      vy = -vy;
    }
  }
  c.ApplyCmdVelocity(vx, vy, RunFacing(run), run, *rec, 0);
  // Taken after the hand-over, which may itself have changed m_nDir; otherwise that change would
  // look like an outside turn in the next step.
  RunLastFacing(run) = c.m_nDir;
  return 0;
}

// Walkers only. The final 1 forces the turn through even when the character's facing is fixed,
// though a record that keeps the facing still wins.
int CmdGroundTurnMove(cCharaBase& c, cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec || c.m_bFlying) return 0;
  ClearScreenHold(c);
  if (c.m_dForcedX != 0 || c.m_dForcedY != 0) {
    // No turning while knocked back.
    RunVX(run) = c.GetDirSign() * run.m_dSpeed;
    RunVY(run) = 0;
    RunFacing(run) = 0;
  } else {
    c.CheckGroundTurn(run, *rec);
  }
  c.ApplyCmdVelocity(RunVX(run), RunVY(run), RunFacing(run), run, *rec, 1);
  return 0;
}

// Each step's velocity comes from the wave at the current phases and is not kept in the run state.
// A zero radius ends the step before anything is touched.
int CmdCircleMove(cCharaBase& c, cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  const int radius = RunRadius(run);
  if (!rec || radius == 0) return 0;
  ClearScreenHold(c);
  if (TakeFirstStep(run)) {
    RunPhaseX(run) = RunPhaseY(run) = RunStartAngle(run);
  }
  int sense = run.m_nMoveDir;
  // Senses 2 and 3 depend on the facing: 2 becomes 1 when facing right and 0 when facing left, and
  // 3 the reverse.
  if (sense == 2) sense = c.m_nDir != 0 ? 1 : 0;
  else if (sense == 3) sense = c.m_nDir == 0 ? 1 : 0;
  double vx = 0, vy = 0;
  const double step = g_PlayStage.m_dSubSteps * run.m_dSpeed;
  if (!rec->m_cNoMoveX) vx -= cStageObj::WaveSpeed(radius, 1, RunPhaseX(run), step, 0) * run.m_dSpeed;
  if (!rec->m_cNoMoveY && c.m_bFlying)
    vy -= cStageObj::WaveSpeed(radius, 1, RunPhaseY(run), step, sense == 0 ? 270 : 90) * run.m_dSpeed;
  c.ApplyCmdVelocity(vx, vy, 0, run, *rec, 0);
  return 0;
}

// Aims at the target once and then keeps going in that direction, wherever the target moves
// afterwards.
int CmdRushMove(cCharaBase& c, cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec) return 0;
  double& vx = RunVX(run);
  double& vy = RunVY(run);
  ClearScreenHold(c);
  if (TakeFirstStep(run)) {
    c.CalcCmdAngle(run);
    c.CalcCmdTarget(run);
    const cCharaBase* t = TargetOf(c, rec->m_cTargetSlot);
    if (!t) {
      vx = vy = 0;
      return 0;
    }
    if (t->m_bRemoved) return 0;
    if (c.m_bFlying) {
      double x = 0, y = 0;
      t->GetMoveTarget(x, y, run);
      c.MoveTowardByAxes(run, *rec, t, x, y);
    } else if (rec->m_cNoMoveX) {
      vx = 0;
    } else {
      c.CalcSpeedX(vx, vy, RunFacing(run), t, PicCentreX(c), PicCentreX(*t) + RunTargetX(run), run.m_dSpeed,
                   c.m_bScrollSync, 0);
    }
    // The direction turned by the angle.
    const int angle = RunAngle(run);
    if (angle != 0) {
      const double speed = run.m_dSpeed;
      if (!g_SystemData.m_bCompat728) {
        // The half turn added here is undone by the minus signs below, and it keeps the degrees
        // from going negative before the fraction is cut. A velocity straight to the right with
        // angle 90 gives 180 + 90 = 270, which is straight down.
        const double a = (TruncToInt(std::atan2(vy, vx) * kRadToDeg + 180) + angle) * kDegToRad;
        vx = -(std::cos(a) * speed);
        if (c.m_bFlying) vy = -(std::sin(a) * speed);
      } else {
        // Here the atan2 arguments are swapped and the cosine is not negated, so results differ:
        // moving right with angle 45 gives 225 in both branches, but vx is about -0.71 of the
        // speed here and +0.71 above.
        const double a = (TruncToInt(std::atan2(vx, vy) * kRadToDeg + 90) + angle) * kDegToRad;
        vx = std::cos(a) * speed;
        if (c.m_bFlying) vy = -(std::sin(a) * speed);
      }
    }
  } else if (!c.m_bFlying) {
    vy = 0;
  }
  c.ApplyCmdVelocity(vx, vy, RunFacing(run), run, *rec, 0);
  return 0;
}

// The counter goes up only at the end, so a step without a usable target neither moves the
// character nor uses up time of the delay.
int CmdHomingMove(cCharaBase& c, cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec) return 0;
  const cCharaBase* t = TargetOf(c, rec->m_cTargetSlot);
  if (!t || t->m_bRemoved) return 0;
  int& count = RunCounter(run);
  // The target offset depends on the record and the placed facing only, so working it
  // out again until the first step counts changes nothing.
  if (count == 0) c.CalcCmdTarget(run);
  ClearScreenHold(c);
  const int delay = RunHomingDelay(run);
  if (c.m_bFlying) {
    double x = 0, y = 0;
    if (delay <= 0) {
      t->GetMoveTarget(x, y, run);
      c.MoveTowardByAxes(run, *rec, t, x, y);
    } else if (count == 0) {
      run.m_Work.clear();
      t->GetMoveTarget(x, y, run);
      c.MoveTowardByAxes(run, *rec, t, x, y);
      QueuePoint(run, x, y);
    } else if (count % delay == 0) {
      if (!run.m_Work.empty()) {
        const CMDWORK oldest = run.m_Work.front();
        c.MoveTowardByAxes(run, *rec, t, oldest.dX, oldest.dY);
      }
      t->GetMoveTarget(x, y, run);
      QueuePoint(run, x, y);
      if (run.m_Work.size() > 1) run.m_Work.pop_front();
    }
  } else {
    if (rec->m_cNoMoveX) return 0;
    RunVY(run) = 0;
    // A walker follows the horizontal centre only, so its queued points have 0 for y.
    const double x = PicCentreX(*t) + RunTargetX(run);
    if (delay <= 0) {
      c.MoveTowardX(run, t, x, c.m_bScrollSync, rec->m_cStopAtTarget);
    } else if (count == 0) {
      run.m_Work.clear();
      c.MoveTowardX(run, t, x, c.m_bScrollSync, rec->m_cStopAtTarget);
      QueuePoint(run, x, 0);
    } else if (count % delay == 0) {
      if (!run.m_Work.empty()) c.MoveTowardX(run, t, run.m_Work.front().dX, c.m_bScrollSync, rec->m_cStopAtTarget);
      QueuePoint(run, x, 0);
      if (run.m_Work.size() > 1) run.m_Work.pop_front();
    }
  }
  c.ApplyCmdVelocity(RunVX(run), RunVY(run), RunFacing(run), run, *rec, 0);
  ++count;
  return 0;
}

// The edge test is repeated every step, so the movement stops as soon as the character is far
// enough inside the screen.
int CmdAvoidMove(cCharaBase& c, cCmdRun& run) {
  const cEdMove* rec = MoveRecordOf(run);
  if (!rec) return 0;
  ClearScreenHold(c);
  c.AvoidScreenEdge(run, *rec);
  if (!c.m_bFlying) RunVY(run) = 0;
  c.ApplyCmdVelocity(RunVX(run), RunVY(run), RunFacing(run), run, *rec, 0);
  ++RunCounter(run);
  return 0;
}

// Wipes the speed that movement commands added earlier in the step; one that runs after it adds
// its own again.
int CmdDisableMove(cCharaBase& c, cCmdRun&) {
  c.m_dForcedX = c.m_dForcedY = 0;
  c.m_dAccelX = c.m_dAccelY = 0;
  c.m_dSpeedX = c.m_dSpeedY = 0;
  ClearScreenHold(c);
  c.m_bHeld = 1;
  return 0;
}
