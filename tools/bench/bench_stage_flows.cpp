// Flows that act on many flows at once, on a character of the sample's cave stage:
//  - BM_RestartingFlows/n: one run of n "ステージ開始前" flows, each of which restarts all
//    the others ("開始" of "このフロー以外全て"), as the stage's set-up starts the first;
//  - BM_DeleteFlows/n: n one-command flows of one letter removed by one "削除" (the
//    item's, which the flow operation on another character does alike);
//  - BM_PendingFlowChanges/n and BM_PendingFlowChangesOneByOne/n: a step of n flows that
//    each gave the hero an item whose list replaces the flow of letter B (the first of
//    the hero's): the step's n changes applied together, as the hero does after its
//    pass, and one by one, as each change alone does: by a removal and a set-up, and
//    as an item's change given outside the hero's pass is applied
//    (BM_DirectFlowReplaces/n, the letter found in its index and replaced in place).
//    Per change;
//  - BM_PendingFlowAdds/n: the step where multiplying flows reach the stage's bound: n
//    queued changes that each add the same two flows.  Per flow that joins;
//  - BM_RestartEachOther/n and BM_RestartEachOtherVisitingAll/n: a pass of n running
//    flows, each of which restarts all the others at every step (so each restarts the
//    n - 1 others): as the player does it, passing over the flows that a restart would
//    leave as they are, and visiting every flow at each restart.
//  - BM_MinimalFlowConditions/n: a flow of n minimal start conditions (bodies of no
//    members) read from a file and copied as a character's definition is at the stage's
//    start; per condition, "held_B" what the flow and its copy hold;
//  - BM_MinimalKeySteps/n: a character's check of a flow of n minimal key steps (which
//    match wherever the history stands), as every frame makes it; per step.
// Per flow: "ns" the time, "alloc_B" what the step allocates, "file_B" the bytes the
// flow takes in a stage file.  One frame is 16.7 ms; "frame_share" is the step as a
// fraction of it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_clock.h"
#include "bench_stage_support.h"
#include "data/flow/flow.h"
#include "data/tables/cmd_kinds.h"
#include "foundation/datafile.h"
#include "foundation/globals.h"
#include "shell/game.h"
#include "stage/chara/chara.h"
#include "stage/chara/flow_groups.h"
#include "stage/chara/flow_op_marks.h"
#include "stage/chara/hero.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace {

constexpr double kFrameNs = 1e9 / 60.0;
constexpr int kLetterA = 1;

cFlowCmd Cmd(int kind, std::vector<int32_t> params, bool noWait) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  for (size_t i = 0; i < params.size(); ++i) c.m_Params.At(static_cast<int>(i)) = params[i];
  c.m_cNoWait = noWait ? 1 : 0;
  c.m_sUseTime = 0;
  return c;
}

cFlow FlowOf(cFlowCmd cmd, int trigger, int letter) {
  cFlow f;
  f.m_cTrigger = static_cast<uint8_t>(trigger);
  f.m_cGroup = static_cast<uint8_t>(letter);
  f.m_Cmds.push_back(cmd);
  return f;
}

// The bytes one of the flows takes in a stage file.
double FileBytesPerFlow(cSafeVector<cFlow> flows) {
  char path[] = "/tmp/bench_flows_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0 || flows.empty()) return 0;
  close(fd);
  uint64_t bytes = 0;
  {
    cDataFile file(std::fopen(path, "wb"), true);
    WriteFlowVector(flows, &file);
    bytes = file.Tell();
  }
  std::remove(path);
  return static_cast<double>(bytes) / static_cast<double>(flows.size());
}

// The stage-play mode of the sample's cave stage, entered once.
cModeStage* CaveMode() {
  static cModeStage* mode = [] {
    if (!PrepareSampleStage("data\\stgz\\c02-1.stgz")) return static_cast<cModeStage*>(nullptr);
    cModeStage* m = EnterFreeStage(1);
    if (m) m->SetStage(1, 0);
    return m;
  }();
  return mode;
}

void Report(benchmark::State& state, double perStepNs, uint64_t allocated, int n, double fileBytes) {
  const double steps = static_cast<double>(state.iterations());
  state.counters["ns"] = perStepNs / n;
  state.counters["alloc_B"] = static_cast<double>(allocated) / steps / n;
  state.counters["file_B"] = fileBytes;
  state.counters["frame_share"] = perStepNs / kFrameNs;
}

void BM_RestartingFlows(benchmark::State& state) {
  if (!CaveMode()) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  cChara chara;
  for (int i = 0; i < n; ++i)
    chara.m_Data.m_Flows.push_back(
        FlowOf(Cmd(CMD_FLOW_OP, {FLOWOP_START, FLOWSCOPE_OTHERS}, true), TRIGGER_BEFORE_STAGE, 0));
  chara.SetupFlows(chara.m_Data.m_Flows, false, -1);
  const double fileBytes = FileBytesPerFlow(chara.m_Data.m_Flows);
  const uint64_t allocated = HeapNow().allocated;
  const double start = NowNs();
  for (auto _ : state) {
    g_pModeStage->m_pCurChara = &chara;
    chara.m_FlowRuns[0].Start(&chara);
    chara.ResetTriggerMarks();
  }
  const double ns = NowNs() - start;
  Report(state, ns / static_cast<double>(state.iterations()), HeapNow().allocated - allocated, n, fileBytes);
  g_pModeStage->m_pCurChara = nullptr;
}

