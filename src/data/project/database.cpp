#include "data/project/database.h"

#include "data/project/project_paths.h"
#include "foundation/globals.h"

cDatabase g_Database;

cDatabase::cDatabase() {
  Clear();
  SetDefault();
}

void cDatabase::RegisterFields(int) {}

namespace {
template <class T>
void Fill(cSafeVector<T>& table, size_t rows) {
  table.clear();
  table.resize(rows);
}
}  // namespace

void cDatabase::SetDefault() {
  Fill(m_AnimeSet, 1);
  Fill(m_Anime, 2);
  m_Anime.At(0).m_strName = "なし";
  m_Anime.At(1).m_strName = "アクションA";
  Fill(m_BmpCharaExc, 2);
  Fill(m_SwordType, 1);
  Fill(m_Effect, 2);
  Fill(m_CharaEffect, 2);
  Fill(m_ScrEffect, 2);
  Fill(m_Picture, 2);
  Fill(m_Sound, 2);
  Fill(m_Bgm, 2);
}

namespace {
template <class T>
bool LoadOne(cSafeVector<T>& table, int pathIndex) {
  const char* path = PathTable[pathIndex];
  if (LoadTableFile(table, path)) return true;
  ErrorBoxF("%s のロードに失敗！", path);
  return false;
}

// A table the program needs a row of (every character shows an animation set; row 0
// of the two effect tables means "none"): without one the first use would end the
// program with a bad index alone, so start-up names the table.
template <class T>
bool HasRows(const cSafeVector<T>& table, int pathIndex) {
  if (!table.empty()) return true;
  const char* path = PathTable[pathIndex];
  WriteLog("%s : 行が一つもありません", path);
  ErrorBoxF("%s に行が一つもありません！", path);
  return false;
}
}  // namespace

int cDatabase::LoadAll() {
  if (!LoadOne(m_AnimeSet, kPathAnimeSet)) return 0;
  if (!LoadOne(m_Anime, kPathAnime)) return 0;
  if (!LoadOne(m_BmpCharaExc, kPathBmpCharaExc)) return 0;
  if (!LoadOne(m_SwordType, kPathSwordType)) return 0;
  if (!LoadOne(m_Effect, kPathEffect)) return 0;
  if (!LoadOne(m_CharaEffect, kPathCharaEffect)) return 0;
  if (!LoadOne(m_ScrEffect, kPathScrEffect)) return 0;
  if (!LoadOne(m_Picture, kPathPicture)) return 0;
  if (!LoadOne(m_Sound, kPathSound)) return 0;
  if (!LoadOne(m_Bgm, kPathBgm)) return 0;
  if (!HasRows(m_AnimeSet, kPathAnimeSet) || !HasRows(m_CharaEffect, kPathCharaEffect) ||
      !HasRows(m_ScrEffect, kPathScrEffect)) {
    return 0;
  }
  ResetNoneEffects();
  return 1;
}

void cDatabase::ResetNoneEffects() {
  // An empty table has no row 0: the checked access reports it and yields a spare row.
  m_CharaEffect.At(0).m_nKind = kCharaEffectNone;
  m_ScrEffect.At(0).m_nKind = kScrEffectNone;
}

void cDatabase::FillEffectCopies() {
  m_CharaEffectCopy.resize(m_CharaEffect.size());
  for (size_t i = 0; i < m_CharaEffect.size(); ++i) m_CharaEffectCopy[i] = m_CharaEffect[i];
  m_ScrEffectCopy.resize(m_ScrEffect.size());
  for (size_t i = 0; i < m_ScrEffect.size(); ++i) m_ScrEffectCopy[i] = m_ScrEffect[i];
}
