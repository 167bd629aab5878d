// Placeholder: replaced by the ranking tables and their drawing.
#include "shell/ranking/ranking.h"

void cRankingEntry::RegisterFields(int) {}
// Twenty entries exist from construction on, though nothing here fills them.
cRankingTable::cRankingTable() : m_Entries(20) {}
void cRankingTable::RegisterFields(int) {}
void cRankingTable::Load(cDataFile*) {}
void cRankingTable::Save(cDataFile*) {}
// Gives -1 for every value, the same answer as for a value that earns no place.
int cRankingTable::FindRank(int) const { return -1; }
void cRankingTable::Insert(const std::string&, int) {}
void cRankingTable::Reset() {}
cRankingFile::cRankingFile() : m_Tables(5) {}
void cRankingFile::Load(cDataFile*) {}
void cRankingFile::Save(cDataFile*) {}
void cRankingFile::Reset() {}
int cRankingFile::Draw(DDSURFACEDATA*, int, int, int, int) { return -1; }
cRankingFile g_RankingFile;
// Returns false and leaves the output string as the caller passed it.
bool MakeRankingPath(std::string&, int, const std::string&, int, int, int) { return false; }
// Reports failure without touching the record, so it keeps its earlier contents.
bool LoadRanking(cRankingFile&, int, const std::string&, int, int, int) { return false; }
bool SaveRanking(cRankingFile&, int, const std::string&, int, int, int) { return false; }
int DrawRanking(const cRankingTable&, DDSURFACEDATA*, int, int, int, int) { return -1; }
int DrawStatusWindow(DDSURFACEDATA*, int, int, const int*) { return -1; }
// Empties the string, so no text from an earlier call remains in it.
void FormatTime(std::string& out, int) { out.clear(); }
void FormatNumber(std::string& out, int, int, bool, bool) { out.clear(); }
int DigitCount(int) { return 1; }
