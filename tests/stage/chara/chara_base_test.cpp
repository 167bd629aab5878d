// The character base: hit and skill points, damage, no-damage time and immunity, the
// references between characters and letting go of them at death.
#include "stage/chara/chara_base.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "data/flow/flow.h"
#include "stage/chara/hero.h"
#include "stage/stage_support.h"

using stagetest::CharaSpec;
using stagetest::PlainChara;
using stagetest::StageWorld;

TEST(CharaBase, InitStateTakesTheDefinition) {
  StageWorld w;
  PlainChara c;
  EXPECT_EQ(c.m_nHP, 10);  // max HP of a new definition
  EXPECT_EQ(c.m_bFalling, 1);
  EXPECT_EQ(c.m_nCarrierKey, -1);
  EXPECT_EQ(c.m_Targets.size(), 4u);
  EXPECT_EQ(c.m_Vars.size(), 9u);
  EXPECT_EQ(c.m_IdRunning.size(), 27u);
  EXPECT_EQ(c.m_Anime.m_Seqs.size(), g_Database.m_AnimeSet.At(0).m_Anime.size());
}

// A character set up again leaves its old character effect and animation overlays
// behind when its definition names no effect.
TEST(CharaBase, InitStateEndsTheOldEffectAndOverlays) {
  StageWorld w;
  PlainChara c;
  c.m_Effect.m_nIndex = 3;
  c.m_Effect.m_nCounter = 7;
  c.m_Effect.m_dValue = 2.5;
  c.m_Overlays.emplace_back();
  cCharaData data = c.m_Data;
  data.m_sStartEffect = 0;
  c.InitState(&data, 0, 0, 0);
  EXPECT_EQ(c.m_Effect.m_nIndex, 0);
  EXPECT_EQ(c.m_Effect.m_nCounter, 0);
  EXPECT_EQ(c.m_Effect.m_dValue, 0);
  EXPECT_TRUE(c.m_Overlays.empty());
}

TEST(CharaBase, AddHitPoints) {
  StageWorld w;
  const struct {
    int invincible, maxHP, hp, delta, force, gauge;
    int expectedHP, result;
  } cases[] = {
      {0, 10, 5, -3, 0, 1, 2, 0},   {0, 10, 5, -9, 0, 1, 0, 1},          {0, 10, 5, 9, 0, 1, 10, 0},
      {1, 10, 5, -3, 0, 1, 5, 0},   {1, 10, 5, -3, 1, 1, 2, 0},          {2, 10, 5, 3, 0, 1, 8, 0},
      {0, 10, 0, 0, 0, 1, 0, 1},    {1, 10, 0, 0, 0, 1, 0, 0},           {0, 10, 5, INT32_MIN, 0, 0, 0, 1},
      {0, 10, 5, INT32_MAX, 0, 0, 10, 0},
  };
  for (const auto& c : cases) {
    PlainChara ch;
    ch.m_Data.m_cInvincible = static_cast<uint8_t>(c.invincible);
    ch.m_Data.m_nMaxHP = c.maxHP;
    ch.m_nHP = c.hp;
    EXPECT_EQ(ch.AddHP(c.delta, c.force, c.gauge), c.result) << c.delta;
    EXPECT_EQ(ch.m_nHP, c.expectedHP) << c.delta;
  }
  PlainChara g;
  g.m_Data.m_nMaxHP = 40;
  g.m_nHP = 20;
  g.AddHP(-4, false, true);
  EXPECT_EQ(g.m_HPGauge.nFrames, 120);
  EXPECT_EQ(g.m_HPGauge.nLength, 16 * 50 / 40);
  EXPECT_DOUBLE_EQ(g.m_HPGauge.dChange, -5);
  EXPECT_DOUBLE_EQ(g.m_HPGauge.dStep, -5.0 / 60);

  PlainChara s;
  s.m_Data.m_nMaxSP = 0;
  s.AddSP(5, true);
  EXPECT_EQ(s.m_nSP, 0);
  EXPECT_EQ(s.m_SPGauge.nFrames, 0);
  s.m_Data.m_nMaxSP = 8;
  s.AddSP(5, true);
  s.AddSP(5, true);
  EXPECT_EQ(s.m_nSP, 8);
}

