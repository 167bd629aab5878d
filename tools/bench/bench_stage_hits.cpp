// The group hits of one sub-step over N characters of two groups spread over a stage
// of 200 x 100 blocks, one in eight of the second group on a character of the first
// (they touch and hurt each other; none can die), with 32 shots of each group among
// them: through the grids of the group lists (grid 1; below hits::kIndexFrom a list is
// walked whole) and with the walk of every whole list (grid 0).  N = 100, 1,000, 5,000
// and 20,000; "frame_share" is the time of one sub-step as a fraction of 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "stage/hits/contact_walk.h"
#include "stage/shot/shot.h"
#include "stage/solid/solid_list.h"
#include "stage/stage_support.h"

namespace {
using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

constexpr int kShotsPerGroup = 32;

struct HitScene {
  explicit HitScene(int count) : world(Spec()) {
    cModeStage& m = world.m_mode;
    m.m_CharaGroups.assign(8, {});
    m.m_ShotGroups.assign(8, {});
    m.m_nSubStep = 1;
    m.m_GroupHitSteps.assign(1, 1);
    g_PlayStage.m_nHitChecks = 0;
    g_PlayStage.m_bOnScreenHits = 0;
    g_PlayStage.m_nOtherShotBoxW = g_PlayStage.m_nOtherShotBoxH = 12;
    g_PlayStage.m_nOtherNoDamage = 0;
    g_PlayStage.m_nOtherImmunity = 1;
    for (int i = 0; i < count; ++i) {
      CharaSpec spec;
      spec.moveType = MOVETYPE_FLY_THROUGH;
      spec.group = 1 + i % 2;
      charas.push_back(std::make_unique<PlainChara>(spec, i + 1));
      PlainChara& c = *charas.back();
      c.m_Targets.assign(4, nullptr);
      c.m_Data.m_nMaxHP = c.m_nHP = 1000000000;
      c.m_Data.m_nPower = 1;
      c.m_bActive = c.m_bOnScreen = 1;
      // Every 16th of the second group sits on the first-group character before it.
      const int at = i % 16 == 1 ? i - 1 : i;
      const double x = (at * 997) % 6400, y = (at * 331) % 3200;
      for (HITBOX* b : {&c.m_ShotBox, &c.m_BodyBox}) *b = {x, y, x + 31, y + 31};
      m.m_CharaGroups.At(spec.group).push_back(&c);
      g_Charas.push_back(&c);
    }
    for (int i = 0; i < 2 * kShotsPerGroup; ++i) {
      cEdShot def;
      def.m_cCount = 1;
      def.m_nPower = 1;
      def.m_cThroughChara = 1;
      def.m_cSide = static_cast<uint8_t>(1 + i % 2);
      SHOTPLACE p;
      p.nX = (i * 1291) % 6400;
      p.nY = (i * 577) % 3200;
      cShot s;
      s.Init(m.m_nShotSerial++, nullptr, kShotCmdKind, def, p);
      AddShot(m.m_Shots, s);
    }
  }
  ~HitScene() {
    world.m_mode.m_Shots.clear();
    g_Charas.clear();
    solid::NoteCharasCleared();
  }
  static StageSpec Spec() {
    StageSpec s;
    s.width = 200;
    s.height = 100;
    return s;
  }
  StageWorld world;
  std::vector<std::unique_ptr<PlainChara>> charas;
};

void BM_StageGroupHits(benchmark::State& state) {
  hits::SetIndexFrom(state.range(1) ? hits::kIndexFrom : SIZE_MAX);
  HitScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(scene.world.m_mode.HitGroups());
    for (auto& c : scene.charas) c->StepNoDamage();
  }
  hits::SetIndexFrom(hits::kIndexFrom);
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageGroupHits)
    ->ArgNames({"n", "grid"})
    ->ArgsProduct({{100, 1000, 5000, 20000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
