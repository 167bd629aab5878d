// Placeholder: replaced by the option screen.
#include "shell/front/front_modes.h"

cMode* NewOptionMode() { return nullptr; }
