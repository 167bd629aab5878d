/*
 * Keeps, for each letter, the ascending indices of its run states, rebuilt when a look-up finds
 * the index dropped or the run count changed.
 */
#include "stage/chara/flow_groups.h"

#include "data/flow/flow.h"
#include "flow/run/flow_run.h"

int8_t FlowGroupOf(const cFlowRun& run) { return run.m_pFlow ? static_cast<int8_t>(run.m_pFlow->m_cGroup) : 0; }

bool cFlowGroupIndex::Current(const std::vector<cFlowRun>& runs) const {
  return m_bCurrent && m_nRuns == runs.size();
}

void cFlowGroupIndex::Build(const std::vector<cFlowRun>& runs) {
  if (!m_pAt) m_pAt = std::make_unique<std::array<std::vector<int>, 256>>();
  for (std::vector<int>& at : *m_pAt) at.clear();
  // Zero matches the start index passed to Appended, which would otherwise refuse to fill the
  // lists.
  m_nRuns = 0;
  Appended(runs, 0, true);
}

// The returned list belongs to the index and changes with the next build or append.
const std::vector<int>& cFlowGroupIndex::Of(const std::vector<cFlowRun>& runs, int8_t group) {
  if (!s_bInUse || !Current(runs)) Build(runs);
  // The cast keeps negative letters inside the 256 lists: -1 uses list 255.
  const std::vector<int>& at = (*m_pAt)[static_cast<uint8_t>(group)];
  if (!s_bInUse) m_bCurrent = false;
  return at;
}

void cFlowGroupIndex::Keep(const std::vector<cFlowRun>& runs, bool bHeld) {
  m_bCurrent = bHeld && s_bInUse && m_pAt && m_nRuns == runs.size();
}

void cFlowGroupIndex::Appended(const std::vector<cFlowRun>& runs, size_t from, bool bHeld) {
  if (!bHeld || !m_pAt || m_nRuns != from || from > runs.size()) {
    m_bCurrent = false;
    return;
  }
  for (size_t i = from; i < runs.size(); ++i) {
    const int8_t g = FlowGroupOf(runs[i]);
    if (g != 0) (*m_pAt)[static_cast<uint8_t>(g)].push_back(static_cast<int>(i));
  }
  m_nRuns = runs.size();
  m_bCurrent = s_bInUse;
}
