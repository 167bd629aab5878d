// Motion helpers of stage objects: speed conversions, the diagonal factor, and where
// the movement commands keep their state in a command's run state.
//
// The steering methods themselves (GetMoveTarget, MoveToward*, CalcHomingSpeed,
// CalcSpeedX/Y, WaveSpeed, WaveAccel, SpanOnAxis, OverlapOnAxis) are members of
// cStageObj.
#pragma once

#include "flow/run/flow_run.h"

// 1 / sqrt(2): the share of a speed on each axis of a diagonal motion (set before
// start-up runs).
extern double g_dDiagonal;

// Dots per second to dots per sub-step: v / N x (1 / 60).
double PerSecondToStep(double v);

// Whether an axis of the live stage scrolls by itself, and its speed per sub-step
// while it does (0 otherwise, and outside stage play).
double ScrollMovingSpeedX();
double ScrollMovingSpeedY();

// The run state of a movement command.  The movement set-up leaves the circle radius
// or the homing delay in movement work value 0 and the circle's start angle in value
// 1; the executors keep the rest:
//   movement work value 0   the angle of a straight or rush movement (its first step),
//                           then the facing a straight movement last saw
//   movement work values 1, 2  the target offset x and y, dots
//   executor int 0          the started flag or the step counter
//   executor int 1          the facing result: 0 keep, 1 turn left, 2 turn right
//   executor doubles 0, 1   the velocity pair; the two phases of a circle movement
//   work list               the homing movement's queue of points {x in dValue,
//                           y in nValue} (points are whole dots)
inline int& RunAngle(cCmdRun& r) { return r.m_nMoveWork[0]; }
inline int& RunLastFacing(cCmdRun& r) { return r.m_nMoveWork[0]; }
inline int& RunRadius(cCmdRun& r) { return r.m_nMoveWork[0]; }
inline int& RunHomingDelay(cCmdRun& r) { return r.m_nMoveWork[0]; }
inline int& RunStartAngle(cCmdRun& r) { return r.m_nMoveWork[1]; }
inline int& RunTargetX(cCmdRun& r) { return r.m_nMoveWork[1]; }
inline int& RunTargetY(cCmdRun& r) { return r.m_nMoveWork[2]; }
inline int RunTargetX(const cCmdRun& r) { return r.m_nMoveWork[1]; }
inline int RunTargetY(const cCmdRun& r) { return r.m_nMoveWork[2]; }
inline int& RunCounter(cCmdRun& r) { return r.m_nWork0; }
inline int& RunFacing(cCmdRun& r) { return r.m_nWork1; }
inline double& RunVX(cCmdRun& r) { return r.m_dWork0; }
inline double& RunVY(cCmdRun& r) { return r.m_dWork1; }
inline double& RunPhaseX(cCmdRun& r) { return r.m_dWork0; }
inline double& RunPhaseY(cCmdRun& r) { return r.m_dWork1; }

class cStageObj;
// The picture centre of an object on the screen, from m_rcScreen as it stands.
int PicCentreX(const cStageObj& obj);
int PicCentreY(const cStageObj& obj);
