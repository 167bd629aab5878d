// Ranking tables: one file per stage and game kind, five tables (score, time left,
// clear time, hit points, skill points) of twenty entries each, and their drawing.
#pragma once
#include <string>

#include "foundation/record.h"
#include "foundation/safe_container.h"

struct DDSURFACEDATA;

// The genres, as table indexes.
enum { kRankScore = 0, kRankTimeLeft = 1, kRankClearTime = 2, kRankHP = 3, kRankSP = 4, kRankGenres = 5 };
constexpr int kRankingEntries = 20;
// Files of this data version and older kept three tables and ranked hit and skill
// points lower first.
constexpr int kRankingOldVersion = 180;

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
  // Keeps at most twenty entries: those past them are read and dropped.
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;

  // The index a new value would take (the first empty slot or the first entry it
  // beats strictly: ties go below), or -1.
  int FindRank(int value) const;
  // Puts {1, name, value} at FindRank's index and drops the last entry; nothing
  // changes when the value reaches no place.
  void Insert(const std::string& name, int value);
  // Lower-first and exactly twenty entries (the first twenty kept).
  void Reset();

  cSafeVector<cRankingEntry> m_Entries;
  int32_t m_bHigherFirst = 0;  // 0: lower values rank first
};

class cRankingFile : public cDataRecord {
 public:
  cRankingFile();
  // Reads the tables; afterwards there are exactly five (files of version 180 and
  // older: hit and skill points higher first), of at most twenty entries each: the
  // tables and entries past them are read and dropped.
  void Load(cDataFile* file) override;
  void Save(cDataFile* file) override;
  void DumpLists(cRecordDumper& dumper) override;
  // Five fresh tables (higher first except the clear time).
  void Reset();
  // DrawRanking of table `table`.
  int Draw(DDSURFACEDATA* dst, int x, int y, int table, int highlighted);

  cSafeVector<cRankingTable> m_Tables;
};

// The ranking of the stage shown or played.
extern cRankingFile g_RankingFile;

// "user_data\<kind folder>\" + the file-name part of the stage file name (story kind:
// with the play suffix) + "rkg".  False for a game kind other than 0 (story),
// 1 (challenge) and 2 (free stage), and for a name that leaves no file name of its own.
bool MakeRankingPath(std::string& out, int gameKind, const std::string& stageFile, int suffix, int a, int b);
// Reads a ranking file at a project path; when it cannot be opened or read whole (a
// count it cannot hold, or cut short), five fresh tables and false.
bool ReadRankingFile(cRankingFile& file, const char* path);
// Reads the ranking file of the stage; when there is no path, or the file cannot be opened or
// read whole, five fresh tables and false (nothing is written).
bool LoadRanking(cRankingFile& file, int gameKind, const std::string& stageFile, int suffix, int a, int b);
// Writes the ranking file (replacing the old one only once the new one is complete).
bool SaveRanking(cRankingFile& file, int gameKind, const std::string& stageFile, int suffix, int a, int b);

// One table in a window box at (x, y) with the genre's name (settings text 5 + genre)
// and the entries in the 16-dot font (the twenty rows of the box: entries past them are
// not drawn, and the hint goes below the rows drawn); row `highlighted` (-1: none) gets the cursor
// cell, whose blit result is returned (-1 without a highlight).
int DrawRanking(const cRankingTable& table, DDSURFACEDATA* dst, int x, int y, int genre, int highlighted);
// The stage's totals of the genres shown, in a box at (x, y), with the new-rank icon at
// the row of every genre whose entry of newRanks (five ints, -1 none) is a place.
// Returns the number of rows drawn (0: nothing shown).
int DrawStatusWindow(DDSURFACEDATA* dst, int x, int y, const int* newRanks);
// A ranking page's name column holds this many characters (one font cell each, from
// the name's column to the value's).
constexpr int kRankNameChars = 5;
// The part of a name that fits its column: at most kRankNameChars characters (a
// double-byte character counts once and is never split), and nothing from a line feed.
std::string RankingNameInField(const std::string& name);
// "mm:ss.hh" of a time in hundredths of a second (at least two digits each).
void FormatTime(std::string& out, int hundredths);
// value with at least minDigits digits: leading zeros, or blanks without zeroPad; "-"
// before a negative value, and "+" before any other with plusSign.
void FormatNumber(std::string& out, int value, int minDigits, bool zeroPad, bool plusSign);
// Decimal digits of value without its sign, 1 to 10.
int DigitCount(int value);
