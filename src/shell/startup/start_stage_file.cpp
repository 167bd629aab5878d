#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "shell/pending_h.h"
#include "shell/startup/startup.h"

int StartStageFile(const char* path, int flag) {
  g_LiveProgress.Reset();
  if (!LoadStageFile(path, flag, &g_StageSettings)) return 0;
  g_LiveProgress.m_nStageNo = 1;
  g_LiveProgress.m_nSubStage = 1;
  // A stage named at start-up plays with unlimited lives.
  g_LiveProgress.m_nLives = 999999;
  g_LiveProgress.m_nStartLives = 999999;
  g_LiveProgress.SetStageName(path, 0, 0, 0);
  return 1;
}
