#include "stage/mode/mode_hooks.h"

void LoadStageGraphics() {}
void BuildCellSheets() {}
void LoadRankingFile() {}
int StartStageFile(const std::string&, int) { return 1; }
void ResetMenuCursor() {}
