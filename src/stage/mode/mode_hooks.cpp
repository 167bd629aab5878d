#include "stage/mode/mode_hooks.h"

#include "stage/pause/menu.h"

void LoadRankingFile() {}
int StartStageFile(const std::string&, int) { return 1; }
void ResetMenuCursor() { g_Cursor.Reset(); }