TEST(CharaBase, DamageFromABodyHit) {
  StageWorld w;
  const struct {
    int power, defence, invincible;
    int expectedHP;
  } cases[] = {
      {5, 0, 0, 15}, {5, 0, 1, 20}, {-5, 0, 1, 25}, {-5, 9, 0, 25}, {10, 15, 0, 20}, {INT32_MIN, 0, 0, 30},
  };
  for (const auto& c : cases) {
    PlainChara victim, attacker;
    victim.m_Data.m_nMaxHP = 30;
    victim.m_nHP = 20;
    victim.m_Data.m_nDefence = c.defence;
    victim.m_Data.m_cInvincible = static_cast<uint8_t>(c.invincible);
    attacker.m_Data.m_nPower = c.power;
    attacker.m_Data.m_cImpact = 3;
    attacker.m_dSpeedX = 2;
    EXPECT_EQ(victim.TakeDamageFrom(attacker), 0) << c.power;
    EXPECT_EQ(victim.m_nHP, c.expectedHP) << c.power;
    EXPECT_EQ(victim.m_bKnockedBack, 1) << c.power;  // the impact happens even without damage
  }
}

TEST(CharaBase, ImmunityNamesTheAttackerByKey) {
  StageWorld w;
  g_PlayStage.m_nOtherNoDamage = 0;
  g_PlayStage.m_nOtherImmunity = 3;  // frames; N = 1
  PlainChara victim(CharaSpec{}, 1);
  alignas(PlainChara) unsigned char storage[sizeof(PlainChara)];
  auto* first = new (storage) PlainChara(CharaSpec{}, 5);
  victim.StartNoDamageFrom(*first);
  EXPECT_FALSE(victim.IsNoDamage());
  EXPECT_TRUE(victim.IsNoDamageFrom(*first));
  first->~PlainChara();
  // A new character made at the same address does not inherit the entry.
  auto* second = new (storage) PlainChara(CharaSpec{}, 6);
  EXPECT_FALSE(victim.IsNoDamageFrom(*second));
  second->~PlainChara();
  PlainChara again(CharaSpec{}, 5);
  victim.StepNoDamage();
  victim.StepNoDamage();
  EXPECT_TRUE(victim.IsNoDamageFrom(again));
  victim.StepNoDamage();
  EXPECT_FALSE(victim.IsNoDamageFrom(again));
  EXPECT_TRUE(victim.m_Immune.empty());

  g_PlayStage.m_nHeroNoDamage = 2;
  PlainChara hero(CharaSpec{OBJKIND_PLAYER}, 7);
  hero.StartNoDamageTime();
  EXPECT_EQ(hero.m_nNoDamage, 2);
  hero.StepNoDamage();
  hero.StepNoDamage();
  hero.StepNoDamage();
  EXPECT_EQ(hero.m_nNoDamage, 0);
}

TEST(CharaBase, DeathLetsGoOfEveryReference) {
  StageWorld w;
  PlainChara hero(CharaSpec{OBJKIND_PLAYER}, 1);
  PlainChara parent(CharaSpec{}, 2);
  auto child = std::make_unique<PlainChara>(CharaSpec{}, 3);
  PlainChara watcher(CharaSpec{}, 4);
  g_Heroes.push_back(&hero);
  g_Charas = {&parent, child.get(), &watcher};

  child->SetParent(&parent);
  EXPECT_EQ(child->m_Targets[0], &hero);
  EXPECT_EQ(child->m_pParent, &parent);
  child->SetParent(&parent);  // links are not listed twice
  EXPECT_EQ(hero.m_BackLinks.size(), 1u);
  EXPECT_EQ(parent.m_BackLinks.size(), 1u);
  // The watcher targets the child in slot 3, the child targets the watcher in slot 2.
  watcher.m_Targets[2] = child.get();
  child->m_BackLinks.push_back({&watcher, 2});
  child->m_Targets[1] = &watcher;
  watcher.m_BackLinks.push_back({child.get(), 1});
  EXPECT_EQ(FindCharaByKey(3), child.get());
  EXPECT_EQ(FindCharaByKey(1), &hero);
  EXPECT_EQ(FindCharaByKey(99), nullptr);

  // While the stage is being cleared the death changes nothing.
  w.m_mode.m_nEndRequest = 1;
  EXPECT_EQ(child->Die(), 1);
  EXPECT_EQ(child->m_bRemoved, 0);
  EXPECT_EQ(watcher.m_Targets[2], child.get());

  w.m_mode.m_nEndRequest = 0;
  EXPECT_EQ(child->Die(), 0);
  EXPECT_EQ(child->m_bRemoved, 1);
  EXPECT_EQ(watcher.m_Targets[2], nullptr);
  EXPECT_TRUE(watcher.m_BackLinks.empty());
  EXPECT_TRUE(hero.m_BackLinks.empty());
  EXPECT_TRUE(parent.m_BackLinks.empty());
  EXPECT_EQ(child->m_pParent, nullptr);
  g_Charas.remove(child.get());
  child.reset();
  // Nothing points at the freed character: the watcher can die without touching it.
  EXPECT_EQ(watcher.Die(), 0);
}

