#include <string>

#include "data/project/stage_data.h"
#include "data/project/stage_load.h"
#include "data/project/system_data.h"
#include "data/save/progress_data.h"
#include "foundation/globals.h"
#include "foundation/path.h"
#include "shell/front/title/start_game.h"
#include "shell/startup/startup.h"
#include "stage/mode/mode_progress.h"

namespace {
constexpr size_t kMaxPath = 260;
}

int StartStageFile(const char* path, int flag) {
  // The caller's buffer may be the one the stage names are later built in.
  std::string name(path ? path : "");
  if (name.size() >= kMaxPath) name.resize(kMaxPath - 1);
  g_Progress.Reset();
  if (!LoadStageFile(name.c_str(), flag, &g_StageSettings)) return 0;
  g_Progress.m_nStageNo = 1;
  g_Progress.m_nSubStage = 1;
  // A stage named at start-up is a test play: its lives never run out.
  SetStartingLives(2, g_bFreeStageStart != 0 || g_SystemData.m_UnlimitedLives.At(2) != 0);
  MakeRelativePath(name);
  g_Progress.SetStageName(name, 0, 0, 0);
  return 1;
}
