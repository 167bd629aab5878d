// Contacts between the groups: shots against characters, characters against
// characters and shots against shots.  Objects of one group never touch each other;
// the group lists keep them apart, and a long list is searched through a grid of its
// boxes (contact_walk.h), which visits what the walk of the whole list would touch in
// the same order.  Also the hit-point check that turns hit points of 0 into deaths.
#include <array>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "data/records/item_data.h"
#include "foundation/request.h"
#include "stage/activity/give_item_hook.h"
#include "stage/chara/chara_base.h"
#include "stage/chara/stage_lists.h"
#include "stage/hits/contact_walk.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"
#include "stage/shot/shot.h"

namespace {
constexpr int kGroups = 8;
constexpr int kSoundHit = 7;
constexpr int kSoundHeroDies = 8;
constexpr int kSoundKill = 9;

bool IsBlockChara(const cCharaBase& c) { return c.m_Data.m_cBlockChara != 0; }
bool OnScreenOnly() { return g_PlayStage.m_bOnScreenHits != 0; }
// With m_bOnScreenHits set, a character off the screen neither hits nor is hit.
bool Present(const cCharaBase& c) { return c.m_bActive && !c.m_bRemoved && (!OnScreenOnly() || c.m_bOnScreen); }

cDRect BoxRect(const HITBOX& b) { return {b.dLeft, b.dTop, b.dRight, b.dBottom}; }
cDRect ObjRect(const cStageObj& o) { return {o.m_dX, o.m_dY, o.m_dRight, o.m_dBottom}; }

// A shot that goes on after a hit may overlap the same character for many sub-steps; the stored
// key keeps it from striking again.
bool HasHit(const cShot& p, const cCharaBase& c) {
  for (int key : p.m_HitList)
    if (key == c.m_nKey) return true;
  return false;
}

// Clears the removal deferral on every way out.
struct DeferRemovals {
  int& flag;
  explicit DeferRemovals(int& f) : flag(f) { flag = 1; }
  ~DeferRemovals() { flag = 0; }
};

// The touch flows of q touched by s: q's trigger 4 with s, or with s's parent when s
// credits it, whose attack flows then start too.
void TouchFlows(cCharaBase& q, cCharaBase& s) {
  if (s.m_pParent && s.m_bCreditParent) {
    cCharaBase* parent = s.m_pParent;
    q.StartFlowsByTrigger(4, parent, 0);
    parent->StartFlowsByTrigger(20, &q, s.m_nParentGroup);
  } else {
    q.StartFlowsByTrigger(4, &s, 0);
  }
}

bool HasBodyHit(const cCharaBase& c) { return c.m_Data.m_nPower != 0 || c.m_Data.m_cImpact != 0; }

cDRect ShotBoxOf(const cCharaBase& c) { return BoxRect(c.m_ShotBox); }
cDRect BodyBoxOf(const cCharaBase& c) { return BoxRect(c.m_BodyBox); }

// The grids of the group lists for one pass (the game thread's, kept between passes
// so that their room is not made again each sub-step).
using Indexes = std::array<hits::cContactIndex<cCharaBase>, kGroups>;
using ShotIndexes = std::array<hits::cContactIndex<cShot>, kGroups>;
Indexes& GroupIndexes() {
  static Indexes indexes;
  return indexes;
}
ShotIndexes& ShotGroupIndexes() {
  static ShotIndexes indexes;
  return indexes;
}
}  // namespace

// The player is not killed here: STEP_HERO_DIES goes up through the walk and ends the pass. A
// character already removed gives 0, so a second fatal hit in the same pass does not run Die
// again.
int cModeStage::KillChara(cCharaBase& chara) {
  if (chara.m_nObjKind == OBJKIND_PLAYER) return STEP_HERO_DIES;
  if (chara.m_bRemoved) return 0;
  return chara.Die();
}

