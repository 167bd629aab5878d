/*
 * Stage play reaches the ranking tables through a set of function pointers, which
 * InstallRankingHooks fills with the file-local functions below. They share g_RankingFile, or draw
 * from it to the back buffer. Load and Save read the stage key and game kind when they are called,
 * so both must still describe the same stage at saving as at loading.
 */
#include "shell/ranking/install_ranking.h"

#include <string>

#include "draw/surface/surface.h"
#include "foundation/log.h"
#include "shell/game.h"
#include "shell/ranking/ranking.h"
#include "stage/end/ranking_hooks.h"
#include "stage/mode/mode_progress.h"

namespace {

void Load() {
  const cProgressData& p = g_Progress;
  LoadRanking(g_RankingFile, g_Game.m_nGameKind, p.m_strStageKey, p.m_bSuffix, p.m_nSuffixA, p.m_nSuffixB);
}

// A ranking that cannot be written is reported as a story save is: a log line and an
// error box naming the file (the old file stays as it was).
int Save() {
  const cProgressData& p = g_Progress;
  if (SaveRanking(g_RankingFile, g_Game.m_nGameKind, p.m_strStageKey, p.m_bSuffix, p.m_nSuffixA, p.m_nSuffixB))
    return 1;
  // The path is built here only to name the file in the messages; when none can be made, the stage
  // key is shown instead.
  std::string path;
  if (!MakeRankingPath(path, g_Game.m_nGameKind, p.m_strStageKey, p.m_bSuffix, p.m_nSuffixA, p.m_nSuffixB))
    path = p.m_strStageKey;
  WriteLog("%s の書き込みに失敗しました！", path.c_str());
  ErrorBoxF("%s の書き込みに失敗！", path.c_str());
  return 0;
}

int FindRank(int genre, int value) { return g_RankingFile.m_Tables.At(genre).FindRank(value); }

void Insert(int genre, const std::string& name, int value) { g_RankingFile.m_Tables.At(genre).Insert(name, value); }

void DrawTable(int genre, int x, int y, int highlighted) { g_RankingFile.Draw(&BackBuffer, x, y, genre, highlighted); }

void DrawStatus(int x, int y, const cSafeVector<int>& places) {
  int ranks[kRankGenres];
  // DrawStatusWindow reads five ints, so a short list is padded with -1 for no place: {2, 0}
  // becomes 2, 0, -1, -1, -1.
  for (int i = 0; i < kRankGenres; ++i) ranks[i] = i < static_cast<int>(places.size()) ? places[i] : -1;
  DrawStatusWindow(&BackBuffer, x, y, ranks);
}

}  // namespace

void InstallRankingHooks(bool save) {
  cRankingHooks hooks;
  hooks.pLoad = Load;
  hooks.pFindRank = FindRank;
  hooks.pInsert = Insert;
  // pInsert is set either way, so without save new entries still reach the tables in memory.
  hooks.pSave = save ? Save : nullptr;
  hooks.pDrawTable = DrawTable;
  hooks.pDrawStatus = DrawStatus;
  SetRankingHooks(hooks);
}
