// Item lists that give each other: on the hero of the sample's cave stage, a step that
// gives item 1 of D items, where item i's list gives item i + 1 twice (the last gives
// nothing), so that a step without a bound would run 2^D - 1 lists.  BM_ItemLevels/D
// times one such step (the count of the step's item commands started again first, as
// each play step does).
// Per item command the step runs ("cmds", two a list): "ns" the time, "alloc_B" what the
// step allocates; "file_B" the bytes an item takes in a stage file.  One frame is
// 16.7 ms; "frame_share" is the step as a fraction of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "../sample_cmds.h"
#include "bench_clock.h"
#include "bench_stage_support.h"
#include "data/project/stage_data.h"
#include "flow/cmds/record_cmds.h"
#include "flow/items/item_cmds.h"
#include "shell/game.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace {
using sample_cmds::GetItem;

constexpr double kFrameNs = 1e9 / 60.0;

// The bytes the stage file grows by per item of `items`.
double FileBytesPerItem(const cSafeVector<cItemData>& items) {
  const std::string path = "/tmp/bench_item_lists_" + std::to_string(getpid()) + ".stgz_000";
  auto bytes = [&](const cSafeVector<cItemData>& palette) {
    cStageData s = g_PlayStage;
    s.m_ItemPalette = palette;
    if (!s.SaveFile(path.c_str())) return 0L;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0L;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
  };
  const long without = bytes(g_PlayStage.m_ItemPalette);
  cSafeVector<cItemData> palette = g_PlayStage.m_ItemPalette;
  palette.insert(palette.end(), items.begin(), items.end());
  const long with = bytes(palette);
  std::remove(path.c_str());
  return items.empty() ? 0 : static_cast<double>(with - without) / static_cast<double>(items.size());
}

void BM_ItemLevels(benchmark::State& state) {
  static cModeStage* mode = [] {
    if (!PrepareSampleStage("data\\stgz\\c02-1.stgz")) return static_cast<cModeStage*>(nullptr);
    cModeStage* m = EnterFreeStage(1);
    if (m) m->SetStage(1, 0);
    return m;
  }();
  cHero* hero = FirstHero();
  if (!mode || !hero) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  const int levels = static_cast<int>(state.range(0));
  const cSafeVector<cItemData> saved = g_PlayStage.m_ItemPalette;
  const int first = static_cast<int>(saved.size());
  cSafeVector<cItemData> items(static_cast<size_t>(levels));
  for (int i = 0; i + 1 < levels; ++i) {
    items[static_cast<size_t>(i)].m_Cmds.push_back(GetItem(first + i + 1));
    items[static_cast<size_t>(i)].m_Cmds.push_back(GetItem(first + i + 1));
  }
  const double fileBytes = FileBytesPerItem(items);
  g_PlayStage.m_ItemPalette.insert(g_PlayStage.m_ItemPalette.end(), items.begin(), items.end());
  cFlowCmd give = GetItem(first);
  mode->m_pCurChara = nullptr;
  const int quit = mode->m_bQuit;
  mode->m_bQuit = 1;  // no box at the step that reaches the bound
  const uint64_t allocated = HeapNow().allocated;
  const double start = NowNs();
  for (auto _ : state) {
    StartItemListStep();
    CmdGetItem(*hero, give);
  }
  const double ns = (NowNs() - start) / static_cast<double>(state.iterations());
  const double alloc = static_cast<double>(HeapNow().allocated - allocated) / static_cast<double>(state.iterations());
  const double cmds = static_cast<double>(ItemListCmdsThisStep());
  mode->m_bQuit = quit;
  g_PlayStage.m_ItemPalette = saved;
  state.counters["cmds"] = cmds;
  state.counters["ns"] = cmds > 0 ? ns / cmds : 0;
  state.counters["alloc_B"] = cmds > 0 ? alloc / cmds : 0;
  state.counters["file_B"] = fileBytes;
  state.counters["frame_share"] = ns / kFrameNs;
}
BENCHMARK(BM_ItemLevels)->DenseRange(4, 24, 4)->Unit(benchmark::kMillisecond);

}  // namespace
