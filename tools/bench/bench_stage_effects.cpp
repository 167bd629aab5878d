// Screen effects over the sample's largest stage (the cave), DirectDraw 32 bits in a
// window, no present: whole play frames with one full-screen effect running, per kind,
// and the effect's own drawing over a drawn frame.  The goal is a frame under 4 ms on
// one core with any effect.  "frame_share" is the time per frame as a fraction of
// 16.7 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "data/project/database.h"
#include "data/tables/runtime_tables.h"
#include "platform/input/scripted.h"
#include "shell/game.h"
#include "stage/effect_param_setup.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "bench_stage_support.h"
#include "stage_run.h"

namespace {

std::string SampleFolder() {
  if (const char* v = std::getenv("PLAYER_BENCH_GAME"); v && *v) return v;
  return std::string(PLAYER_BENCH_BUILD_DIR) + "/sample";
}

// The rows of the benchmark: row k < 14 of kind k, long and repeating, with values that
// make each distortion cover the screen; rows 14 and 15 hold the lens and the mosaic at
// middle values (row 12 starts at the weakest lens, row 13 at mosaic cells of one dot).
constexpr int kBenchRows = 16;
const int kRows[kBenchRows][6] = {
    {0, 9999, 0, 0, 0, 0},     {1, 9999, 0, 0, 640, 100},  {2, 9999, 8, 40, 0, 0},   {3, 9999, 8, 40, 0, 0},
    {4, 9999, 0, 64, 15, 0},   {5, 9999, 0, 64, 20, 0},    {6, 9999, 0, 64, 4, 8},   {7, 9999, 0, 64, 4, 10},
    {8, 9999, 10, 0, 0, 0},    {9, 9999, 0, 1440, 0, 0},   {10, 9999, 640, 100, 8, 0}, {11, 9999, 640, 1280, 0, 0},
    {12, 9999, 1500, 5, 0, 0}, {13, 9999, 1, 60, 0, 0},    {12, 9999, 750, 750, 0, 0}, {13, 9999, 8, 8, 0, 0}};

// The project loaded, the drawing layer opened and the benchmark's rows appended to
// the screen-effect table once; benchmark row k is table row first + k.
int Prepare() {
  static const int first = [] {
    if (chdir(SampleFolder().c_str()) != 0 || !LoadProject() || !OpenDrawing(false)) return -1;
    cSafeVector<cScrEffectData>& table = g_Database.m_ScrEffect;
    const int at = static_cast<int>(table.size());
    for (const auto& row : kRows) {
      table.emplace_back();
      table.back().m_nKind = row[0];
      for (int p = 0; p < 5; ++p) table.back().m_nParam[p] = row[p + 1];
    }
    g_Database.FillEffectCopies();
    BuildScrEffectSlots(g_ScrEffectParam, g_ScrEffectParamRev);
    return at;
  }();
  return first;
}

// The stage entered and played up to the play state; null when it cannot be.
cModeStage* EnterCave(benchmark::State& state) {
  const int first = Prepare();
  if (first < 0 || !LoadStageFile("data\\stgz\\c02-1.stgz")) {
    state.SkipWithError("the sample game could not be loaded");
    return nullptr;
  }
  plat::input::InstallScript(&WalkRightScript());
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) {
    state.SkipWithError("no stage-play mode");
    return nullptr;
  }
  for (int i = 0; i < 400 && mode->m_nState != STAGE_PLAY; ++i) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
  }
  return mode;
}

void Finish(benchmark::State& state) {
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_Game.DeleteModes();
  plat::input::InstallScript(nullptr);
}

// Whole play frames with the effect of benchmark row range(0) running (row 0: none).
void BM_PlayFrameWithScreenEffect(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  cModeStage* mode = EnterCave(state);
  if (!mode) return;
  const int row = Prepare() + kind;
  if (kind != 0) mode->m_ScreenEffect.Start(row, 0, 1);
  int frame = 0;
  for (auto _ : state) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
    if (++frame == 600 || mode->m_nState != STAGE_PLAY) {  // start again every ten seconds
      state.PauseTiming();
      mode->SetStage(1, 0);
      mode->m_nState = STAGE_PLAY;
      if (kind != 0) mode->m_ScreenEffect.Start(row, 0, 1);
      frame = 0;
      state.ResumeTiming();
    }
  }
  Finish(state);
}
BENCHMARK(BM_PlayFrameWithScreenEffect)->DenseRange(0, kBenchRows - 1)->ArgName("row")->Unit(
    benchmark::kMicrosecond);

// The effect's drawing alone, over one drawn frame of the stage.
void BM_ScreenEffectOnly(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  cModeStage* mode = EnterCave(state);
  if (!mode) return;
  mode->m_ScreenEffect.Start(Prepare() + kind, 0, 1);
  mode->DrawStage(1, 0, 0, 0);
  for (auto _ : state) mode->RunScreenEffect(0);
  Finish(state);
}
BENCHMARK(BM_ScreenEffectOnly)->DenseRange(1, kBenchRows - 1)->ArgName("row")->Unit(benchmark::kMicrosecond);

}  // namespace
