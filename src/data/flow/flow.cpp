/*
 * Stores, loads and checks an event flow and lists of flows. Loading reads the registered fields
 * first, then conditions, key conditions and commands, and saving writes them in that same order,
 * so a change to one side needs the same change to the other. Validation passes down from a flow
 * to its commands, and each command passes it on to its nested flows.
 */
#include "data/flow/flow.h"

#include <algorithm>

#include "data/records/list_io.h"
#include "foundation/globals.h"
#include "foundation/record_dump.h"

cFlow::cFlow() {
  Clear();
  // Follows Clear, which would put the tolerance back to 0.
  m_cKeyTolerance = 3;
}

void cFlow::RegisterFields(int version) {
  if (version >= 676) AddString(&m_strMemo, 1, "m_strMemo");
  AddByte(&m_cGroup, 1, "m_cGroup");
  AddByte(&m_cId, 1, "m_cId");
  AddByte(&m_cTestOnly, 1, "m_cTestOnly");
  AddByte(&m_cCondMode, 1, "m_cCondMode");
  AddByte(&m_cCondLatch, 1, "m_cCondLatch");
  AddByte(&m_cTrigger, 1, "m_cTrigger");
  if (version >= 762) AddByte(&m_cHitTarget, 1, "m_cHitTarget");
  if (version >= 767) AddByte(&m_cHitTargetSlot, 1, "m_cHitTargetSlot");
  AddByte(&m_cKeyTolerance, 1, "m_cKeyTolerance");
  AddByte(&m_cKeyRepeat, 1, "m_cKeyRepeat");
}

void cFlow::Load(cDataFile* file) {
  cDataRecord::Load(file);
  ReadCondVector(m_Conds, file);
  ReadKeyCondVector(m_KeyConds, file);
  ReadFlowCmdVector(m_Cmds, file);
  const int v = g_nReadVersion;
  if (v < kDataVersion) {
    // Triggers are compared as signed bytes; each step sees the one before.
    auto trigger = [this] { return static_cast<int8_t>(m_cTrigger); };
    // Several steps can hit one trigger: 16 from version 131 becomes 17, then 19, then 22, so
    // their order must stay.
    if (v <= 131 && trigger() >= 11) m_cTrigger += 1;
    if (v < 163 && m_cTrigger != 0) m_cId = 0;
    if (v < 164 && trigger() >= 5) m_cTrigger += 2;
    if (v < 762 && trigger() >= 18) m_cTrigger += 3;
  }
  m_strMemo.clear();
  Validate();
}

void cFlow::Save(cDataFile* file) {
  Validate();
  cDataRecord::Save(file);
  WriteCondVector(m_Conds, file);
  cListIo::SaveRecordList(file, m_KeyConds);
  WriteFlowCmdVector(m_Cmds, file);
}

void cFlow::DumpLists(cRecordDumper& dumper) {
  dumper.RecordList("m_Conds", m_Conds);
  dumper.RecordList("m_KeyConds", m_KeyConds);
  dumper.RecordList("m_Cmds", m_Cmds);
}

void cFlow::Validate() {
  for (cFlowCmd& cmd : m_Cmds) cmd.Validate();
}

void cFlow::ValidateCmdRefs() {
  for (cFlowCmd& cmd : m_Cmds) cmd.ValidateRefs();
}

void EraseTestPlayFlows(cSafeVector<cFlow>& flows) {
  // Kept flows move forward in order, then the tail is cut; with none marked nothing changes.
  flows.erase(std::remove_if(flows.begin(), flows.end(), [](const cFlow& f) { return f.m_cTestOnly != 0; }),
              flows.end());
}

// The fewest bytes a flow takes in a file: the field and string counts and the counts
// of its conditions, key conditions and commands.
constexpr uint64_t kFlowBytes = 8 + 12;

void ReadFlowVector(cSafeVector<cFlow>& flows, cDataFile* file) { cListIo::LoadReleasedList(file, flows, kFlowBytes); }

void WriteFlowVector(cSafeVector<cFlow>& flows, cDataFile* file) { cListIo::SaveRecordList(file, flows); }

void ResizeFlowVector(cSafeVector<cFlow>& flows, int count) {
  // A negative count empties the list; cast directly, -1 would ask for a huge size.
  flows.resize(count > 0 ? static_cast<size_t>(count) : 0);
}

void AssignFlowVector(cSafeVector<cFlow>& dst, const cSafeVector<cFlow>& src) {
  // A list may not be assigned from its own range, so a self-assignment does nothing.
  if (&dst != &src) dst.assign(src.begin(), src.end());
}
