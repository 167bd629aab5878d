// Placeholder: replaced by the stageselect screen.
#include "shell/front/front_modes.h"

cMode* NewStageSelectMode() { return nullptr; }
