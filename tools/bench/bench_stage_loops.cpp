// Loop commands unrolled as a character's set-up unrolls them (at every set-up, retry
// and summon): a loop of R over L wait commands, with a command before and after.  The
// unrolling is linear in the R x L commands it makes; a loop of 100,000 should take
// well under a second.
#include <benchmark/benchmark.h>

#include "data/tables/cmd_kinds.h"
#include "stage/hooks/later_parts.h"

namespace {

cFlowCmd Cmd(int kind) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = static_cast<uint8_t>(kind);
  c.Validate();
  return c;
}

cSafeVector<cFlowCmd> LoopList(int repeat, int enclosed) {
  cSafeVector<cFlowCmd> cmds;
  cmds.push_back(Cmd(CMD_WAIT));
  cFlowCmd loop = Cmd(CMD_LOOP);
  loop.m_Params.At(0) = repeat;
  loop.m_Params.At(1) = enclosed;
  cmds.push_back(loop);
  for (int i = 0; i <= enclosed; ++i) cmds.push_back(Cmd(CMD_WAIT));
  return cmds;
}

void BM_ExpandLoops(benchmark::State& state) {
  const cSafeVector<cFlowCmd> source = LoopList(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    cSafeVector<cFlowCmd> cmds = source;
    ExpandLoops(cmds);
    benchmark::DoNotOptimize(cmds.data());
  }
  state.counters["commands"] = static_cast<double>(state.range(0) * state.range(1));
}

}  // namespace

BENCHMARK(BM_ExpandLoops)
    ->Args({9999, 3})
    ->Args({30000, 1})
    ->Args({100000, 1})
    ->ArgNames({"repeat", "enclosed"})
    ->Unit(benchmark::kMillisecond);
