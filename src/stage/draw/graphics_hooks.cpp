// Placeholders: replaced by the stage graphics loading.
#include "stage/mode/mode_hooks.h"

void LoadStageGraphics() {}
void BuildCellSheets() {}
