#include "shell/startup/boot_mode.h"

int ChooseBootDrawMode(int* mode) {
  *mode = 1;
  return 1;
}
