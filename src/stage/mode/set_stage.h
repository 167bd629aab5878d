// What the stage set-up keeps besides the stage-play mode itself.
#pragma once
#include "foundation/safe_container.h"
#include "stage/mode/mode_progress.h"

// Every character and hero of the last attempt is let go of and destroyed (the
// character list and the heroes own their objects).
void ClearStageCharacters();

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
