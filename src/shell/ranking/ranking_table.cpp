#include "foundation/record_dump.h"
#include "shell/ranking/ranking.h"

void cRankingEntry::RegisterFields(int) {
  AddInt(&m_bUsed, 1, "m_bUsed");
  AddString(&m_strName, 1, "m_strName");
  AddInt(&m_nValue, 1, "m_nValue");
}

cRankingTable::cRankingTable() : m_Entries(kRankingEntries) {}

void cRankingTable::RegisterFields(int) { AddInt(&m_bHigherFirst, 1, "m_bHigherFirst"); }

void cRankingTable::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // A table holds twenty places: entries past them are read and dropped, and a table
  // stored with fewer gets empty places up to twenty (written so at the next save).
  LoadRecordListUpTo(file, m_Entries, kRankingEntries);
  m_Entries.resize(kRankingEntries);
}

void cRankingTable::Save(cDataFile* file) {
  cDataRecord::Save(file);
  SaveRecordList(file, m_Entries);
}

void cRankingTable::DumpLists(cRecordDumper& dumper) { dumper.RecordList("m_Entries", m_Entries); }

int cRankingTable::FindRank(int value) const {
  for (int i = 0; i < static_cast<int>(m_Entries.size()); ++i) {
    const cRankingEntry& e = m_Entries[static_cast<size_t>(i)];
    if (!e.m_bUsed) return i;
    if (m_bHigherFirst ? value > e.m_nValue : value < e.m_nValue) return i;
  }
  return -1;
}

void cRankingTable::Insert(const std::string& name, int value) {
  const int rank = FindRank(value);
  if (rank < 0) return;
  cRankingEntry entry;
  entry.m_bUsed = 1;
  entry.m_strName = name;
  entry.m_nValue = value;
  m_Entries.insert(m_Entries.begin() + rank, entry);
  m_Entries.pop_back();
}

void cRankingTable::Reset() {
  Clear();
  m_Entries.resize(kRankingEntries);
}
