// Placeholder: replaced by the title screen.
#include "shell/front/front_modes.h"

cMode* NewTitleMode() { return nullptr; }
