#include "shell/startup/boot_mode.h"

#include "shell/dialogs/start_dialog.h"

int ChooseBootDrawMode(int* mode) { return RunStartDialog(mode); }
