#include "bench_stage_support.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "draw/surface/surface.h"
#include "stage_run.h"

bool PrepareSampleStage(const char* stageFile) {
  static const bool ok = [] {
    const char* v = std::getenv("PLAYER_BENCH_GAME");
    const std::string game = v && *v ? v : std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
    if (chdir(game.c_str()) != 0) return false;
    return LoadProject() && (g_bDDInitDone || OpenDrawing(false));
  }();
  return ok && LoadStageFile(stageFile);
}

plat::input::ScriptedInput& WalkRightScript() {
  static plat::input::ScriptedInput script;
  static const bool parsed = [] {
    std::string error;
    return script.Parse("0 RIGHT\n", error);
  }();
  (void)parsed;
  return script;
}
