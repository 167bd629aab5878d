/*
 * Writes start-up choices into the shared game object and forwards mode deletion and palette
 * loading, so that callers need not include the game's header.
 */
#include "shell/startup/game_settings.h"

#include "shell/game.h"

void SetGameRates() {
  g_Game.m_nFps = 60;
  g_Game.m_nFadeSpeed = 10;
}

int GameFps() { return g_Game.m_nFps; }

void SetFreeStageGame() {
  g_Game.m_nGameKind = GAMEKIND_FREE_STAGE;
  g_Game.m_bRanking = 1;
  g_Game.m_nGameType = GAMETYPE_FREE_STAGE;
  g_Game.m_nMode = GAMEMODE_STAGE;
  g_Game.m_nPrevMode = GAMEMODE_TITLE;
}

void DeleteGameModes() { g_Game.DeleteModes(); }

bool LoadPaletteScheme(int scheme) { return LoadHbtPalette(scheme) != 0; }
