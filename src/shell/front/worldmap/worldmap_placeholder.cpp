// Placeholder: replaced by the worldmap screen.
#include "shell/front/front_modes.h"

cMode* NewWorldMapMode() { return nullptr; }
