// A crowd of 200 characters on one stage: block characters gliding to and fro that
// carry, push and squeeze walkers and one another, characters erased and new ones
// made every few frames while others hold them as parents.  Each frame runs the
// movement and solid-character passes in the play step's order; the digest of every
// position must come out the same on a second run, and the sanitizers see every
// pointer that outlives its character.
//
// PLAYER_CROWD_FRAMES sets the frame count (10000 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "stage/scenarios/scenario_support.h"

using stagetest::CharaSpec;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {

constexpr int kCrowd = 200;
constexpr int kStageW = 60, kStageH = 24;

int Frames() {
  const char* env = std::getenv("PLAYER_CROWD_FRAMES");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 10000;
}

struct Digest {
  uint64_t h = 1469598103934665603ull;
  void Add(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void Add(double d) { Add(&d, sizeof d); }
  void Add(int v) { Add(&v, sizeof v); }
};

class Crowd {
 public:
  Crowd() : m_world({kStageW, kStageH, 11, 1}) {
    // A floor, two walls and three shelves.
    m_world.world.Row(0, kStageW - 1, kStageH - 1);
    m_world.world.Column(0, 0, kStageH - 1);
    m_world.world.Column(kStageW - 1, 0, kStageH - 1);
    m_world.world.Row(8, 20, 16);
    m_world.world.Row(30, 44, 12);
    m_world.world.Row(48, 55, 18);
    while (static_cast<int>(g_Charas.size()) < kCrowd) Make();
  }

  uint64_t Run(int frames) {
    Digest d;
    for (int f = 0; f < frames; ++f) {
      Frame();
      if (f % 5 == 4) Churn();
      for (const cCharaBase* c : g_Charas) {
        d.Add(c->m_nKey);
        d.Add(c->m_dX);
        d.Add(c->m_dY);
      }
    }
    d.Add(static_cast<int>(g_Charas.size()));
    d.Add(m_world.keys);
    return d.h;
  }

 private:
  // A pseudo-random number of its own, so both runs draw the same.
  int Next(int n) {
    m_seed = m_seed * 1103515245u + 12345u;
    return static_cast<int>((m_seed >> 16) % static_cast<uint32_t>(n));
  }

  void Make() {
    const int kind = Next(3);  // 0 a gliding block character, 1 a solid walker, 2 a walker
    const int w = kind == 0 ? 48 : 16 + 8 * Next(2);
    const int h = kind == 0 ? 16 : 16 + 8 * Next(2);
    cCharaBase* parent = g_Charas.empty() || !Next(2) ? nullptr : Pick();
    auto& c = m_world.Add(Dot(1 + Next(kStageW - 4)), Dot(1 + Next(kStageH - 4)), w, h, kind != 2, kind == 0);
    c.m_dSpeedX = (Next(2) ? 1 : -1) * (1 + Next(3));
    c.m_dSpeedY = kind == 0 ? (Next(3) - 1) * 0.5 : 0;
    // Some follow another character as their parent, so erasing that one must clear
    // the link.
    if (parent) c.SetParent(parent);
  }

  cCharaBase* Pick() {
    auto it = g_Charas.begin();
    std::advance(it, Next(static_cast<int>(g_Charas.size())));
    return *it;
  }

  // One sub-step of every character; gliders turn back at walls, walkers keep
  // walking.
  void Frame() {
    scenariotest::StepCharas(m_world.world.m_mode);
    for (cCharaBase* c : g_Charas) {
      if (c->m_Contact[CONTACT_LEFT]) c->m_dSpeedX = std::abs(c->m_dSpeedX);
      if (c->m_Contact[CONTACT_RIGHT]) c->m_dSpeedX = -std::abs(c->m_dSpeedX);
      if (scenariotest::MovesFirst(*c) && (c->m_Contact[CONTACT_TOP] || c->m_Contact[CONTACT_BOTTOM]))
        c->m_dSpeedY = -c->m_dSpeedY;
    }
  }

  // Erases a few characters (some of them parents or carriers of others) and makes
  // the crowd whole again.
  void Churn() {
    cModeStage& m = m_world.world.m_mode;
    for (int n = 1 + Next(6); n > 0 && !g_Charas.empty(); --n) {
      auto it = g_Charas.begin();
      std::advance(it, Next(static_cast<int>(g_Charas.size())));
      m.EraseChara(it);
    }
    while (static_cast<int>(g_Charas.size()) < kCrowd) Make();
  }

  scenariotest::ScenarioWorld m_world;
  uint32_t m_seed = 20261215;
};

uint64_t RunCrowd(int frames) {
  Crowd crowd;
  return crowd.Run(frames);
}

}  // namespace

TEST(CrowdStress, TwoHundredCharactersRideAndPushWithTheSameDigestEachRun) {
  const int frames = Frames();
  const uint64_t first = RunCrowd(frames);
  EXPECT_EQ(RunCrowd(frames), first);
  EXPECT_TRUE(g_Charas.empty());
}
