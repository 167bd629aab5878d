// The database: the project's ten tables of shared assets, filled from the files
// under data\database\ during start-up and only read afterwards, and the two copies
// of the effect tables that hold their reversed rows after start-up.
//
// A table file holds the u32 data version, a u32 row count and the row bodies.
// Rows are referred to by index, and the run-time tables keep references to the
// effect rows: after start-up no table may change or move.
#pragma once
#include "data/tables/anime_table.h"
#include "data/tables/chara_effect_table.h"
#include "data/tables/effect_table.h"
#include "data/tables/media_tables.h"
#include "data/records/record_lists.h"
#include "foundation/globals.h"
#include "foundation/log.h"
#include "foundation/record.h"

class cDatabase : public cDataRecord {
 public:
  // The default tables (SetDefault); the copies empty.
  cDatabase();
  // No fields and no strings for any version: the database is never a record body.
  void RegisterFields(int version) override;

  // Empties each of the ten tables and fills it with its default rows; the copies stay.
  void SetDefault();
  // Reads the ten files in table order; 1 when all were read.  At the first file that
  // cannot be read the box "%s のロードに失敗！" names it and 0 is returned at once:
  // the tables already read keep their new rows, the others what they held.  Then an
  // empty AnimeSet, CharaEffect or ScrEffect table is refused the same way, with the
  // box "%s に行が一つもありません！" naming it.
  int LoadAll();
  // Kind 0 (none) for row 0 of CharaEffect and of ScrEffect.
  void ResetNoneEffects();
  // Start-up, after LoadAll: each copy takes its table's row count (new rows of kind 1)
  // and every row is assigned from the table.
  void FillEffectCopies();

  cSafeVector<cAnimeSetData> m_AnimeSet;
  cSafeVector<cAnimeData> m_Anime;
  cSafeVector<cBmpCharaExcData> m_BmpCharaExc;
  cSafeVector<cSwordTypeData> m_SwordType;
  cSafeVector<cEffectData> m_Effect;
  cSafeVector<cCharaEffectData> m_CharaEffect;
  cSafeVector<cScrEffectData> m_ScrEffect;
  cSafeVector<cPictureData> m_Picture;
  cSafeVector<cSoundData> m_Sound;
  cSafeVector<cBgmData> m_Bgm;
  cSafeVector<cCharaEffectData> m_CharaEffectCopy;
  cSafeVector<cScrEffectData> m_ScrEffectCopy;
};

extern cDatabase g_Database;

// What start-up keeps of each row beyond the row itself: the effect tables get a copy of
// every row and two parameter sets from it (each about a row's size), the Anime and
// Effect rows a step list each.  A table claims that much of its file's budget.
template <class T>
constexpr uint64_t kTableRowCopies = 1;
template <>
inline constexpr uint64_t kTableRowCopies<cCharaEffectData> = 4;
template <>
inline constexpr uint64_t kTableRowCopies<cScrEffectData> = 4;
template <>
inline constexpr uint64_t kTableRowCopies<cAnimeData> = 2;
template <>
inline constexpr uint64_t kTableRowCopies<cEffectData> = 2;

// Reads one table (row count and rows) from an open file.  Rows already present stay
// and load over themselves; missing rows are copies of the class's template row (a
// newly constructed row), appended as they are read; surplus rows are removed from the
// end.  A count the rest of the file or its budget cannot hold ends the reading with the
// table as it was; a file that ends inside the rows leaves the table with the rows read
// so far.  Each row keeps only its members once read.
template <class T>
void ReadTable(cSafeVector<T>& table, cDataFile* file) {
  cListReader in(file, 8, sizeof(T) * kTableRowCopies<T>);
  if (!in.Ok()) return;
  const T templ;
  if (table.size() > in.Count()) table.resize(in.Count(), templ);
  table.reserve(in.Count());
  size_t rows = 0;
  while (in.Next()) {
    if (rows == table.size()) table.push_back(templ);
    T& row = table[rows++];
    row.Load(file);
    row.ReleaseRegistration();
  }
  table.resize(rows, templ);
}

// Opens, reads and closes one table file; 1 when it was read.  A file that cannot be
// opened or that ends before its rows do gives 0.
template <class T>
int LoadTableFile(cSafeVector<T>& table, const char* path) {
  cDataFile* file = OpenDataRead(path);
  if (!file) return 0;
  ReadTable(table, file);
  if (g_bStripCR) {
    for (T& row : table) row.StripCR();
  }
  const bool complete = !file->Ended();
  CloseData(file);
  return complete ? 1 : 0;
}

// Writes one table file (the version word, the row count and the rows); 1 on success.
// The player never writes the tables; tools and the sample game do.
template <class T>
int SaveTableFile(cSafeVector<T>& table, const char* path) {
  return SaveDataReplacing(path, [&table](cDataFile* file) { WriteRecordVector(file, table); });
}
