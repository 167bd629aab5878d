// The ten database tables (data\database\<Name>.dat).  A table file holds the data
// version, a row count and the rows; it is dumped as {"version", "rows"} and read the
// way start-up reads it, into a database that holds the default tables.
#include "data/project/database.h"
#include "foundation/globals.h"
#include "kinds.h"

namespace {
template <class T, cSafeVector<T> cDatabase::*Table>
bool DumpTable(const char* path, cRecordDumper& out) {
  static cDatabase db;
  db.SetDefault();
  cSafeVector<T>& table = db.*Table;
  if (!RecdumpReadFile(path, [&](cDataFile* file) { ReadTable(table, file); })) return false;
  if (g_bStripCR) {
    for (T& row : table) row.StripCR();
  }
  out.BeginObject();
  out.Number("version", g_nReadVersion);
  out.RecordList("rows", table);
  out.EndObject();
  return true;
}

template <class T, cSafeVector<T> cDatabase::*Table>
bool WriteTable(const char* path) {
  static cDatabase db;
  db.SetDefault();
  return SaveTableFile(db.*Table, path) != 0;
}

#define TABLE_KIND(NAME, T, MEMBER)                                                               \
  const RecdumpKindRegistrar reg##MEMBER({NAME, [](const std::string& n) { return RecdumpNameIs(n, NAME ".dat"); }, \
                                          DumpTable<T, &cDatabase::MEMBER>, WriteTable<T, &cDatabase::MEMBER>})

TABLE_KIND("AnimeSet", cAnimeSetData, m_AnimeSet);
TABLE_KIND("Anime", cAnimeData, m_Anime);
TABLE_KIND("Bmp_CharaExc", cBmpCharaExcData, m_BmpCharaExc);
TABLE_KIND("SwordType", cSwordTypeData, m_SwordType);
TABLE_KIND("Effect", cEffectData, m_Effect);
TABLE_KIND("CharaEffect", cCharaEffectData, m_CharaEffect);
TABLE_KIND("ScrEffect", cScrEffectData, m_ScrEffect);
TABLE_KIND("Picture", cPictureData, m_Picture);
TABLE_KIND("Sound", cSoundData, m_Sound);
TABLE_KIND("Bgm", cBgmData, m_Bgm);

#undef TABLE_KIND
}  // namespace
