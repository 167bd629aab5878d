// A crowd of 200 characters on one stage: block characters gliding to and fro that
// carry, push and squeeze walkers and one another, characters erased and new ones
// made every few frames while others ride them or hold them as parents and targets.
// Each frame runs the movement and solid-character passes in the play step's order;
// the digest of every position must come out the same on a second run, no character
// left keeps a pointer to one that was erased, and the sanitizers see every pointer
// that outlives its character.
//
// PLAYER_CROWD_FRAMES sets the frame count (10000 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "flow/cmds/target_link.h"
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

  // How many of the characters erased were ridden, or held by another as a parent or
  // target, at the moment they went; and how many links to the living were found
  // wrong (pointing at no character of the list, or without their back-link).
  int m_erasedRidden = 0;
  int m_erasedHeld = 0;
  int m_badLinks = 0;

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
    // the link; some hold others as targets in slots 2 to 4.
    if (parent) c.SetParent(parent);
    for (int slot = 1; slot < kTargetSlots; ++slot)
      if (Next(3) == 0 && g_Charas.size() > 1) LinkTarget(c, slot, Pick(), false);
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
      const int key = (*it)->m_nKey;
      if (std::any_of(g_Charas.begin(), g_Charas.end(),
                      [&](const cCharaBase* c) { return c->m_bOnChara && c->m_nCarrierKey == key; }))
        m_erasedRidden += 1;
      if (!(*it)->m_BackLinks.empty()) m_erasedHeld += 1;
      m.EraseChara(it);
    }
    CheckLinks();
    while (static_cast<int>(g_Charas.size()) < kCrowd) Make();
    // A few of those left take new targets.
    for (int n = Next(4); n > 0; --n) LinkTarget(*Pick(), 1 + Next(kTargetSlots - 1), Pick(), true);
  }

  // Every parent and target held points into the list and is matched by its back-link,
  // and every back-link names a living holder whose slot points back.
  void CheckLinks() {
    const std::set<const cCharaBase*> living(g_Charas.begin(), g_Charas.end());
    auto linked = [](const cCharaBase& to, const cCharaBase* holder, int slot) {
      return std::any_of(to.m_BackLinks.begin(), to.m_BackLinks.end(),
                         [&](const CHARALINK& l) { return l.pHolder == holder && l.nSlot == slot; });
    };
    for (const cCharaBase* c : g_Charas) {
      for (int slot = 0; slot < kTargetSlots; ++slot) {
        const cCharaBase* t = c->m_Targets[slot];
        if (t && (!living.count(t) || !linked(*t, c, slot))) m_badLinks += 1;
      }
      if (c->m_pParent && (!living.count(c->m_pParent) || !linked(*c->m_pParent, c, kParentLinkSlot)))
        m_badLinks += 1;
      for (const CHARALINK& l : c->m_BackLinks) {
        if (!l.pHolder) continue;  // let go in place, in a long list
        if (!living.count(l.pHolder)) {
          m_badLinks += 1;
          continue;
        }
        const cCharaBase* back = l.nSlot == kParentLinkSlot ? l.pHolder->m_pParent : l.pHolder->m_Targets[l.nSlot];
        if (back != c) m_badLinks += 1;
      }
    }
  }

  scenariotest::ScenarioWorld m_world;
  uint32_t m_seed = 20261215;
};

struct CrowdRun {
  uint64_t digest;
  int erasedRidden, erasedHeld, badLinks;
};

CrowdRun RunCrowd(int frames) {
  Crowd crowd;
  const uint64_t digest = crowd.Run(frames);
  return {digest, crowd.m_erasedRidden, crowd.m_erasedHeld, crowd.m_badLinks};
}

}  // namespace

TEST(CrowdStress, TwoHundredCharactersRideAndPushWithTheSameDigestEachRun) {
  const int frames = Frames();
  const CrowdRun first = RunCrowd(frames);
  EXPECT_EQ(RunCrowd(frames).digest, first.digest);
  EXPECT_TRUE(g_Charas.empty());
  EXPECT_EQ(first.badLinks, 0);
  // The run erases characters that others ride and hold (a few hundred of each over
  // 10,000 frames), so the checks above see those links go.
  EXPECT_GT(first.erasedRidden, frames / 1000);
  EXPECT_GT(first.erasedHeld, frames / 100);
}
