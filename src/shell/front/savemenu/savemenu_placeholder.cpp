// Placeholder: replaced by the savemenu screen.
#include "shell/front/front_modes.h"

cMode* NewSaveMenuMode() { return nullptr; }
