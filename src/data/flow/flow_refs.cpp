/*
 * Keeps the one installed source of table sizes and two correction hooks, which the record loaders
 * consult. Each setter returns the previous value so a caller can put it back, and the source
 * pointer is not owned.
 */
#include "data/flow/flow_refs.h"

#include <atomic>

#include "foundation/globals.h"

namespace {
cFlowRefs* g_pFlowRefs = nullptr;
std::atomic<RowCorrectionHook> g_pRowHook{nullptr};
std::atomic<BaseCorrectionHook> g_pBaseHook{nullptr};
}

cFlowRefs* SetFlowRefs(cFlowRefs* refs) {
  cFlowRefs* old = g_pFlowRefs;
  g_pFlowRefs = refs;
  return old;
}

cFlowRefs* FlowRefs() { return g_pFlowRefs; }

RowCorrectionHook SetRowCorrectionHook(RowCorrectionHook hook) { return g_pRowHook.exchange(hook); }

BaseCorrectionHook SetBaseCorrectionHook(BaseCorrectionHook hook) { return g_pBaseHook.exchange(hook); }

void ReportBaseCorrection(int palette, int index, int count) {
  // Loaded once into a local, so a hook removed by another thread cannot turn null between test
  // and call.
  if (BaseCorrectionHook hook = g_pBaseHook.load()) hook(palette, index, count);
}

bool RowKept(cFlowRefs& refs, eRefTable table, int64_t stored, int64_t now, const char* member) {
  const int rows = refs.TableRows(table);
  if (RowInTable(stored, rows)) return true;
  if (RowCorrectionHook hook = g_pRowHook.load()) hook(table, stored, now, rows, member);
  return false;
}

bool EraseTestFlowsOnLoad() {
  if (g_bEditToolStart) return false;
  if (g_pFlowRefs && g_pFlowRefs->KeepTestFlows()) return false;
  return true;
}
