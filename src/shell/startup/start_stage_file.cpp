#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "shell/globals/shell_globals.h"
#include "shell/ini/system_ini.h"
#include "shell/startup/boot_mode.h"
#include "stage/mode/mode_progress.h"
#include "data/save/option_data.h"
#include "shell/records/window_data.h"
#include "shell/startup/startup.h"

int StartStageFile(const char* path, int flag) {
  g_Progress.Reset();
  if (!LoadStageFile(path, flag, &g_StageSettings)) return 0;
  g_Progress.m_nStageNo = 1;
  g_Progress.m_nSubStage = 1;
  // A stage named at start-up plays with unlimited lives.
  g_Progress.m_nLives = 999999;
  g_Progress.m_nStartLives = 999999;
  g_Progress.SetStageName(path, 0, 0, 0);
  return 1;
}
