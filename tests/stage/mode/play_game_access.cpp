// The game object for the play tests, kept apart from the settings record.
#include "stage/mode/play_game_access.h"

#include "shell/game.h"

namespace playtest {
int GameType() { return g_Game.m_nGameType; }
void SetGameType(int type) { g_Game.m_nGameType = type; }
void SetReplayPlayback(bool on) { g_Game.m_nGameType = on ? GAMETYPE_REPLAY : GAMETYPE_NEW_STORY; }
int GameFps() { return g_Game.m_nFps; }
}  // namespace playtest
