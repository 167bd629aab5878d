// Placeholder: replaced by the character flows.
#include "stage/chara/chara_base.h"
#include "stage/hooks/later_parts.h"

int cCharaBase::SetupFlows(cSafeVector<cFlow>& flows, bool, int) { return static_cast<int>(flows.size()); }
void cCharaBase::RemoveFlow(int) {}
int cCharaBase::RemoveFlowGroup(int8_t) { return 0; }
void cCharaBase::CopyRunStates(const std::vector<cFlowRun>& runs) { m_FlowRuns = runs; }
void cCharaBase::BindRunStates() {}
void cCharaBase::StartFlowsByTrigger(int8_t, cCharaBase*, int8_t) {}
void cCharaBase::ResetTriggerMarks() {}
void cCharaBase::StepFlowAnimes() {}
void cCharaBase::RemoveFlowAnimes(int) {}
void cCharaBase::EndFlowAnimes(int) {}
void cCharaBase::KeepFlowAnimes(int) {}
int cCharaBase::CurrentFrame(bool) { return 0; }
void ExpandLoops(cSafeVector<cFlowCmd>&) {}
