// Placed items: the sample's first stage made 2,000 columns wide and given N placed
// items spread over it (kind 0: a new item definition as the editing tool makes it;
// kind 1: a copy of the stage's own first item, a coin with its command; kind 2: new items
// all on one cell two columns right of the hero; kind 3: new items all on one cell three
// columns left of the hero, which stands, so that the pile stays in view and is drawn
// every frame), written to a file and read back as the loader reads it, then played with
// the hero walking right (kinds 0 to 2).
//
// Per item: "file_B" the bytes it takes in the file, "load_B" the heap the stage record
// holds for it once read, "play_B" what the attempt holds for it beyond that after the
// set-up and the frames run (both beside the same stage without items); "setup_ms" the
// attempt's set-up.  One frame is 16.7 ms; "frame_share" is a play frame as a fraction
// of it.
//
// BM_SamplePictures: the dots the pictures of each sample stage hold once it has played
// 120 frames ("Mdots"), beside the pictures' budget ("budget_share").
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench_stage_support.h"
#include "data/project/stage_data.h"
#include "draw/surface/picture_budget.h"
#include "platform/input/scripted.h"
#include "shell/game.h"
#include "stage/input/input.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace {

// <chrono> does not build with the game's execution character set.
double NowMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

constexpr int kWidth = 2000;
constexpr int kWarmFrames = 300;

// The generated stage, written to a file: its bytes.
long WriteItemStage(int n, int kind, const std::string& path) {
  cStageData& s = g_PlayStage;
  cItemData item;
  if (kind == 1 && !s.m_Items.empty()) item = s.m_Items.At(0);
  const int hero = s.FindHero();
  const int heroX = hero >= 0 ? s.m_Charas.At(hero).m_wX : 0, heroY = hero >= 0 ? s.m_Charas.At(hero).m_wY : 1;
  s.m_nWidth = kWidth;
  s.m_nWidthDots = kWidth * 32;
  s.m_Items.clear();
  s.m_Items.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const bool pile = kind >= 2;
    const int pileX = kind == 2 ? heroX + 2 : (heroX >= 3 ? heroX - 3 : heroX + 3);
    item.m_wX = static_cast<uint16_t>(pile ? pileX : (i * 7) % kWidth);
    item.m_wY = static_cast<uint16_t>(pile ? heroY : 1 + (i * 3) % (s.m_nHeight - 2));
    s.m_Items.push_back(item);
  }
  if (!s.SaveFile(path.c_str())) return -1;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long bytes = std::ftell(f);
  std::fclose(f);
  return bytes;
}

struct Figures {
  long fileBytes = 0;
  int64_t loadHeap = 0, playHeap = 0;
  double setupMs = 0;
};

// Loads the stage of n items of kind, sets an attempt up and plays it up to the first
// play frame and kWarmFrames more; the mode is left running for the caller.
cModeStage* PlayItemStage(int n, int kind, Figures& fig) {
  if (!PrepareSampleStage("data\\stgz\\c01-1.stgz")) return nullptr;
  const std::string path = "/tmp/bench_items_" + std::to_string(getpid()) + ".stgz_000";
  fig.fileBytes = WriteItemStage(n, kind, path);
  g_Game.DeleteModes();
  g_PlayStage = cStageData();
  g_StageSettings = cStageData();
  const int64_t before = HeapNow().held;
  const bool loaded = fig.fileBytes > 0 && g_PlayStage.LoadFile(path.c_str()) == 1;
  std::remove(path.c_str());
  if (!loaded) return nullptr;
  g_StageSettings.CopySettings(g_PlayStage);
  fig.loadHeap = HeapNow().held - before;
  plat::input::InstallScript(kind == 3 ? &StandScript() : &WalkRightScript());
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) return nullptr;
  const double t0 = NowMs();
  mode->SetStage(1, 0);
  fig.setupMs = NowMs() - t0;
  for (int i = 0; i < 400 && mode->m_nState != STAGE_PLAY; ++i) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
  }
  for (int i = 0; i < kWarmFrames; ++i) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
  }
  fig.playHeap = HeapNow().held - before - fig.loadHeap;
  return mode;
}

