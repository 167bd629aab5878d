// The game object's settings start-up makes (kept apart from the settings record's
// header, whose game-kind names differ).
#pragma once

// Frames per second 60 and fade speed 10.
void SetGameRates();
int GameFps();
// Play starts at once with the stage named at start-up: free-stage kind and type,
// ranking on, stage play as the current mode and the title as the previous one.
void SetFreeStageGame();
// Deletes the mode objects.
void DeleteGameModes();
// 8 bits: the blend table and palette of the options' palette scheme; false on failure.
bool LoadPaletteScheme(int scheme);
