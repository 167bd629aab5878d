// Whole play frames (simulation and drawing, DirectDraw 32 bits in a window, no
// present) of the sample's largest stage and of a generated 1000 x 100 stage with 500
// walking characters, each with the hero walking right; and the set-up of an attempt
// (SetStage) of each.  One frame is 16.7 ms; "frame_share" is the time per frame as a
// fraction of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/project/stage_data.h"
#include "platform/input/scripted.h"
#include "shell/game.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "bench_stage_support.h"
#include "stage_run.h"

namespace {

std::string SampleFolder() {
  if (const char* v = std::getenv("PLAYER_BENCH_GAME"); v && *v) return v;
  return std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
}

// The project is loaded and the drawing layer opened once for every benchmark.
bool Prepare() {
  static const bool ok = [] {
    if (chdir(SampleFolder().c_str()) != 0) return false;
    return LoadProject() && OpenDrawing(false);
  }();
  return ok;
}

// A 1000 x 100 stage: a floor with a gap every 37 columns and a wall every 113, 500 of
// the first stage's walkers spread over it.
void GenerateStage() {
  cStageData& s = g_PlayStage;
  cBlockData floor;
  for (const cBlockData& b : s.m_Blocks)
    if (b.m_cHit == BLOCKHIT_SOLID) {
      floor = b;
      break;
    }
  cCharaData walker;
  for (const cCharaData& c : s.m_Charas)
    if (c.m_cSide == 1) {
      walker = c;
      break;
    }
  cCharaData hero;
  for (const cCharaData& c : s.m_Charas)
    if (c.m_cSide != 1) {
      hero = c;
      break;
    }
  s.m_nWidth = 1000;
  s.m_nHeight = 100;
  s.m_nWidthDots = 1000 * 32;
  s.m_nHeightDots = 100 * 32;
  s.m_Blocks.clear();
  s.m_Charas.clear();
  for (int x = 0; x < 1000; ++x) {
    if (x % 37 == 36) continue;
    for (int y = 97; y < 100; ++y) {
      floor.m_wX = static_cast<uint16_t>(x);
      floor.m_wY = static_cast<uint16_t>(y);
      s.m_Blocks.push_back(floor);
    }
    if (x % 113 == 50)
      for (int y = 94; y < 97; ++y) {
        floor.m_wX = static_cast<uint16_t>(x);
        floor.m_wY = static_cast<uint16_t>(y);
        s.m_Blocks.push_back(floor);
      }
  }
  hero.m_wX = 2;
  hero.m_wY = 96;
  s.m_Charas.push_back(hero);
  for (int i = 0; i < 500; ++i) {
    walker.m_wX = static_cast<uint16_t>(10 + (i * 2) % 990);
    walker.m_wY = static_cast<uint16_t>(96 - (i % 3) * 10);
    walker.m_nCarriedItem = -1;
    s.m_Charas.push_back(walker);
  }
  g_StageSettings = s;
}

bool LoadBenchStage(bool generated) {
  // The sample's largest stage is its second (the cave).
  if (!LoadStageFile(generated ? ChooseStage() : "data\\stgz\\c02-1.stgz")) return false;
  if (generated) GenerateStage();
  return true;
}

void BM_PlayFrame(benchmark::State& state) {
  const bool generated = state.range(0) != 0;
  if (!Prepare() || !LoadBenchStage(generated)) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  plat::input::InstallScript(&WalkRightScript());
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) {
    state.SkipWithError("no stage-play mode");
    return;
  }
  // Up to play: the fade and the banners.
  for (int i = 0; i < 400 && mode->m_nState != STAGE_PLAY; ++i) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
  }
  int frame = 0;
  for (auto _ : state) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
    if (++frame == 600 || mode->m_nState != STAGE_PLAY) {  // start again every ten seconds
      state.PauseTiming();
      mode->SetStage(1, 0);
      mode->m_nState = STAGE_PLAY;
      frame = 0;
      state.ResumeTiming();
    }
  }
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_Game.DeleteModes();
  plat::input::InstallScript(nullptr);
}
BENCHMARK(BM_PlayFrame)->Arg(0)->Arg(1)->ArgName("generated")->Unit(benchmark::kMicrosecond);

void BM_StageSetUp(benchmark::State& state) {
  const bool generated = state.range(0) != 0;
  if (!Prepare() || !LoadBenchStage(generated)) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) {
    state.SkipWithError("no stage-play mode");
    return;
  }
  for (auto _ : state) mode->SetStage(1, 0);
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_Game.DeleteModes();
}
BENCHMARK(BM_StageSetUp)->Arg(0)->Arg(1)->ArgName("generated")->Unit(benchmark::kMillisecond);

}  // namespace
