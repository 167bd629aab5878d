// Plugs the ranking tables of the stage in play into stage play.
#pragma once

// The stage end and the result screen then find places in g_RankingFile, insert into
// it, save it under the game kind and stage, and draw its tables and the status window
// on the back buffer; entering a stage loads it.  Without save (a run that writes
// nothing into the game folder) a new entry is never saved.
void InstallRankingHooks(bool save = true);
