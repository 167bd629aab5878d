// What the stage set-up keeps besides the stage-play mode itself.
#pragma once
#include "data/save/progress_data.h"

// The live progress record: lives, scores and totals of the game in play, the
// carried status and the start position a stage clear left for the next stage.
extern cProgressData g_Progress;

// Group-hit sub-steps of a frame: entry k is 1 when the group hits run in sub-step
// k + 1.  hitsPerFrame 0 means every sub-step.
void BuildGroupHitSteps(cSafeVector<int>& steps, int subSteps, int hitsPerFrame);

// The game object's values the set-up reads and writes.  (The settings record and the
// game object are not declared together in one file.)
bool InReplayPlayback();
void ClearGameMusicValue();
void SetGameFps(int fps);
// The settings the play step reads.
bool SettingKeepsReplays();
bool SettingShowsCharaDeaths();
