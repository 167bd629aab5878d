#include "data/flow/flow_refs.h"

#include "foundation/globals.h"

namespace {
cFlowRefs* g_pFlowRefs = nullptr;
}

cFlowRefs* SetFlowRefs(cFlowRefs* refs) {
  cFlowRefs* old = g_pFlowRefs;
  g_pFlowRefs = refs;
  return old;
}

cFlowRefs* FlowRefs() { return g_pFlowRefs; }

bool EraseTestFlowsOnLoad() {
  if (g_bEditToolStart) return false;
  if (g_pFlowRefs && g_pFlowRefs->KeepTestFlows()) return false;
  return true;
}
