// Messages on the sample's square (DirectDraw 32 bits, the fonts as start-up makes them):
// - BM_MessageStep/chars/lines: one step of the hero's "メッセージ" of one frame, in a
//   window, of a text of `chars` characters over `lines` lines (as an always-flow shows
//   one), and the frame's update of the messages: the making, the measure, the surface,
//   the text drawn into it and its copy to the back buffer.
// - BM_MessageShown/chars/lines: one frame's update of such a message shown until the
//   stage ends (made once, before the timing).
// - BM_FortyMessages: one frame's update of 40 messages of 1,000 characters in 25 lines
//   of 40 (a window of 642 x 402 dots each), made once; "make_share" is the making of
//   the 40.
// - BM_MessageVars/fields: the variables inserted into a text of `fields` fields "#C1."
//   (as a message refreshed every frame does each frame).
// "frame_share" is the time of one iteration as a fraction of the 16.7 ms frame; "cells"
// the characters the message font drew per iteration.
#include <benchmark/benchmark.h>

#include <ctime>
#include <iterator>
#include <list>
#include <string>

#include "bench_clock.h"
#include "bench_stage_support.h"
#include "data/flow/flow_cmd.h"
#include "data/tables/cmd_kinds.h"
#include "draw/font/font.h"
#include "draw/surface/create.h"
#include "flow/cmds/record_cmds.h"
#include "shell/globals/shell_globals.h"
#include "stage/chara/hero.h"
#include "stage/draw/layer_ops.h"
#include "stage/message/message.h"
#include "stage/mode/mode_stage.h"
#include "stage_run.h"

namespace {

constexpr double kFrameNs = 1e9 / 60.0;
constexpr int kFortyMessages = 40;

// The square entered, with its fonts; null when the sample cannot be played.
cModeStage* Square() {
  static cModeStage* mode = [] {
    if (!PrepareSampleStage("data\\stgz\\c04-1.stgz")) return static_cast<cModeStage*>(nullptr);
    if (!g_Fonts[1].m_hFont && !OpenText(false)) return static_cast<cModeStage*>(nullptr);
    cModeStage* m = EnterFreeStage(1);
    if (m) m->SetStage(1, 0);
    return m;
  }();
  return mode;
}

// `chars` characters of one letter over `lines` lines (as even as they go).
std::string Text(int chars, int lines) {
  std::string text;
  for (int l = 0; l < lines; ++l) {
    const int n = chars / lines + (l < chars % lines ? 1 : 0);
    if (l) text += '\n';
    text.append(static_cast<size_t>(n), 'W');
  }
  return text;
}

// A "メッセージ" in a window at the screen's centre, of one frame or until the stage ends.
cFlowCmd Message(const std::string& text, bool oneFrame) {
  cFlowCmd c;
  c.m_cGroup = CMDGROUP_FLOW;
  c.m_cKind = CMD_MESSAGE;
  c.Validate();
  for (int32_t& p : c.m_Params) p = 0;
  c.m_strText = text;
  c.m_Params.At(6) = oneFrame ? 2 : 1;
  c.m_Params.At(14) = 1;
  c.m_Params.At(17) = oneFrame ? 1 : 0;
  return c;
}

void UpdateMessages(cModeStage* mode) {
  std::list<cMessage>& list = mode->m_Messages;
  for (auto it = list.begin(); it != list.end();) it = DrawMessage(*it, 0) ? list.erase(it) : std::next(it);
}

void ClearMessages(cModeStage* mode) {
  for (cMessage& m : mode->m_Messages) m.RemoveSurface();
  mode->m_Messages.clear();
}

// The square with no messages, or null with the benchmark skipped.
cModeStage* Ready(benchmark::State& state) {
  cModeStage* mode = Square();
  if (!mode || !FirstHero()) {
    state.SkipWithError("the sample game could not be loaded");
    return nullptr;
  }
  ClearMessages(mode);
  return mode;
}

void Report(benchmark::State& state, double ns, uint64_t cells) {
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_share"] = ns / n / kFrameNs;
  state.counters["cells"] = static_cast<double>(cells) / n;
}

void BM_MessageStep(benchmark::State& state) {
  cModeStage* mode = Ready(state);
  if (!mode) return;
  cHero* hero = FirstHero();
  cFlowCmd cmd = Message(Text(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), true);
  const uint64_t cells = g_Fonts[1].m_nCellsDrawn;
  const double start = NowNs();
  for (auto _ : state) {
    CmdMessage(*hero, cmd, 1);
    UpdateMessages(mode);
  }
  Report(state, NowNs() - start, g_Fonts[1].m_nCellsDrawn - cells);
  ClearMessages(mode);
}
BENCHMARK(BM_MessageStep)
    ->Args({1, 1})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({1000, 25})
    ->Args({10000, 100})
    ->Args({120000, 300})
    ->ArgNames({"chars", "lines"})
    ->Unit(benchmark::kMillisecond);

void BM_MessageShown(benchmark::State& state) {
  cModeStage* mode = Ready(state);
  if (!mode) return;
  cHero* hero = FirstHero();
  cFlowCmd cmd = Message(Text(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))), false);
  CmdMessage(*hero, cmd, 1);
  const uint64_t cells = g_Fonts[1].m_nCellsDrawn;
  const double start = NowNs();
  for (auto _ : state) UpdateMessages(mode);
  Report(state, NowNs() - start, g_Fonts[1].m_nCellsDrawn - cells);
  ClearMessages(mode);
}
BENCHMARK(BM_MessageShown)
    ->Args({1, 1})
    ->Args({1000, 1})
    ->Args({120000, 300})
    ->ArgNames({"chars", "lines"})
    ->Unit(benchmark::kMillisecond);

void BM_FortyMessages(benchmark::State& state) {
  cModeStage* mode = Ready(state);
  if (!mode) return;
  cHero* hero = FirstHero();
  cFlowCmd cmd = Message(Text(1000, 25), false);
  const double made = NowNs();
  for (int i = 0; i < kFortyMessages; ++i) CmdMessage(*hero, cmd, 1);
  const double makeNs = NowNs() - made;
  const uint64_t cells = g_Fonts[1].m_nCellsDrawn;
  const double start = NowNs();
  for (auto _ : state) UpdateMessages(mode);
  Report(state, NowNs() - start, g_Fonts[1].m_nCellsDrawn - cells);
  state.counters["make_share"] = makeNs / kFrameNs;
  state.counters["messages"] = static_cast<double>(mode->m_Messages.size());
  ClearMessages(mode);
}
BENCHMARK(BM_FortyMessages)->Unit(benchmark::kMillisecond);

void BM_MessageVars(benchmark::State& state) {
  if (!Ready(state)) return;
  std::string source;
  for (int64_t i = 0; i < state.range(0); ++i) source += "#C1.";
  const double start = NowNs();
  for (auto _ : state) {
    std::string text = source;
    ExpandMessageVars(text);
    benchmark::DoNotOptimize(text.data());
  }
  Report(state, NowNs() - start, 0);
}
BENCHMARK(BM_MessageVars)->Arg(100)->Arg(10000)->Arg(50000)->ArgName("fields")->Unit(benchmark::kMillisecond);

}  // namespace
