#include "stage/mode/mode_hooks.h"

void LoadRankingFile() {}
int StartStageFile(const std::string&, int) { return 1; }
void ResetMenuCursor() {}