int cModeStage::HitShotsOnCharas() {
  const bool harmlessHurts = g_SystemData.m_bCompat763b == 0;
  Indexes& index = GroupIndexes();
  // Boxes have moved since the last pass, so a grid filed then would give wrong neighbours.
  for (auto& i : index) i.Reset();
  for (int a = 0; a < kGroups; ++a) {
    std::list<cShot*>& shots = m_ShotGroups.At(a);
    if (shots.empty()) continue;
    for (int b = 0; b < kGroups; ++b) {
      std::list<cCharaBase*>& charas = m_CharaGroups.At(b);
      if (b == a || charas.empty()) continue;
      for (auto pi = shots.begin(); pi != shots.end();) {
        // The iterator moves on before the shot is used, so the loop holds even if this shot
        // leaves the list.
        cShot& p = **pi++;
        // Tested again for each target group, so a shot marked for removal after one group does
        // not go on to the next.
        if (p.m_bPendingRemoval || (OnScreenOnly() && !p.m_bOnScreen)) continue;
        const cEdShot& def = p.m_Def;
        // An item palette alone makes a shot harmful: with power 0 and impact 0 it is still held
        // off by IsNoDamage.
        const bool harmful = def.m_nPower != 0 || def.m_cImpact != 0 || def.m_cItemPalette != 0;
        bool condemned = false;
        auto hit = [&](cCharaBase& c, uint32_t) -> int {
          if (!Present(c) || c.m_Data.m_cInvincible == INVINCIBLE_SHOT_PASSES) return 0;
          if (!BoxRect(c.m_ShotBox).IsOverlap(BoxRect(p.m_HitBox)) || HasHit(p, c)) return 0;
          // Leaves without a trigger or a stored key, so the same shot can still hit once the
          // protection has ended.
          if (harmful && c.IsNoDamage()) return 0;
          cCharaBase* owner = p.Owner();
          // The owner may be null: trigger 7 is started all the same, and only trigger 20 needs
          // one.
          c.StartFlowsByTrigger(7, owner, 0);
          if (owner && p.m_bHitTrigger) owner->StartFlowsByTrigger(20, &c, p.m_nHitTriggerArg);
          // Such a shot only starts flows. It is neither stored nor used up, so the triggers are
          // started again on each pass while the boxes overlap.
          if (!harmful && !harmlessHurts) return 0;
          const int dead = c.TakeDamageFromShot(p);
          c.RaiseShotHitTriggers(p);
          if (dead) {
            if (c.m_nObjKind == OBJKIND_COMPUTER) RequestSound(kSoundKill);
            const int r = KillChara(c);
            // Other results are dropped, and the shot is still stored or used up below.
            if (r == STEP_STAGE_END || r == STEP_HERO_DIES) return r;
          } else {
            RequestSound(kSoundHit);
            if (harmful) c.StartNoDamageTime();
          }
          // A condemned shot stays until the walk over this group ends, so it can hit several
          // overlapping characters at once. One with m_bShot at 0 is never condemned here.
          const int through = IsBlockChara(c) ? def.m_cThroughBlockChara : def.m_cThroughChara;
          if (!p.m_bShot || through == 1)
            p.m_HitList.push_back(c.m_nKey);
          else
            condemned = true;
          // The first hero gets the item once for each character hit, whether or not the hit
          // killed it.
          if (def.m_cItemPalette != 0 && !g_Heroes.empty()) {
            if (cItemData* data = FindItemData(def.m_cItemPalette, def.m_sItemNo)) {
              cItem item;
              item.Setup(0, *data, 0);
              item.m_bActive = 1;
              if (const int r = GiveItem(item, *g_Heroes[0])) return r;
            }
          }
          return 0;
        };
        // ShotBoxOf must give the same box that hit tests, or the grid could leave out a real
        // contact. With the default length of 48, the grid serves from 48 characters and 12 shots
        // on.
        if (const int r = index[b].Walk(charas, shots.size(), BoxRect(p.m_HitBox), ShotBoxOf, hit)) return r;
        if (condemned && !p.m_bPendingRemoval) RemoveShotAt(m_Shots, &p);
      }
    }
  }
  return 0;
}