// Each iteration sets up a character with the flows and readies what `act` needs
// (untimed), then times `act` and what it allocates; reported per one of n.
template <class Ready, class Act>
void TimeOnNewCharacter(benchmark::State& state, const cSafeVector<cFlow>& flows, Ready ready, Act act, int n,
                        double fileBytes) {
  double ns = 0;
  uint64_t allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    cChara chara;
    chara.m_Data.m_Flows = flows;
    chara.SetupFlows(chara.m_Data.m_Flows, false, -1);
    auto readied = ready();
    const uint64_t before = HeapNow().allocated;
    const double start = NowNs();
    state.ResumeTiming();
    act(chara, readied);
    state.PauseTiming();
    ns += NowNs() - start;
    allocated += HeapNow().allocated - before;
    benchmark::DoNotOptimize(chara.m_FlowRuns.data());
    state.ResumeTiming();
  }
  Report(state, ns / static_cast<double>(state.iterations()), allocated, n, fileBytes);
}

void BM_DeleteFlows(benchmark::State& state) {
  if (!CaveMode()) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  cSafeVector<cFlow> flows(static_cast<size_t>(n), FlowOf(Cmd(CMD_WAIT, {}, false), TRIGGER_NONE, kLetterA));
  TimeOnNewCharacter(
      state, flows, [] { return 0; }, [](cChara& chara, int) { chara.RemoveFlowGroup(kLetterA); }, n,
      FileBytesPerFlow(flows));
}

// The hero's flows of the step: letter B first, then the n flows that gave the items.
// together: as the hero's queued changes; else each as it comes, by a removal and a set-up
// (direct: as an item's change given outside the hero's pass, ReplaceFlowGroup).
void PendingChanges(benchmark::State& state, bool together, bool direct = false) {
  if (!CaveMode()) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  constexpr int kLetterB = 2;
  const int n = static_cast<int>(state.range(0));
  cSafeVector<cFlow> flows(1, FlowOf(Cmd(CMD_WAIT, {}, false), TRIGGER_NONE, kLetterB));
  flows.insert(flows.end(), static_cast<size_t>(n), FlowOf(Cmd(CMD_WAIT, {}, false), TRIGGER_ALWAYS, 0));
  const cSafeVector<cFlow> replacement(1, flows[0]);
  TimeOnNewCharacter(
      state, flows, [&] { return std::vector<cSafeVector<cFlow>>(static_cast<size_t>(n), replacement); },
      [&](cChara& chara, std::vector<cSafeVector<cFlow>>& lists) {
        if (together) {
          std::vector<FLOWCHANGE> changes;
          changes.reserve(lists.size());
          for (cSafeVector<cFlow>& l : lists) changes.push_back(FLOWCHANGE{FLOWCHANGE_REPLACE, kLetterB, &l});
          chara.ChangeFlows(changes);
        } else if (direct) {
          for (cSafeVector<cFlow>& l : lists) chara.ReplaceFlowGroup(kLetterB, l);
        } else {
          cFlowGroupIndex::SetInUse(false);
          for (cSafeVector<cFlow>& l : lists) chara.SetupFlows(l, true, chara.RemoveFlowGroup(kLetterB));
          cFlowGroupIndex::SetInUse(true);
        }
      },
      n, FileBytesPerFlow(replacement));
}
void BM_PendingFlowChanges(benchmark::State& state) { PendingChanges(state, true); }
// The step where multiplying flows reach the stage's bound on commands: the hero's n
// flows each gave an item whose list adds two flows, so 2n flows join at once.
void BM_PendingFlowAdds(benchmark::State& state) {
  if (!CaveMode()) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  const cSafeVector<cFlow> flows(static_cast<size_t>(n), FlowOf(Cmd(CMD_WAIT, {}, false), TRIGGER_ALWAYS, 0));
  const cSafeVector<cFlow> added(2, flows[0]);
  TimeOnNewCharacter(
      state, flows, [] { return 0; },
      [&](cChara& chara, int) {
        const std::vector<FLOWCHANGE> changes(static_cast<size_t>(n), FLOWCHANGE{FLOWCHANGE_ADD, 0, &added});
        chara.ChangeFlows(changes);
      },
      2 * n, FileBytesPerFlow(added));
}

void BM_PendingFlowChangesOneByOne(benchmark::State& state) { PendingChanges(state, false); }
void BM_DirectFlowReplaces(benchmark::State& state) { PendingChanges(state, false, true); }


