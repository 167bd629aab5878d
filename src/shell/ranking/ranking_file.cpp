#include "foundation/globals.h"
#include "foundation/record_dump.h"
#include "shell/ranking/ranking.h"

namespace {
// The order of each genre in a new file: only the clear time ranks lower first.
constexpr int32_t kNewHigherFirst[kRankGenres] = {1, 1, 0, 1, 1};
}  // namespace

cRankingFile g_RankingFile;

cRankingFile::cRankingFile() { Reset(); }

void cRankingFile::Load(cDataFile* file) {
  cDataRecord::Load(file);
  // One table per genre: tables past the five are read and dropped.  Every table body
  // holds at least its field count, string count and entry count.
  LoadRecordListUpTo(file, m_Tables, kRankGenres, 12);
  if (g_nReadVersion <= kRankingOldVersion) {
    m_Tables.resize(kRankGenres);
    m_Tables[kRankHP].m_bHigherFirst = 1;
    m_Tables[kRankSP].m_bHigherFirst = 1;
  } else {
    // Every genre has its table, whatever the file held; added ones are new tables.
    for (int i = static_cast<int>(m_Tables.size()); i < kRankGenres; ++i) {
      m_Tables.emplace_back();
      m_Tables.back().m_bHigherFirst = kNewHigherFirst[i];
    }
  }
}

void cRankingFile::Save(cDataFile* file) {
  cDataRecord::Save(file);
  SaveRecordList(file, m_Tables);
}

void cRankingFile::DumpLists(cRecordDumper& dumper) { dumper.RecordList("m_Tables", m_Tables); }

void cRankingFile::Reset() {
  Clear();
  m_Tables.clear();
  m_Tables.resize(kRankGenres);
  for (int i = 0; i < kRankGenres; ++i) m_Tables[static_cast<size_t>(i)].m_bHigherFirst = kNewHigherFirst[i];
}

int cRankingFile::Draw(DDSURFACEDATA* dst, int x, int y, int table, int highlighted) {
  return DrawRanking(m_Tables.At(table), dst, x, y, table, highlighted);
}
