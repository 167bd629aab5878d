// What the stage-play mode reads of the project's settings record.  Kept apart from
// the game object's header, whose game-kind names clash with the record's.
#pragma once

// The story game's retry menu is switched on.
int RetryMenuOn();
// The pause screen shows only the backgrounds and the screen colour.
int PauseHidesStage();
// Text n of the settings record ("" when the record has no such text).
const char* SettingsText(int n);
