// Placeholder: replaced by the movement command helpers.
#include "stage/chara/chara_base.h"

void cCharaBase::CalcCmdAngle(cCmdRun&) {}
void cCharaBase::CalcCmdTarget(cCmdRun&) {}
int cCharaBase::ResolveCmdDirection(int code, int, int) { return code; }
void cCharaBase::DirToVelocity(double& vx, double& vy, int&, double, int) { vx = vy = 0; }
void cCharaBase::DirAngleToVelocity(double& vx, double& vy, int&, double, int, double) { vx = vy = 0; }
