// Ranking tables: one file per stage and game kind, five tables (score, time left,
// clear time, hit points, skill points) of twenty entries each, and their drawing.
#pragma once
#include <string>
#include <vector>

#include "foundation/record.h"

struct DDSURFACEDATA;

class cRankingEntry : public cDataRecord {
 public:
  cRankingEntry() { Clear(); }
  void RegisterFields(int version) override;

  int32_t m_bUsed = 0;  // 0: empty slot
  std::string m_strName;
  int32_t m_nValue = 0;
};

class cRankingTable : public cDataRecord {
 public:
  cRankingTable();
  void RegisterFields(int version) override;
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;

  // The index a new value would take, or -1.
  int FindRank(int value) const;
  void Insert(const std::string& name, int value);
  // Lower-first and exactly twenty entries (the first twenty kept).
  void Reset();

  std::vector<cRankingEntry> m_Entries;
  int32_t m_bHigherFirst = 0;  // 0: lower values rank first
};

class cRankingFile : public cDataRecord {
 public:
  cRankingFile();
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  // Five fresh tables (higher first except the clear time).
  void Reset();
  int Draw(DDSURFACEDATA* dst, int x, int y, int table, int highlighted);

  std::vector<cRankingTable> m_Tables;
};

// The ranking of the stage shown or played.
extern cRankingFile g_RankingFile;

bool MakeRankingPath(std::string& out, int gameKind, const std::string& stageFile, int suffix, int a, int b);
bool LoadRanking(cRankingFile& file, int gameKind, const std::string& stageFile, int suffix, int a, int b);
bool SaveRanking(cRankingFile& file, int gameKind, const std::string& stageFile, int suffix, int a, int b);

int DrawRanking(const cRankingTable& table, DDSURFACEDATA* dst, int x, int y, int genre, int highlighted);
int DrawStatusWindow(DDSURFACEDATA* dst, int x, int y, const int* newRanks);
void FormatTime(std::string& out, int hundredths);
void FormatNumber(std::string& out, int value, int minDigits, bool zeroPad, bool plusSign);
int DigitCount(int value);