// The same stage without items, for what the items add (the second of two runs: the
// first makes what the game makes once, its surfaces and caches).
const Figures& Empty() {
  static const Figures fig = [] {
    Figures f;
    for (int run = 0; run < 2; ++run) {
      PlayItemStage(0, 0, f);
      g_Game.DeleteModes();
      plat::input::InstallScript(nullptr);
    }
    return f;
  }();
  return fig;
}

void BM_PlacedItems(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int kind = static_cast<int>(state.range(1));
  const Figures empty = Empty();
  Figures fig;
  cModeStage* mode = PlayItemStage(n, kind, fig);
  if (!mode) {
    state.SkipWithError("the sample's stage could not be made or played");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    g_Game.ReadInput(g_Inputs);
    mode->Run();
    if (++frame == 600 || mode->m_nState != STAGE_PLAY) {
      state.PauseTiming();
      mode->SetStage(1, 0);
      mode->m_nState = STAGE_PLAY;
      frame = 0;
      state.ResumeTiming();
    }
  }
  const double per = n > 0 ? 1.0 / n : 0;
  state.counters["file_B"] = static_cast<double>(fig.fileBytes - empty.fileBytes) * per;
  state.counters["load_B"] = static_cast<double>(fig.loadHeap - empty.loadHeap) * per;
  state.counters["play_B"] = static_cast<double>(fig.playHeap - empty.playHeap) * per;
  state.counters["setup_ms"] = fig.setupMs;
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_Game.DeleteModes();
  plat::input::InstallScript(nullptr);
}
BENCHMARK(BM_PlacedItems)
    ->Args({1000, 0})
    ->Args({50000, 0})
    ->Args({400000, 0})
    ->Args({1000, 1})
    ->Args({50000, 1})
    ->Args({1000, 2})
    ->Args({400000, 2})
    ->Args({1000, 3})
    ->Args({50000, 3})
    ->Args({400000, 3})
    ->ArgNames({"items", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

// The headless run's input on the sample (tools/headless/sample.input): it answers the
// messages that wait for a key.
plat::input::ScriptedInput& SampleScript() {
  static plat::input::ScriptedInput script;
  static const bool parsed = [] {
    std::string source = __FILE__, error;
    source = source.substr(0, source.rfind('/'));
    return script.LoadFile(source + "/../headless/sample.input", error);
  }();
  (void)parsed;
  return script;
}

void BM_SamplePictures(benchmark::State& state) {
  static const char* const kStages[] = {"c01-1", "c02-1", "c03-1", "c04-1", "m01-1"};
  const std::string stage = std::string("data\\stgz\\") + kStages[state.range(0)] + ".stgz";
  if (!PrepareSampleStage(stage.c_str())) {
    state.SkipWithError("the sample's stage could not be loaded");
    return;
  }
  plat::input::ScriptedInput& script = SampleScript();
  script.SetFrame(0);
  plat::input::InstallScript(&script);
  cModeStage* mode = EnterFreeStage(1);
  int64_t held = 0;
  for (auto _ : state) {
    for (int i = 0; mode && i < 120 && mode->m_nState <= STAGE_PLAY; ++i) {
      g_Game.ReadInput(g_Inputs);
      mode->Run();
      plat::input::AdvanceActiveScript();
    }
    held = picture_budget::Held();
  }
  state.counters["Mdots"] = static_cast<double>(held) / (1 << 20);
  state.counters["budget_share"] = static_cast<double>(held) / static_cast<double>(picture_budget::kMaxDots);
  g_Game.DeleteModes();
  plat::input::InstallScript(nullptr);
}
BENCHMARK(BM_SamplePictures)->DenseRange(0, 4)->ArgName("stage")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
