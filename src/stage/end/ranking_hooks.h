// What stage play asks of the ranking tables and their display, which come with the
// front end (the shell installs them at start-up).  Without them there is no table:
// nothing is loaded, no place is reached, nothing is inserted or saved and nothing is
// drawn.
#pragma once
#include <string>

#include "foundation/safe_container.h"

struct cRankingHooks {
  // Loads the ranking file of the game kind and stage (fresh tables when there is none).
  void (*pLoad)() = nullptr;
  // The place value reaches in table `genre` (0 to 4); -1 none.
  int (*pFindRank)(int genre, int value) = nullptr;
  void (*pInsert)(int genre, const std::string& name, int value) = nullptr;
  // Saves the ranking file of the game kind and stage; 1 on success.
  int (*pSave)() = nullptr;
  // The table of `genre` at (x, y) with row `highlighted` (-1 none) marked.
  void (*pDrawTable)(int genre, int x, int y, int highlighted) = nullptr;
  // The status window of the five totals at (x, y) with the new places (-1 none).
  void (*pDrawStatus)(int x, int y, const cSafeVector<int>& places) = nullptr;
};
void SetRankingHooks(const cRankingHooks& hooks);

void LoadRankingFile();
int FindRankingPlace(int genre, int value);
void InsertRanking(int genre, const std::string& name, int value);
int SaveRankingFile();
void DrawRankingTable(int genre, int x, int y, int highlighted);
void DrawRankingStatus(int x, int y, const cSafeVector<int>& places);
