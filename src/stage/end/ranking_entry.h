// The ranking pages after a ranking entry.
#pragma once

// thRanking's procedure (arg: the cModeStage): the still stage under the ranking table
// of the current genre until button 1 or WM_QUIT; button 4 steps through the genres
// when the game kind ranks more than one.  Returns 1.
unsigned RankingProc(void* arg);
