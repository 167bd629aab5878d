// Movement and block collision of 500 characters on a 200 x 30 stage, per frame, at
// hit-check level 19 (9 sub-steps, speed limit 60 dots per frame).  Every character
// runs MoveX, the block test of x, gravity, MoveY and the block test of y in each
// sub-step, as the play step runs them, over a stage of floors, walls, steps and kill
// blocks.  One frame is 16.7 ms; "frame_share" is the time per frame as a fraction of it.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "shell/game.h"
#include "stage/stage_support.h"
#include "stage_run.h"

namespace {
using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

constexpr int kCharas = 500;

struct Scene {
  Scene() : world(Spec()) {
    // Floors every 6 rows with gaps, a wall every 17 columns, steps and kill blocks.
    for (int y = 5; y < 30; y += 6)
      for (int x = 0; x < 200; ++x)
        if (x % 23 != 0) world.Put(x, y, (x % 41 == 7) ? BLOCKHIT_DEADLY : BLOCKHIT_SOLID);
    for (int x = 8; x < 200; x += 17) world.Column(x, 0, 3);
    for (int x = 3; x < 200; x += 11) world.Put(x, 4);
    for (int i = 0; i < kCharas; ++i) {
      CharaSpec spec;
      spec.moveType = i % 10 == 0 ? MOVETYPE_FLY_HIT : MOVETYPE_WALK;
      spec.group = i % 8;
      spec.scale = i % 25 == 0 ? 2 : 1;
      spec.width = 24;
      spec.height = 28;
      charas.push_back(std::make_unique<PlainChara>(spec, i + 1));
    }
    Reset();
  }
  static StageSpec Spec() {
    StageSpec s;
    s.width = 200;
    s.height = 30;
    s.hitLevel = 19;
    s.gravity = 0.4;
    return s;
  }
  // Spread over the stage, moving both ways.
  void Reset() {
    for (int i = 0; i < kCharas; ++i) {
      PlainChara& c = *charas[i];
      if (c.Scale() == 2 && c.m_nWidth == c.m_nBaseWidth) c.SetScale(2, 1);
      c.Place(stagetest::Dot((i * 37) % 200), stagetest::Dot((i * 7) % 24));
      c.m_dSpeedX = (i & 1 ? 1 : -1) * (0.1 + (i % 13) * 0.05);
      c.m_dSpeedY = 0;
    }
  }
  StageWorld world;
  std::vector<std::unique_ptr<PlainChara>> charas;
};

void BM_StageMoveAndCollide500(benchmark::State& state) {
  Scene scene;
  const int n = g_PlayStage.m_nSubSteps;
  int frame = 0;
  for (auto _ : state) {
    for (int k = 0; k < n; ++k) {
      for (auto& c : scene.charas) {
        if (c->SubStep(scene.world.m_mode) == 2 || c->m_Contact[CONTACT_LEFT] || c->m_Contact[CONTACT_RIGHT])
          c->m_dSpeedX = -c->m_dSpeedX;
        if (c->m_bFlying) c->m_dSpeedY = (k & 1) ? 0.3 : -0.3;
      }
    }
    if (++frame == 600) {  // every ten seconds of play, spread them out again
      state.PauseTiming();
      scene.Reset();
      frame = 0;
      state.ResumeTiming();
    }
  }
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageMoveAndCollide500)->Unit(benchmark::kMicrosecond);

}  // namespace

// The modes and the drawing layer are released before the globals under them are (left
// to the game object's destructor at exit, the surfaces outlive the layer's registry).
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_Game.DeleteModes();
  CloseDrawing();
  return 0;
}
