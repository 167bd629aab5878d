/*
 * Fills the progress record for a new game; StartStoryGame resets it first, because the map cell,
 * round and lives are written on top.
 */
#include "shell/front/title/start_game.h"

#include "data/project/system_data.h"
#include "data/project/world_map.h"
#include "data/save/progress_data.h"
#include "stage/mode/mode_progress.h"

void SetStartingLives(int kind, bool unlimited) {
  cProgressData& p = g_Progress;
  if (unlimited) {
    p.m_nStartLives = kUnlimitedLives;
    p.m_nLives = kUnlimitedLives;
    return;
  }
  p.m_nStartLives = g_SystemData.m_StartLives.At(kind);
  // Three starting lives leave 2 here.
  p.m_nLives = p.m_nStartLives - 1;
}

void StartStoryGame() {
  cProgressData& p = g_Progress;
  p.Reset();
  p.m_nMapX = g_WorldMap.m_nStartX;
  p.m_nMapY = g_WorldMap.m_nStartY;
  p.m_nRound = 0;
  SetStartingLives(0, g_SystemData.m_UnlimitedLives.At(0) != 0);
}
