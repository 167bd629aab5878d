// Steps of entering and leaving stage play that belong to parts still to come.  Each
// does the least that keeps stage play running until its part replaces it.
#pragma once
#include <string>

// Stage graphics loading: builds the shot cell sheets and loads the character, sword
// and effect pictures.  Nothing is loaded yet.
void LoadStageGraphics();
// Stage graphics loading: rebuilds the shot cell sheets after their surfaces were lost.
void BuildCellSheets();
// The menu cursor back to its first entry.
void ResetMenuCursor();
