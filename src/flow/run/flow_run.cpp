// Placeholder: replaced by the flow run time.
#include "flow/run/flow_run.h"

void cCmdRun::Reset() {}
int cCmdRun::Step() { return 1; }
void CalcMoveRate(cCmdRun&, const cFlowCmd&, int16_t) {}
void cFlowRun::Start() {}
void cFlowRun::Stop(cCharaBase*) { m_bRunning = 0; }
int cFlowRun::Step() { return 1; }
void cFlowRun::Terminate(cCharaBase*) { m_bTerminated = 1; }
