// 300 live shots over 500 characters with group hits, per frame, at hit-check level 19
// (9 sub-steps): in each sub-step every shot runs its update, gravity, MoveY, MoveX
// and block test as the play step runs them, every character moves and collides with
// blocks, and the group hits test shots against characters, characters against
// characters and shots against shots.  The characters cannot die; spent shots are
// fired again at the end of the frame, so 300 stay alive.  "frame_share" is the time
// per frame as a fraction of 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "flow/run/flow_run.h"
#include "stage/shot/formation.h"
#include "stage/shot/shot.h"
#include "stage/stage_support.h"
#include "stage/solid/solid_list.h"

namespace {
using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageSpec;
using stagetest::StageWorld;

constexpr int kCharas = 500;
constexpr int kShots = 300;

void SetBoxes(PlainChara& c) {
  for (HITBOX* b : {&c.m_ShotBox, &c.m_BodyBox}) {
    b->dLeft = c.m_dX;
    b->dTop = c.m_dY;
    b->dRight = c.m_dRight;
    b->dBottom = c.m_dBottom;
  }
}

struct ShotScene {
  ShotScene() : world(Spec()) {
    cModeStage& m = world.m_mode;
    m.m_CharaGroups.assign(8, {});
    m.m_ShotGroups.assign(8, {});
    m.m_GroupHitSteps.assign(g_PlayStage.m_nSubSteps, 1);
    g_PlayStage.m_nHitChecks = 0;
    g_PlayStage.m_nOtherShotBoxW = g_PlayStage.m_nOtherShotBoxH = 12;
    g_PlayStage.m_nOtherNoDamage = 0;
    g_PlayStage.m_nOtherImmunity = 1;
    for (int y = 7; y < 30; y += 8)
      for (int x = 0; x < 100; ++x)
        if (x % 19 != 0) world.Put(x, y);
    for (int i = 0; i < kCharas; ++i) {
      CharaSpec spec;
      spec.moveType = MOVETYPE_FLY_HIT;
      spec.group = i % 8;
      charas.push_back(std::make_unique<PlainChara>(spec, i + 1));
      PlainChara& c = *charas.back();
      c.m_Targets.assign(4, nullptr);
      c.m_Data.m_nMaxHP = c.m_nHP = 1000000000;
      c.m_Data.m_nPower = i % 3 == 0 ? 1 : 0;
      c.m_nPicW = c.m_nPicH = 32;
      c.Place(stagetest::Dot((i * 37) % 100), stagetest::Dot((i * 7) % 28));
      c.m_dSpeedX = (i & 1 ? 1 : -1) * (0.1 + (i % 13) * 0.05);
      c.m_bActive = c.m_bOnScreen = 1;
      SetBoxes(c);
      m.m_CharaGroups.At(spec.group).push_back(&c);
      g_Charas.push_back(&c);
    }
    for (int i = 0; i < kShots; ++i) Fire(i);
  }
  ~ShotScene() {
    world.m_mode.m_Shots.clear();
    g_Charas.clear();
    solid::NoteCharasCleared();
  }
  static StageSpec Spec() {
    StageSpec s;
    s.width = 100;
    s.height = 30;
    s.hitLevel = 19;
    s.gravity = 0.4;
    return s;
  }
  // Shot number i from character i's centre, in one of eight directions.
  void Fire(int i) {
    cModeStage& m = world.m_mode;
    PlainChara& owner = *charas[(i * 13) % kCharas];
    cEdShot def;
    def.m_cCount = 1;
    def.m_nPower = 1;
    def.m_cThroughChara = i % 2 ? 1 : 0;
    def.m_cShotHit = i % 5 == 0 ? 1 : 0;
    def.m_cClash = static_cast<int8_t>(1 + i % 3);
    def.m_cOwnerSide = 1;
    def.m_cDistLimit = 1;
    def.m_sDistance = 40;
    def.m_cThroughBlocks = i % 4 == 0 ? 1 : 0;
    SHOTPLACE p;
    static const double kDirs[8][2] = {{-4, 0}, {4, 0}, {0, -4}, {0, 4}, {-3, -3}, {3, 3}, {-3, 3}, {3, -3}};
    p.dVX = kDirs[i % 8][0];
    p.dVY = kDirs[i % 8][1];
    p.dSpeed = 4;
    p.nRange = 40;
    p.nX = static_cast<int>(owner.m_dX) + 8;
    p.nY = static_cast<int>(owner.m_dY) + 8;
    cShot s;
    s.Init(m.m_nShotSerial++, &owner, kShotCmdKind, def, p);
    AddShot(m.m_Shots, s);
  }
  void Frame() {
    cModeStage& m = world.m_mode;
    const int n = g_PlayStage.m_nSubSteps;
    for (int k = 1; k <= n; ++k) {
      m.m_nSubStep = k;
      for (auto it = m.m_Shots.begin(); it != m.m_Shots.end();) {
        cShot& s = *it;
        bool remove = s.Update() != 0;
        if (!remove) {
          s.ApplyGravity();
          s.MoveY();
          s.MoveX();
          remove = s.HitBlocks() != 0;
        }
        it = remove ? RemoveShot(m.m_Shots, it) : std::next(it);
      }
      for (auto& c : charas) {
        if (c->SubStep(m) == 2 || c->m_Contact[CONTACT_LEFT] || c->m_Contact[CONTACT_RIGHT])
          c->m_dSpeedX = -c->m_dSpeedX;
        c->m_dSpeedY = (k & 1) ? 0.3 : -0.3;
        c->StepNoDamage();
        c->m_dForcedX = c->m_dForcedY = 0;
        SetBoxes(*c);
      }
      m.HitGroups();
    }
    for (int i = static_cast<int>(m.m_Shots.size()); i < kShots; ++i) Fire(i + fired++);
  }
  StageWorld world;
  std::vector<std::unique_ptr<PlainChara>> charas;
  int fired = 0;
};

void BM_Stage300ShotsOver500Charas(benchmark::State& state) {
  ShotScene scene;
  for (auto _ : state) scene.Frame();
  state.counters["frame_share"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["shots"] = static_cast<double>(scene.world.m_mode.m_Shots.size());
}
BENCHMARK(BM_Stage300ShotsOver500Charas)->Unit(benchmark::kMicrosecond);

// One character fires a spread of 255 shots in range(0) + 1 volleys at once (255 x 256 =
// 65,280 shots at 255), then every shot it owns is taken out again, as a vanish does.
// The time per shot stays the same as the volleys grow: "per_shot".
void BM_StageSpreadFiring(benchmark::State& state) {
  StageWorld world(ShotScene::Spec());
  cModeStage& m = world.m_mode;
  m.m_CharaGroups.assign(8, {});
  m.m_ShotGroups.assign(8, {});
  PlainChara owner(CharaSpec{}, 1);
  owner.m_Targets.assign(4, nullptr);
  owner.Place(stagetest::Dot(50), stagetest::Dot(10));
  cEdShot def;
  def.m_cFormation = FORMATION_SPREAD;
  def.m_cCount = 255;
  def.m_cClones = static_cast<uint8_t>(state.range(0));
  def.m_sFormParam[0] = 1;
  def.m_sSpeed = 40;
  def.m_cOwnerSide = 0;
  cCmdRun run;
  size_t shots = 0;
  for (auto _ : state) {
    FireShot(m.m_Shots, owner, run, def);
    shots = m.m_Shots.size();
    std::vector<cShot*> owned;
    for (const SHOTLINK& l : owner.m_ShotLinks) owned.push_back(l.pShot);
    for (cShot* s : owned) RemoveShotAt(m.m_Shots, s);
  }
  m.m_Shots.clear();
  state.counters["shots"] = static_cast<double>(shots);
  state.counters["per_shot"] = benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(shots),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StageSpreadFiring)->Arg(63)->Arg(127)->Arg(255)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
