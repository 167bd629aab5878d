// Every trigger kind starts the flows waiting for it and no other: a character carries
// one flow per kind, an event happens, and the flows running afterwards are compared
// with the kinds that event raises.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "stage/chara/flows_support.h"
#include "stage/input/input.h"
#include "stage/solid/solid_charas.h"
#include "stage/solid/solid_list.h"

using flowtest::MakeFlow;
using stagetest::CharaSpec;
using stagetest::Dot;
using stagetest::PlainChara;
using stagetest::StageWorld;

namespace {

struct TriggerWorld {
  StageWorld world{{20, 12}};
  flowtest::ExecRecorder rec;
  PlainChara watched{{}, 1};
  PlainChara other{{}, 2};

  TriggerWorld() {
    CreateInputs(2);
    for (int t = 0; t < TRIGGER_COUNT; ++t) watched.m_Data.m_Flows.push_back(MakeFlow({{"x", 5}}, t));
    watched.SetupFlows(watched.m_Data.m_Flows, false, 0);
    watched.m_bActive = other.m_bActive = 1;
  }
  ~TriggerWorld() {
    g_Charas.clear();
    solid::NoteCharasCleared();
    watched.UnlinkRefs();
    other.UnlinkRefs();
    CreateInputs(0);
  }
  std::set<int> Running() {
    std::set<int> out;
    for (size_t i = 0; i < watched.m_FlowRuns.size(); ++i)
      if (watched.m_FlowRuns[i].m_bRunning) out.insert(static_cast<int>(i));
    return out;
  }
};

// The watched character in mid-air next to a wall, a floor or a ceiling, moving
// into it for one sub-step.
void MoveIntoBlock(TriggerWorld& w, double speedX, double speedY, int wallX, int wallY) {
  w.world.Put(wallX, wallY);
  w.watched.Place(Dot(5), Dot(5));
  w.watched.m_dSpeedX = speedX;
  w.watched.m_dSpeedY = speedY;
  w.watched.SubStep(w.world.m_mode);
}

// The other character hits the watched one; with a parent it credits, the parent
// (the watched one again) hears of the hit it dealt.
void HitBy(TriggerWorld& w, int power, int impact, bool viaParent) {
  w.other.m_Data.m_nPower = power;
  w.other.m_Data.m_cImpact = static_cast<int8_t>(impact);
  if (!viaParent) {
    w.watched.RaiseHitTriggers(w.other);
    return;
  }
  PlainChara victim({}, 3);
  w.other.m_pParent = &w.watched;
  w.other.m_bCreditParent = 1;
  victim.RaiseHitTriggers(w.other);
  victim.UnlinkRefs();
}

// The watched character lands on (carrier false) or carries (true) the other, a
// block character; a hero rider also raises "ridden by the hero".
void Ride(TriggerWorld& w, bool watchedCarries, bool heroRider) {
  PlainChara& carrier = watchedCarries ? w.watched : w.other;
  PlainChara& rider = watchedCarries ? w.other : w.watched;
  carrier.m_Data.m_cBlockChara = 1;
  carrier.Place(480, 480);
  carrier.SavePos();
  rider.Place(490, 450);
  rider.SavePos();
  rider.m_nObjKind = heroRider ? OBJKIND_PLAYER : OBJKIND_COMPUTER;
  g_Charas.push_back(&w.watched);
  g_Charas.push_back(&w.other);
  w.world.m_mode.HitSolidCharas(rider);
}

}  // namespace

TEST(FlowTriggerTable, EachEventStartsTheFlowsOfItsTriggers) {
  const struct Case {
    const char* event;
    std::function<void(TriggerWorld&)> raise;
    std::set<int> started;
  } cases[] = {
      // Raised by the movement and block collision of a sub-step.
      {"wall on the right", [](TriggerWorld& w) { MoveIntoBlock(w, 8, 0, 6, 5); },
       {TRIGGER_HIT_BLOCK, TRIGGER_BLOCK_SIDE, TRIGGER_BLOCK_RIGHT}},
      {"wall on the left", [](TriggerWorld& w) { MoveIntoBlock(w, -8, 0, 4, 5); },
       {TRIGGER_HIT_BLOCK, TRIGGER_BLOCK_SIDE, TRIGGER_BLOCK_LEFT}},
      {"floor", [](TriggerWorld& w) { MoveIntoBlock(w, 0, 8, 5, 6); },
       {TRIGGER_HIT_BLOCK, TRIGGER_BLOCK_VERTICAL, TRIGGER_BLOCK_BELOW}},
      {"ceiling", [](TriggerWorld& w) { MoveIntoBlock(w, 0, -8, 5, 4); },
       {TRIGGER_HIT_BLOCK, TRIGGER_BLOCK_VERTICAL, TRIGGER_BLOCK_ABOVE}},
      // Raised by the character-to-character hit.
      {"hit with power", [](TriggerWorld& w) { HitBy(w, 5, 0, false); }, {TRIGGER_DAMAGED}},
      {"hit with impact", [](TriggerWorld& w) { HitBy(w, 0, 3, false); }, {TRIGGER_KNOCKED}},
      {"child dealt damage", [](TriggerWorld& w) { HitBy(w, 5, 0, true); }, {TRIGGER_ATTACK_DAMAGED}},
      {"child dealt impact", [](TriggerWorld& w) { HitBy(w, 0, 3, true); }, {TRIGGER_ATTACK_KNOCKED}},
      // Raised by the solid-character pass.
      {"lands on a block character", [](TriggerWorld& w) { Ride(w, false, false); },
       {TRIGGER_HIT_BLOCK_CHARA, TRIGGER_ON_BLOCK_CHARA}},
      {"carries a character", [](TriggerWorld& w) { Ride(w, true, false); }, {TRIGGER_CHARA_ON_ME}},
      {"carries the hero", [](TriggerWorld& w) { Ride(w, true, true); }, {TRIGGER_HERO_ON_ME, TRIGGER_CHARA_ON_ME}},
      // Raised by dying.
      {"dies", [](TriggerWorld& w) { w.watched.Die(); }, {TRIGGER_DIED}},
      // Raised directly: the play step raises "always" each sub-step and the stage
      // set-up "before the stage"; the group hits, shot hits and item pick-up raise
      // theirs through the same entry, with the other party.
      {"play step", [](TriggerWorld& w) { w.watched.RaiseTrigger(TRIGGER_ALWAYS); }, {TRIGGER_ALWAYS}},
      {"stage set-up", [](TriggerWorld& w) { w.watched.RaiseTrigger(TRIGGER_BEFORE_STAGE); }, {}},
      {"group hit", [](TriggerWorld& w) { w.watched.StartFlowsByTrigger(TRIGGER_HIT_CHARA, &w.other, 0); },
       {TRIGGER_HIT_CHARA}},
      {"attack landed", [](TriggerWorld& w) { w.watched.StartFlowsByTrigger(TRIGGER_ATTACK_HIT, &w.other, 0); },
       {TRIGGER_ATTACK_HIT}},
      {"shot hit", [](TriggerWorld& w) { w.watched.StartFlowsByTrigger(TRIGGER_HIT_BY_SHOT, &w.other, 0); },
       {TRIGGER_HIT_BY_SHOT}},
      {"item touched", [](TriggerWorld& w) { w.watched.StartFlowsByTrigger(TRIGGER_HIT_ITEM, nullptr, 0); },
       {TRIGGER_HIT_ITEM}},
  };
  for (const Case& c : cases) {
    TriggerWorld w;
    c.raise(w);
    EXPECT_EQ(w.Running(), c.started) << c.event;
  }
}
