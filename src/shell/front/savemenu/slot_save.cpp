/*
 * Wraps the progress record's slot save with its failure handling: the slot path is built only
 * when the write fails.
 */
#include "shell/front/savemenu/slot_save.h"

#include <string>

#include "data/save/progress_data.h"
#include "foundation/log.h"
#include "stage/mode/mode_progress.h"

bool SaveStorySlot(int n) {
  if (g_Progress.SaveSlot(n)) return true;
  std::string path;
  MakeSlotPath(path, n);
  ScanSaveSlots(g_SaveSlots);
  ErrorBoxF("%s の書き込みに失敗！", path.c_str());
  return false;
}