// A copy of a character runs its own flows: the run states of the copy point into the
// copy's flows, not into those of the character it was copied from.
TEST(CharaBase, CopiesRunTheirOwnFlows) {
  StageWorld w;
  cHero hero;
  hero.m_Data.m_Flows.clear();
  for (int i = 0; i < 2; ++i) {
    cFlow f;
    f.m_Cmds.push_back(cFlowCmd());
    f.m_KeyConds.push_back(cKeyCond());
    hero.m_Data.m_Flows.push_back(f);
  }
  hero.SetupFlows(hero.m_Data.m_Flows, false, 0);
  ASSERT_EQ(hero.m_FlowRuns.size(), 2u);
  auto boundTo = [](const cCharaBase& c) {
    for (size_t i = 0; i < c.m_FlowRuns.size(); ++i) {
      const cFlowRun& r = c.m_FlowRuns[i];
      const cFlow& f = c.m_Data.m_Flows[i];
      if (r.m_pFlow != &f || r.m_Cmds.at(0).m_pCmd != &f.m_Cmds[0] || r.m_KeySteps.at(0) != &f.m_KeyConds[0])
        return false;
    }
    return true;
  };
  ASSERT_TRUE(boundTo(hero));
  cHero constructed(hero);
  EXPECT_TRUE(boundTo(constructed)) << "copy construction";
  cHero assigned;
  assigned = hero;
  EXPECT_TRUE(boundTo(assigned)) << "assignment";
  cHero base;
  base.CopyChara(hero);
  EXPECT_TRUE(boundTo(base)) << "CopyChara";
}

// A summoner of hundreds of children lists each child twice (the hero in target slot 1,
// the summoner as parent); children that go, oldest first, newest first or at random,
// leave the links of the others in their order, and the last to go leaves none.
TEST(CharaBase, ManyChildrenLetGoOfTheirLinksInAnyOrder) {
  constexpr int kChildren = 300;
  const char* orders[] = {"oldest first", "newest first", "at random"};
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(orders[order]);
    StageWorld w;
    PlainChara hero(CharaSpec{OBJKIND_PLAYER}, 1);
    PlainChara summoner(CharaSpec{}, 2);
    g_Heroes.push_back(&hero);
    std::vector<std::unique_ptr<PlainChara>> children;
    for (int i = 0; i < kChildren; ++i) {
      children.push_back(std::make_unique<PlainChara>(CharaSpec{}, 10 + i));
      children.back()->SetParent(&summoner);
    }
    std::vector<int> going(kChildren);
    for (int i = 0; i < kChildren; ++i) going[static_cast<size_t>(i)] = order == 1 ? kChildren - 1 - i : i;
    if (order == 2)
      for (int i = kChildren - 1; i > 0; --i) std::swap(going[static_cast<size_t>(i)], going[(i * 7919u) % i]);
    std::vector<bool> gone(kChildren, false);
    for (int n = 0; n < kChildren; ++n) {
      const int k = going[static_cast<size_t>(n)];
      children[static_cast<size_t>(k)]->UnlinkRefs();
      gone[static_cast<size_t>(k)] = true;
      for (const PlainChara* to : {&hero, &summoner}) {
        std::vector<const cCharaBase*> listed;
        for (const CHARALINK& l : to->m_BackLinks)
          if (l.pHolder) listed.push_back(l.pHolder);
        std::vector<const cCharaBase*> staying;
        for (int i = 0; i < kChildren; ++i)
          if (!gone[static_cast<size_t>(i)]) staying.push_back(children[static_cast<size_t>(i)].get());
        ASSERT_EQ(listed, staying) << n << " gone";
      }
    }
    EXPECT_TRUE(hero.m_BackLinks.empty());
    EXPECT_TRUE(summoner.m_BackLinks.empty());
    g_Heroes.clear();
  }
}

// A picture offset that a damaged stage left at the end of the int range places the
// character far off, not wrapped round to the other side (it is then brought back
// inside the stage as any character is).
TEST(CharaBase, APictureOffsetAtTheEndOfTheIntRangePlacesFarOff) {
  for (const int offset : {INT_MAX, INT_MIN}) {
    SCOPED_TRACE(offset);
    StageWorld w;
    PlainChara c(CharaSpec{}, 1);
    c.m_nBasePicOffX = offset;
    c.m_nBasePicOffY = offset;
    c.PlaceAtCellX(3);
    c.PlaceAtCellY(3);
    PlainChara plain(CharaSpec{}, 2);
    plain.m_nBasePicOffX = plain.m_nBasePicOffY = 0;
    plain.PlaceAtCellX(3);
    plain.PlaceAtCellY(3);
    // Clamped to the stage's edge on the side the offset points to.
    EXPECT_EQ(c.m_dX > plain.m_dX, offset > 0);
    EXPECT_EQ(c.m_dY > plain.m_dY, offset > 0);
  }
}
