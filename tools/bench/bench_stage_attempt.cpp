// The start of a stage attempt (SetStage, as a retry makes it) on the sample's cave
// stage whose flows hold about kMaxStageFlowCmds commands once unrolled: 32 placed
// characters of two copies each with one flow of about 1,000 commands (moves, shots,
// flow operations with a condition list, waits, status operations), or the hero's walk
// flow looping its movement to the bound.  The commands are written to a file and read
// back, so the stage record holds them as a loaded stage does.
//
// Per command: "file_B" the bytes it takes in the file and "record_B" the heap it takes
// in the stage record (both per stored command), "alloc_B" what an attempt start
// allocates and "held_B" what the attempt then holds (both per command in play), and
// "peak_B" the most the start holds on the way.  One frame is 16.7 ms; "frame_share"
// is an attempt start as a fraction of it.
//
// BM_FlowCmdCopy copies one loaded command of each sub-record kind as a character's
// copy of its definition does: the heap one copy takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "bench_stage_support.h"
#include "data/flow/flow.h"
#include "data/flow/flow_size.h"
#include "data/project/common_palette.h"
#include "data/project/stage_data.h"
#include "data/tables/cmd_kinds.h"
#include "draw/surface/surface.h"
#include "foundation/datafile.h"
#include "foundation/globals.h"
#include "shell/game.h"
#include "stage/chara/chara_flows.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace {

constexpr int kPlacements = 32;  // each placed with one further copy

cFlowCmd Cmd(int kind, int useTime = 1) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.m_sUseTime = static_cast<int16_t>(useTime);
  c.Validate();
  return c;
}

// Command i of the mix: a movement, a shot, a flow operation with its condition list, a
// wait, a status operation.
cFlowCmd MixCmd(int i) {
  switch (i % 5) {
    case 0: {
      cFlowCmd c = Cmd(CMD_LINE_MOVE);
      CreateEdMove(c.m_pMove);
      c.m_pMove->m_cDir = MOVEDIR_LEFT;
      return c;
    }
    case 1: {
      cFlowCmd c = Cmd(CMD_SHOT);
      CreateEdShot(c.m_pShot);
      c.m_pShot->m_cCount = 1;
      c.m_pShot->m_sGraphic = 1;
      return c;
    }
    case 2: {
      cFlowCmd c = Cmd(CMD_FLOW_OP);
      CreateCondList(c.m_pCondList);
      return c;
    }
    case 3: return Cmd(CMD_WAIT);
    default: return Cmd(CMD_STATUS_OP);
  }
}

// Writes items to a file and reads them back into back: the bytes written, and in heap
// what back then holds.
template <class V, class Write, class Read>
uint64_t WriteAndRead(V items, V& back, int64_t& heap, Write write, Read read) {
  uint64_t bytes = 0;
  char path[] = "/tmp/bench_attempt_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return 0;
  close(fd);
  {
    cDataFile file(std::fopen(path, "wb"), true);
    write(items, &file);
    bytes = file.Tell();
  }
  const int version = g_nReadVersion;
  g_nReadVersion = kDataVersion;
  {
    cDataFile file(std::fopen(path, "rb"), false);
    const int64_t before = HeapNow().held;
    read(back, &file);
    heap = HeapNow().held - before;
  }
  g_nReadVersion = version;
  std::remove(path);
  return bytes;
}

// Flows as a stage file holds them, read back as the loader reads them: the bytes they
// take in the file and the heap they then hold.
struct Stored {
  cSafeVector<cFlow> flows;
  uint64_t fileBytes = 0;
  int64_t heapBytes = 0;
};

Stored Store(cSafeVector<cFlow> flows) {
  Stored out;
  out.fileBytes = WriteAndRead(std::move(flows), out.flows, out.heapBytes, WriteFlowVector, ReadFlowVector);
  return out;
}
size_t CmdsOf(const cSafeVector<cFlow>& flows) {
  size_t n = 0;
  for (const cFlow& f : flows) n += f.m_Cmds.size();
  return n;
}

// The hero's walk flow: its flow that moves it right while the key is held (the first
// flow when there is none).
size_t WalkFlowIndex(const cCharaData& hero) {
  for (size_t i = 0; i < hero.m_Flows.size(); ++i) {
    const cFlow& f = hero.m_Flows[i];
    if (f.m_Cmds.empty() || f.m_KeyConds.empty() || !f.m_Cmds[0].m_pMove) continue;
    if (f.m_Cmds[0].m_pMove->m_cDir == MOVEDIR_RIGHT) return i;
  }
  return 0;
}

// The stage's change: what it adds to the stage record and how to take it out again.
struct Change {
  uint64_t fileBytes = 0;
  int64_t recordBytes = 0;
  size_t storedCmds = 0;
  cSafeVector<cCharaData> added;  // placements (plain)
  cSafeVector<cFlowCmd> walk;     // the walk flow's commands while taken out (loop)
  size_t walkFlow = 0;
};