int cModeStage::HitCharasOnCharas() {
  const bool immediate = g_SystemData.m_bCompat763a != 0;
  auto eligible = [](const cCharaBase& c) { return !IsBlockChara(c) && Present(c); };
  Indexes& index = GroupIndexes();
  for (auto& i : index) i.Reset();
  for (int i = 0; i < kGroups; ++i) {
    std::list<cCharaBase*>& gi = m_CharaGroups.At(i);
    if (gi.empty()) continue;
    // Starting above i meets each pair of groups once, 28 pairs for 8 groups; touch therefore
    // handles both sides.
    for (int j = i + 1; j < kGroups; ++j) {
      std::list<cCharaBase*>& gj = m_CharaGroups.At(j);
      if (gj.empty()) continue;
      for (auto qi = gi.begin(); qi != gi.end();) {
        cCharaBase& q = **qi++;
        if (!eligible(q)) continue;
        auto touch = [&](cCharaBase& s, uint32_t) -> int {
          if (!eligible(s) || !BoxRect(q.m_BodyBox).IsOverlap(BoxRect(s.m_BodyBox))) return 0;
          // Both protections are read before any flow or damage, so what happens to one side
          // cannot change the answer for the other.
          const bool qOpen = !q.IsNoDamageFrom(s);
          const bool sOpen = !s.IsNoDamageFrom(q);
          if (qOpen) TouchFlows(q, s);
          if (sOpen) TouchFlows(s, q);
          bool hitQ = false, hitS = false;
          int deadQ = 0, deadS = 0;
          if (qOpen && HasBodyHit(s)) {
            hitQ = true;
            deadQ = q.TakeDamageFrom(s);
            if (immediate) q.RaiseHitTriggers(s);
          }
          if (sOpen && HasBodyHit(q)) {
            hitS = true;
            deadS = s.TakeDamageFrom(q);
            if (immediate) s.RaiseHitTriggers(q);
          }
          // Here both sides have taken their damage before either one's triggers are raised; with
          // immediate set, q's triggers come before s is damaged.
          if (!immediate) {
            if (hitQ) q.RaiseHitTriggers(s);
            if (hitS) s.RaiseHitTriggers(q);
          }
          if (hitQ || hitS) RequestSound(kSoundHit);
          // A survivor is protected from this attacker only, while a death goes through KillChara.
          // Only the two results that end the pass are handed on.
          auto settle = [&](cCharaBase& victim, cCharaBase& attacker, int dead) {
            if (!dead) {
              victim.StartNoDamageFrom(attacker);
              return 0;
            }
            if (victim.m_nObjKind == OBJKIND_COMPUTER) RequestSound(kSoundKill);
            const int r = KillChara(victim);
            return r == STEP_STAGE_END || r == STEP_HERO_DIES ? r : 0;
          };
          // q is settled first, so when its death ends the pass, s is not settled at all.
          if (hitQ)
            if (const int r = settle(q, s, deadQ)) return r;
          if (hitS)
            if (const int r = settle(s, q, deadS)) return r;
          return 0;
        };
        if (const int r = index[j].Walk(gj, gi.size(), BoxRect(q.m_BodyBox), BodyBoxOf, touch)) return r;
      }
    }
  }
  return 0;
}

