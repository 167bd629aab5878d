/*
 * Loads, saves and repairs the three definition lists that stages share. Load lets entries inherit
 * as they are read, then cuts them loose from inheritance and ends in Normalize. Save runs
 * Normalize first, so writing may change the palette in memory.
 */
#include "data/project/common_palette.h"

#include "data/project/definition_list.h"

#include "foundation/record_dump.h"

cCommonPalette g_CommonPalette;

namespace {
template <class T>
void ClearInheritFlags(cSafeVector<T>& list) {
  for (T& def : list) def.m_InheritFlags.Fill(0);
}
}  // namespace

cCommonPalette::cCommonPalette() {
  Clear();
  m_Blocks.resize(1);
  m_Charas.resize(1);
  m_Items.resize(1);
}

void cCommonPalette::RegisterFields(int) {}

void cCommonPalette::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // Each entry inherits while it is read: from the entries read before it, or from the
  // defaults a later entry holds until it is read.
  LoadDefinitionList(file, m_Blocks);
  LoadDefinitionList(file, m_Charas);
  LoadDefinitionList(file, m_Items);
  // Comes after all the lists are read, since entries may have inherited from entry 0 as the file
  // gave it.
  ResetEntryZero(m_Blocks);
  ResetEntryZero(m_Charas);
  ResetEntryZero(m_Items);
  ClearInheritFlags(m_Blocks);
  ClearInheritFlags(m_Charas);
  ClearInheritFlags(m_Items);
  Normalize();
}

void cCommonPalette::Save(cDataFile* file) {
  Normalize();
  cDataRecord::Save(file);
  SaveRecordList(file, m_Blocks);
  SaveRecordList(file, m_Charas);
  SaveRecordList(file, m_Items);
}

void cCommonPalette::DumpLists(cRecordDumper& d) {
  d.RecordList("m_Blocks", m_Blocks);
  d.RecordList("m_Charas", m_Charas);
  d.RecordList("m_Items", m_Items);
}

int cCommonPalette::Normalize() {
  // Missing entries are added before the loops, so that they are validated like those read.
  EnsureTwoEntries(m_Blocks);
  EnsureTwoEntries(m_Charas);
  EnsureTwoEntries(m_Items);
  for (cBlockData& b : m_Blocks) {
    b.Validate();
    b.ValidateItemRef();
  }
  for (cCharaData& c : m_Charas) {
    c.Validate();
    c.ValidateFlows();
  }
  for (cItemData& i : m_Items) {
    i.Validate();
    i.ValidateCommands();
  }
  return 1;
}