void RestartEachOther(benchmark::State& state, bool bMarks) {
  if (!CaveMode()) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  const int n = static_cast<int>(state.range(0));
  cChara chara;
  for (int i = 0; i < n; ++i) {
    cFlow f = FlowOf(Cmd(CMD_FLOW_OP, {FLOWOP_START, FLOWSCOPE_OTHERS}, true), TRIGGER_ALWAYS, 0);
    f.m_Cmds.push_back(Cmd(CMD_WAIT, {}, false));
    f.m_Cmds.back().m_sUseTime = 10;
    chara.m_Data.m_Flows.push_back(f);
  }
  chara.SetupFlows(chara.m_Data.m_Flows, false, -1);
  for (cFlowRun& r : chara.m_FlowRuns) r.Start(&chara);
  chara.m_nHP = 1;  // a pass ends at a character out of hit points
  const double fileBytes = FileBytesPerFlow(chara.m_Data.m_Flows);
  cFlowOpMarks::SetInUse(bMarks);
  const uint64_t allocated = HeapNow().allocated;
  const double start = NowNs();
  for (auto _ : state) {
    g_pModeStage->m_pCurChara = &chara;
    charapass::StepFlows(chara, 0, false);
    charapass::CleanUpFlows(chara);
  }
  const double ns = NowNs() - start;
  cFlowOpMarks::SetInUse(true);
  Report(state, ns / static_cast<double>(state.iterations()), HeapNow().allocated - allocated, n, fileBytes);
  g_pModeStage->m_pCurChara = nullptr;
  charapass::ClearScene();
}
void BM_RestartEachOther(benchmark::State& state) { RestartEachOther(state, true); }
void BM_RestartEachOtherVisitingAll(benchmark::State& state) { RestartEachOther(state, false); }

// A flow of n minimal conditions or key steps, as a file holds them: the field and
// string counts of the flow, then the lists.
std::string MinimalListsFlow(uint32_t conds, uint32_t keySteps) {
  std::string bytes;
  auto u32 = [&bytes](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  u32(0);  // no members
  u32(0);  // no strings
  u32(conds);
  for (uint32_t i = 0; i < conds; ++i) u32(0), u32(0);
  u32(keySteps);
  for (uint32_t i = 0; i < keySteps; ++i) u32(0), u32(0), u32(0);
  u32(0);  // no commands
  return bytes;
}

// Reads the flow body into flow; false when the file cannot be made.
bool ReadFlowBody(const std::string& bytes, cFlow& flow) {
  FILE* f = std::tmpfile();
  if (!f) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  cDataFile file(f, false);
  g_nReadVersion = kDataVersion;
  flow.Load(&file);
  return !file.Ended();
}

void BM_MinimalFlowConditions(benchmark::State& state) {
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  const std::string bytes = MinimalListsFlow(n, 0);
  double ns = 0;
  int64_t held = 0;
  for (auto _ : state) {
    const int64_t before = HeapNow().held;
    const double start = NowNs();
    cSafeVector<cFlow> flows(1);
    if (!ReadFlowBody(bytes, flows[0])) {
      state.SkipWithError("the flow could not be read");
      return;
    }
    cSafeVector<cFlow> copy = flows;
    ns += NowNs() - start;
    held = HeapNow().held - before;
    benchmark::DoNotOptimize(copy.data());
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["ns"] = ns / steps / n;
  state.counters["held_B"] = static_cast<double>(held) / n;
  state.counters["file_B"] = static_cast<double>(bytes.size() - 20) / n;
}

void BM_MinimalKeySteps(benchmark::State& state) {
  if (!CaveMode() || !FirstHero()) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  const uint32_t n = static_cast<uint32_t>(state.range(0));
  const std::string bytes = MinimalListsFlow(0, n);
  cChara chara;
  chara.m_Data.m_Flows.resize(1);
  if (!ReadFlowBody(bytes, chara.m_Data.m_Flows[0])) {
    state.SkipWithError("the flow could not be read");
    return;
  }
  chara.SetupFlows(chara.m_Data.m_Flows, false, -1);
  g_pModeStage->m_pCurChara = &chara;
  const uint64_t allocated = HeapNow().allocated;
  const double start = NowNs();
  for (auto _ : state) benchmark::DoNotOptimize(chara.CheckKeyConds(chara.m_FlowRuns[0]));
  const double ns = NowNs() - start;
  Report(state, ns / static_cast<double>(state.iterations()), HeapNow().allocated - allocated, static_cast<int>(n),
         static_cast<double>(bytes.size() - 20) / n);
  state.counters["visited"] = static_cast<double>(chara.m_FlowRuns[0].m_KeySteps.size());
  g_pModeStage->m_pCurChara = nullptr;
}

}  // namespace

BENCHMARK(BM_MinimalFlowConditions)->Arg(1000)->Arg(496628)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MinimalKeySteps)->Arg(1000)->Arg(332137)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestartingFlows)->DenseRange(4, 12, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeleteFlows)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PendingFlowChanges)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PendingFlowAdds)->Arg(1000)->Arg(15000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestartEachOther)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RestartEachOtherVisitingAll)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DirectFlowReplaces)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PendingFlowChangesOneByOne)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);