void MakeChange(bool loop, Change& ch) {
  cStageData& s = g_PlayStage;
  const size_t present = StageUnrolledCmdCount(s, g_CommonPalette, kMaxStageFlowCmds);
  if (loop) {
    cCharaData& hero = s.m_Charas.At(s.FindHero());
    ch.walkFlow = WalkFlowIndex(hero);
    cFlow& walk = hero.m_Flows.At(ch.walkFlow);
    const size_t others = present - UnrolledCmdCount(walk.m_Cmds, kMaxStageFlowCmds);
    cFlowCmd repeat = Cmd(CMD_LOOP, 0);
    repeat.m_Params.At(0) = static_cast<int32_t>(kMaxStageFlowCmds - others);
    repeat.m_Params.At(1) = 1;
    cFlow f;
    f.m_Cmds.push_back(repeat);
    f.m_Cmds.push_back(walk.m_Cmds.At(0));
    Stored st = Store(cSafeVector<cFlow>(1, f));
    ch.fileBytes = st.fileBytes;
    ch.recordBytes = st.heapBytes;
    ch.storedCmds = 2;
    ch.walk = st.flows.At(0).m_Cmds;
    walk.m_Cmds.swap(ch.walk);
    return;
  }
  cCharaData walker;
  for (const cCharaData& c : s.m_Charas)
    if (c.m_cSide == OBJKIND_COMPUTER) {
      walker = c;
      break;
    }
  walker.m_cCopies = 1;
  walker.m_nCarriedItem = -1;
  walker.m_Flows.clear();
  const int perFlow = static_cast<int>((kMaxStageFlowCmds - present) / (2 * kPlacements));
  cFlow f;
  for (int i = 0; i < perFlow; ++i) f.m_Cmds.push_back(MixCmd(i));
  for (int p = 0; p < kPlacements; ++p) {
    Stored st = Store(cSafeVector<cFlow>(1, f));
    ch.fileBytes += st.fileBytes;
    ch.recordBytes += st.heapBytes;
    ch.storedCmds += CmdsOf(st.flows);
    cCharaData& placed = s.m_Charas.emplace_back(walker);
    placed.m_Flows.swap(st.flows);
    placed.m_wX = static_cast<uint16_t>(walker.m_wX + p % 8);
  }
}

// Takes the change out of the stage record (kept aside) or puts it back.
void Swap(bool loop, Change& ch) {
  cStageData& s = g_PlayStage;
  if (loop) {
    s.m_Charas.At(s.FindHero()).m_Flows.At(ch.walkFlow).m_Cmds.swap(ch.walk);
    return;
  }
  if (!ch.added.empty()) {
    s.m_Charas.insert(s.m_Charas.end(), ch.added.begin(), ch.added.end());
    ch.added.clear();
    return;
  }
  ch.added.assign(s.m_Charas.end() - kPlacements, s.m_Charas.end());
  s.m_Charas.resize(s.m_Charas.size() - kPlacements);
}

void BM_AttemptStart(benchmark::State& state) {
  const bool loop = state.range(0) != 0;
  if (!PrepareSampleStage("data\\stgz\\c02-1.stgz")) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  Change ch;
  MakeChange(loop, ch);
  cModeStage* mode = EnterFreeStage(1);
  if (!mode) {
    state.SkipWithError("no stage-play mode");
    return;
  }
  // What the attempt holds with the change and without it (the change kept aside).
  mode->SetStage(1, 0);
  const size_t cmds = LiveFlowCmds();
  const int64_t held = HeapNow().held;
  Swap(loop, ch);
  mode->SetStage(1, 0);
  const size_t cmdsWithout = LiveFlowCmds();
  const int64_t heldWithout = HeapNow().held;
  Swap(loop, ch);
  ResetHeapPeak();
  mode->SetStage(1, 0);
  const int64_t peak = HeapNow().peak;

  const uint64_t allocated = HeapNow().allocated;
  for (auto _ : state) mode->SetStage(1, 0);
  const double perAttempt = static_cast<double>(HeapNow().allocated - allocated) / state.iterations();

  const double played = static_cast<double>(cmds - cmdsWithout);
  state.counters["cmds"] = static_cast<double>(cmds);
  state.counters["file_B"] = static_cast<double>(ch.fileBytes) / ch.storedCmds;
  state.counters["record_B"] = static_cast<double>(ch.recordBytes) / ch.storedCmds;
  state.counters["alloc_B"] = perAttempt / cmds;
  state.counters["held_B"] = static_cast<double>(held - heldWithout) / played;
  state.counters["peak_B"] = static_cast<double>(peak - heldWithout) / played;
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  g_Game.DeleteModes();
}
BENCHMARK(BM_AttemptStart)->Arg(0)->Arg(1)->ArgName("loop")->Unit(benchmark::kMillisecond);

void BM_FlowCmdCopy(benchmark::State& state) {
  static const char* const kNames[] = {"wait", "move", "shot", "condition list"};
  const int which = static_cast<int>(state.range(0));
  if (!PrepareSampleStage("data\\stgz\\c02-1.stgz")) {
    state.SkipWithError("the sample game could not be loaded");
    return;
  }
  cSafeVector<cFlowCmd> stored;
  int64_t heap = 0;
  const uint64_t bytes = WriteAndRead(cSafeVector<cFlowCmd>(1, which == 0 ? Cmd(CMD_WAIT) : MixCmd(which - 1)),
                                      stored, heap, WriteFlowCmdVector, ReadFlowCmdVector);
  const cFlowCmd& source = stored.At(0);
  const uint64_t allocated = HeapNow().allocated;
  for (auto _ : state) {
    cFlowCmd copy(source);
    benchmark::DoNotOptimize(copy);
  }
  state.SetLabel(kNames[which]);
  state.counters["alloc_B"] = static_cast<double>(HeapNow().allocated - allocated) / state.iterations();
  state.counters["file_B"] = static_cast<double>(bytes - 4);
  state.counters["record_B"] = static_cast<double>(heap);
  const size_t records[] = {0, sizeof(cEdMove), sizeof(cEdShot), sizeof(cCondList)};
  state.counters["sizeof_cmd"] = sizeof(cFlowCmd);
  state.counters["sizeof_record"] = static_cast<double>(records[which]);
  state.counters["sizeof_cmdrun"] = sizeof(cCmdRun);
}
BENCHMARK(BM_FlowCmdCopy)->DenseRange(0, 3)->ArgName("record");

}  // namespace
