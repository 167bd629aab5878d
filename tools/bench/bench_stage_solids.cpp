// N block characters on a 300 x 200 stage, per frame, at hit-check level 11 (one
// sub-step): in each sub-step every one of them moves (flying, stopped by blocks) and
// runs the solid collision against the others, as the play step runs block characters,
// and one summon test (IsBlocked) is made for each of them, as a summoner of many
// characters makes.  N = 20, 100, 1,000 and 5,000, with the index of block characters
// (indexed 1; below solid::kIndexFrom it walks the list) and with the walk of the whole
// list for every test (indexed 0); "frame_share" is the time per frame as a fraction of
// 16.7 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "stage/solid/solid_index.h"
#include "stage/solid/solid_list.h"
#include "stage/stage_support.h"

namespace {
using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

struct SolidScene {
  explicit SolidScene(int count) : world(Spec()) {
    for (int i = 0; i < count; ++i) {
      CharaSpec spec;
      spec.moveType = MOVETYPE_FLY_HIT;
      spec.width = 32;
      spec.height = 32;
      charas.push_back(std::make_unique<PlainChara>(spec, i + 1));
      PlainChara& c = *charas.back();
      c.m_Data.m_cBlockChara = 1;
      c.m_bActive = 1;
      c.Place(stagetest::Dot((i * 37) % 300), stagetest::Dot((i * 53) % 200));
      c.m_dSpeedX = (i & 1 ? 1 : -1) * (0.1 + (i % 13) * 0.05);
      c.m_dSpeedY = (i & 2 ? 1 : -1) * (0.1 + (i % 7) * 0.05);
      c.SavePos();
      g_Charas.push_back(&c);
      solid::NoteCharaJoined(&c);
    }
  }
  ~SolidScene() {
    g_Charas.clear();
    solid::NoteCharasCleared();
  }
  static StageSpec Spec() {
    StageSpec s;
    s.width = 300;
    s.height = 200;
    s.gravity = 0.4;
    return s;
  }
  void Frame() {
    cModeStage& m = world.m_mode;
    for (int k = 0; k < g_PlayStage.m_nSubSteps; ++k) {
      for (auto& c : charas) {
        c->SavePos();
        c->ClearBlockContacts();
        c->MoveX();
        c->MoveY();
        m.HitSolidCharas(*c);
        if (c->m_Contact[CONTACT_LEFT] || c->m_Contact[CONTACT_RIGHT]) c->m_dSpeedX = -c->m_dSpeedX;
        if (c->m_Contact[CONTACT_TOP] || c->m_Contact[CONTACT_BOTTOM]) c->m_dSpeedY = -c->m_dSpeedY;
        blocked += m.IsBlocked(*c);
      }
    }
  }
  StageWorld world;
  std::vector<std::unique_ptr<PlainChara>> charas;
  long long blocked = 0;
};

void BM_StageSolids(benchmark::State& state) {
  solid::index::SetIndexFrom(state.range(1) ? solid::kIndexFrom : SIZE_MAX);
  SolidScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) scene.Frame();
  solid::index::SetIndexFrom(solid::kIndexFrom);
  benchmark::DoNotOptimize(scene.blocked);
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageSolids)
    ->ArgNames({"n", "indexed"})
    ->ArgsProduct({{20, 100, 1000, 5000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
