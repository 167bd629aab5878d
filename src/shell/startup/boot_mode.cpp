/*
 * Gets the drawing mode from the start-up dialog or straight from the boot record.
 */
#include "shell/startup/boot_mode.h"

#include "shell/dialogs/start_dialog.h"
#include "shell/records/boot_data.h"

int ChooseBootDrawMode(int* mode) { return RunStartDialog(mode); }

int BootRecordDrawMode() {
  cBootData boot;
  if (!boot.LoadFile("user_data\\Boot.dat")) boot = cBootData();
  // Any stored value other than 1 counts as 0.
  return boot.m_nDrawMode == 1 ? 1 : 0;
}
