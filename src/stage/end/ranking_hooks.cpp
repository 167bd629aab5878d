/*
 * Passes each ranking request on to one shared set of function pointers, which SetRankingHooks
 * replaces as a whole. Each call tests its own pointer, so a set filled only in part works: a null
 * pFindRank gives place -1.
 */
#include "stage/end/ranking_hooks.h"

namespace {
cRankingHooks g_hooks;
}  // namespace

void SetRankingHooks(const cRankingHooks& hooks) { g_hooks = hooks; }

void LoadRankingFile() {
  if (g_hooks.pLoad) g_hooks.pLoad();
}

int FindRankingPlace(int genre, int value) { return g_hooks.pFindRank ? g_hooks.pFindRank(genre, value) : -1; }

void InsertRanking(int genre, const std::string& name, int value) {
  if (g_hooks.pInsert) g_hooks.pInsert(genre, name, value);
}

int SaveRankingFile() { return g_hooks.pSave ? g_hooks.pSave() : 0; }

void DrawRankingTable(int genre, int x, int y, int highlighted) {
  if (g_hooks.pDrawTable) g_hooks.pDrawTable(genre, x, y, highlighted);
}

void DrawRankingStatus(int x, int y, const cSafeVector<int>& places) {
  if (g_hooks.pDrawStatus) g_hooks.pDrawStatus(x, y, places);
}