void cModeStage::ClashShots() {
  ShotIndexes& index = ShotGroupIndexes();
  for (auto& i : index) i.Reset();
  for (int j = 0; j < kGroups; ++j) {
    std::list<cShot*>& gj = m_ShotGroups.At(j);
    if (gj.empty()) continue;
    for (int k = j + 1; k < kGroups; ++k) {
      std::list<cShot*>& gk = m_ShotGroups.At(k);
      // Clashes can empty gk midway, and the remaining shots of gj then have nothing to meet.
      for (auto pi = gj.begin(); pi != gj.end() && !gk.empty();) {
        cShot& p = **pi++;
        bool condemned = false;
        auto clash = [&](cShot& s, uint32_t pos) -> int {
          const bool pOn = p.m_Def.m_cShotHit != 0, sOn = s.m_Def.m_cShotHit != 0;
          if ((!pOn && !sOn) || !ObjRect(p).IsOverlap(ObjRect(s))) return 0;
          bool destroyS = false;
          if (pOn && sOn) {
            // The lower m_cClash loses and equal values destroy both: p 3 against s 2 removes s, 3
            // against 3 removes both.
            destroyS = s.m_Def.m_cClash <= p.m_Def.m_cClash;
            if (s.m_Def.m_cClash >= p.m_Def.m_cClash) condemned = true;
          } else if (pOn) {
            // When only one of the two has m_cShotHit set, that one is lost and the other flies
            // on.
            condemned = true;
          } else {
            destroyS = true;
          }
          if (destroyS) {
            // Marked before the removal, because the grid holds an iterator to this shot. Ready
            // adds the marks to the list length, so 59 shots left and 1 forgotten still match 60
            // filed and the grid stays in use.
            if (pos != hits::kNoPos) index[k].Forget(pos);
            RemoveShotAt(m_Shots, &s);
          }
          return 0;
        };
        index[k].Walk(gk, gj.size(), ObjRect(p), ObjRect, clash);
        // p goes only after its walk, so a condemned shot can still destroy others it overlaps.
        // The walk's result needs no test, as clash returns 0 on every path.
        if (condemned) RemoveShotAt(m_Shots, &p);
      }
    }
  }
}

int cModeStage::HitGroups() {
  const cWalk walk(*this);
  DeferRemovals defer(m_bGroupHitsStarted);
  // With m_nHitChecks at 0 shots are checked in every sub-step, otherwise only where the table
  // holds 1; sub-step 1 reads entry 0. The contacts between characters and the clashes do not
  // depend on this.
  const bool shotsThisStep = g_PlayStage.m_nHitChecks == 0 || m_GroupHitSteps.At(m_nSubStep - 1) == 1;
  if (shotsThisStep)
    if (const int r = HitShotsOnCharas()) return r;
  // Marked shots must leave before ClashShots, which does not test m_bPendingRemoval and would let
  // them clash.
  for (auto it = m_Shots.begin(); it != m_Shots.end();) {
    if (it->m_bPendingRemoval)
      it = RemoveShot(m_Shots, it);
    else
      ++it;
  }
  if (const int r = HitCharasOnCharas()) return r;
  ClashShots();
  return 0;
}

int cModeStage::CheckHitPoints() {
  // The first hero is checked before all others, and the death returns at once, so no other
  // character's hit points are looked at in that call.
  if (!g_Heroes.empty() && g_Heroes[0]->m_nHP <= 0) {
    RequestSound(kSoundHeroDies);
    if (g_Heroes[0]->Die() == 1) StageEnds();
    return 1;
  }
  const bool showDeaths = g_SystemData.m_bKillRule != 0;
  const cWalk walk(*this);
  for (auto it = g_Charas.begin(); it != g_Charas.end();) {
    cCharaBase& c = **it;
    // Comes before the other tests, so an off-stage character stays in the list even with 0 hit
    // points.
    if (c.m_bOffStage) {
      ++it;
      continue;
    }
    if (c.m_bVanished) {
      it = EraseChara(it);
      continue;
    }
    // A character already dying shows its death; it is not killed again.
    if (c.m_nHP > 0 || c.m_bRemoved) {
      ++it;
      continue;
    }
    const int r = OnCharaKilled(c);
    // Kept in the list to show its death, unless OnCharaKilled gave 1; the kill sound belongs to
    // this case only.
    if (showDeaths && r != 1) {
      RequestSound(kSoundKill);
      ++it;
    } else {
      it = EraseChara(it);
    }
    // Returns only after the list is settled; characters further on wait for the next call.
    if (r != 0) return 1;
  }
  return 0;
}
