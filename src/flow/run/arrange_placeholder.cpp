// Placeholder: replaced by the dispatcher's arrangements (flow/dispatch/arrange.cpp).
#include "flow/run/flow_arrange.h"

void ApplyFlowArranges(cFlowCmd&, cCharaBase&, cFlowRun*) {}
