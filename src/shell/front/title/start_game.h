// Starting a game's progress: a new story game on the live progress record.  (A stage
// file is started by StartStageFile, shell/startup/startup.h.)
#pragma once

// The new-game state, then the world map's start cell, the first lap and the story
// kind's lives (starting lives - 1, or 999999 for both with unlimited lives).
void StartStoryGame();
// The lives of a new game of kind: unlimited gives 999999 for both counters, otherwise
// the kind's starting lives and one less left (the first life is the one in play).
void SetStartingLives(int kind, bool unlimited);
