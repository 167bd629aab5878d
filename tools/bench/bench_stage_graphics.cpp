// Loading the stage graphics of the sample's largest stage (DirectDraw 32 bits in a
// window): the shot cell sheets and the character, sword and effect picture groups,
// alone and together with the 65 pictures of the stage set (its backgrounds included),
// as entering stage play from another mode loads them.  The goal is under 50 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench_stage_support.h"
#include "draw/surface/surface.h"
#include "shell/game.h"
#include "stage/draw/stage_surfaces.h"
#include "stage/mode/mode_hooks.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace {

void BM_StageGraphics(benchmark::State& state) {
  const bool withSlots = state.range(0) != 0;
  cModeStage* mode = PrepareSampleStage("data\\stgz\\c02-1.stgz") ? EnterFreeStage(1) : nullptr;
  if (!mode) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  for (auto _ : state) {
    if (withSlots) {
      SetBackSlotFiles();
      LoadStageSurfaces(0);
    }
    LoadStageGraphics();
  }
  g_Game.DeleteModes();
}
BENCHMARK(BM_StageGraphics)->Arg(0)->Arg(1)->ArgName("stage_set")->Unit(benchmark::kMillisecond);

}  // namespace
