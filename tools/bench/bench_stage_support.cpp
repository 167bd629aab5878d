/*
 * Makes the sample game's folder the working directory and loads its project on the first call,
 * loads a stage on each successful one, and hands all callers the same two input scripts.
 */
#include "bench_stage_support.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "draw/surface/surface.h"
#include "stage_run.h"

bool PrepareSampleStage(const char* stageFile) {
  // The first result is kept: after a failure every later call returns false without trying again.
  static const bool ok = [] {
    const char* v = std::getenv("PLAYER_BENCH_GAME");
    const std::string game = v && *v ? v : std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
    if (chdir(game.c_str()) != 0) return false;
    return LoadProject() && (g_bDDInitDone || OpenDrawing(false));
  }();
  return ok && LoadStageFile(stageFile);
}

namespace {
// A script of one line, parsed once.
plat::input::ScriptedInput& Parsed(plat::input::ScriptedInput& script, const char* text) {
  std::string error;
  script.Parse(text, error);
  return script;
}
}  // namespace

plat::input::ScriptedInput& WalkRightScript() {
  static plat::input::ScriptedInput script;
  // Initialising this static reference is what runs the parse, on the first call only.
  static plat::input::ScriptedInput& parsed = Parsed(script, "0 RIGHT\n");
  return parsed;
}

plat::input::ScriptedInput& StandScript() {
  static plat::input::ScriptedInput script;
  static plat::input::ScriptedInput& parsed = Parsed(script, "0 -\n");
  return parsed;
}
