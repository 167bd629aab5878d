#include "stage/mode/mode_hooks.h"

#include "stage/pause/menu.h"

int StartStageFile(const std::string&, int) { return 1; }
void ResetMenuCursor() { g_Cursor.Reset(); }
