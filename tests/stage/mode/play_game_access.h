#pragma once

namespace playtest {
int GameType();
void SetGameType(int type);
// Replay playback on, or a new story game.
void SetReplayPlayback(bool on);
int GameFps();
}  // namespace playtest
