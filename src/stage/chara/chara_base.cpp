/*
 * Keeps the state shared by the characters of a stage: set-up from a definition, points and
 * gauges, damage and immunity, death, links to other characters, and placement by screen position.
 * InitState has to run first, since it sizes the target, flow ID and variable tables the rest
 * relies on. A hit goes through TakeDamageFrom into AddHP, whose 1 travels back to the caller; the
 * character is taken out of play only by Die. Links are kept at both ends, a pointer in the holder
 * and an entry in the list of the character pointed at, and the link functions below keep the two
 * in step.
 */
#include "stage/chara/chara_base.h"

#include <algorithm>

#include "data/project/database.h"
#include "data/project/stage_data.h"
#include "stage/chara/stage_lists.h"
#include "stage/hits/hit_shapes.h"
#include "stage/object/object_calls.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/trunc.h"

cSafeVector<cCharaBase*> g_Heroes;
std::list<cCharaBase*> g_Charas;
std::list<cItem> g_Items;

cCharaBase::cCharaBase() {
  m_Data.Register(kDataVersion);
  m_Data.SetDefault();
}

cCharaBase::~cCharaBase() = default;

void cCharaBase::CopyChara(const cCharaBase& other) {
  if (this == &other) return;
  *this = other;
  NoteHitShapeChange();
  // The copied run states still point into the other's flows.
  BindRunStates();
}

// Clears the link lists without telling the other ends, so a character that is still linked has to
// go through UnlinkRefs first.
void cCharaBase::InitState(const cCharaData* data, double homeX, double homeY, int16_t clone) {
  m_nClone = clone;
  m_BackLinks.clear();
  m_nDeadBackLinks = 0;
  std::fill(std::begin(m_nBackLinkAt), std::end(m_nBackLinkAt), -1);
  m_ShotLinks.clear();
  m_Targets.assign(kTargetSlots, nullptr);
  m_pParent = nullptr;
  m_nRunSerial = 0;
  m_IdRunning.assign(kFlowIdCount, 0);
  m_IdEnded.assign(kFlowIdCount, 0);
  m_IdStarted.assign(kFlowIdCount, 0);
  m_bAnyIdEnded = 0;
  m_bRemovalPending = 0;
  m_dHomeX = homeX;
  m_dHomeY = homeY;

  m_dForcedX = m_dForcedY = m_dLastForcedY = 0;
  m_bKnockedBack = 0;
  m_bHeld = 0;
  m_bFalling = 1;
  m_bJumpStarted = m_bJumping = m_bCeilingHit = 0;
  m_nAirSteps = 0;
  m_pFootBlock = nullptr;
  m_pLastFootBlock = nullptr;
  m_nWallSide = 0;
  m_bHoldScreenX = m_bHoldScreenY = m_nHoldScreenX = m_nHoldScreenY = 0;
  ClearBlockContacts();
  m_bPressed = 0;
  m_bOnChara = 0;
  m_nCarrierKey = -1;
  m_CarrierBox = cDRect();
  m_bRemoved = 0;
  m_nHP = m_nSP = 0;
  m_HPGauge = GAUGE();
  m_SPGauge = GAUGE();
  m_Vars.assign(kCharaVarCount, 0);

  // The copy comes before the lines below because sight, stopping, start effect and animation set
  // are read from m_Data. With null data they come from the definition already held, while both
  // point counts stay 0.
  if (data) {
    m_Data = *data;
    m_nHP = m_Data.m_nMaxHP;
    m_nSP = m_Data.m_nMaxSP;
  }
  m_bVanished = 0;
  m_bScrollSync = m_Data.m_cScrollSync;
  m_nSightPx = m_Data.m_cSight * 16;
  m_dDecel = StopToDecel(m_Data.m_sStop);
  m_Effect = cCharaEffect();
  if (m_Data.m_sStartEffect != 0)
    StartCharaEffect(*this, m_Data.m_sStartEffect, m_Data.m_cStartEffectMode, m_Data.m_cStartEffectRepeat);
  m_nNoDamage = 0;
  m_Immune.clear();
  // Forced, because m_Data already holds this set number and an unforced call would return before
  // building any sequence.
  SetAnimeSet(m_Data.m_sAnimeSet, true);
  m_Overlays.clear();
  m_bCreditParent = 0;
  m_nParentGroup = 0;
}

void cCharaBase::SetAnimeSet(int16_t set, bool bForce) {
  if (!bForce && set == m_Data.m_sAnimeSet) return;
  m_Data.m_sAnimeSet = set;
  const cAnimeSetData& row = g_Database.m_AnimeSet.At(set);
  m_Anime.m_Seqs.clear();
  for (const cAnimeData& anime : row.m_Anime) {
    AnimeStepList steps;
    // Durations are stored six times as long: 5 in the data becomes 30.
    for (const cAnimeFrame& f : anime.m_Frames) steps.push_back({f.m_nPicture, f.m_nDuration * 6, 1});
    // A closing entry follows the frames, so even an animation without frames has a step list that
    // is not empty.
    steps.push_back({-2, 0, 1});
    m_Anime.m_Seqs.push_back(std::move(steps));
  }
  // The old position could lie beyond the end of a shorter new sequence.
  m_Anime.m_nStep = 0;
  m_Anime.m_nTick = 0;
}

namespace {
int ClampToInt(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }
}  // namespace

// Unless forced, an invincible character ignores a delta of 0 or less and the result is 0 whatever
// its points. A gain is trimmed before the gauge sees it: at 90 of 100, +30 becomes +10. A loss is
// not trimmed, and one that reaches 0 returns before any gauge starts.
int cCharaBase::AddHP(int delta, bool bForce, bool bGauge) {
  if (!bForce && delta <= 0 && m_Data.m_cInvincible != INVINCIBLE_OFF) return 0;
  const int maxHP = m_Data.m_nMaxHP;
  if (delta > 0) delta = std::min<long long>(delta, static_cast<long long>(maxHP) - m_nHP);
  m_nHP = ClampToInt(static_cast<long long>(m_nHP) + delta, 0, std::max(maxHP, 0));
  if (m_nHP <= 0) {
    m_nHP = 0;
    return 1;
  }
  if (bGauge) StartHPGauge(delta);
  return 0;
}

// Unlike AddHP, this starts the gauge even when the points reach 0.
void cCharaBase::AddSP(int delta, bool bGauge) {
  const int maxSP = m_Data.m_nMaxSP;
  if (delta > 0) delta = std::min<long long>(delta, static_cast<long long>(maxSP) - m_nSP);
  m_nSP = ClampToInt(static_cast<long long>(m_nSP) + delta, 0, std::max(maxSP, 0));
  if (maxSP > 0 && bGauge) StartSPGauge(delta);
}

namespace {
// Called after the points have changed, so nLength shows the new value on a scale of 50. Going
// from 100 to 60 of 200 gives length 15, change -10 and a step of about -0.167; 60 such steps make
// up the whole change.
void StartGauge(GAUGE& gauge, int value, int maximum, int delta) {
  if (delta == 0 || maximum <= 0) return;
  gauge.nFrames = 120;
  gauge.nLength = static_cast<int>(static_cast<long long>(value) * 50 / maximum);
  gauge.dChange = delta * 50.0 / maximum;
  gauge.dStep = gauge.dChange * (1.0 / 60);
}
}  // namespace

void cCharaBase::StartHPGauge(int delta) { StartGauge(m_HPGauge, m_nHP, m_Data.m_nMaxHP, delta); }
void cCharaBase::StartSPGauge(int delta) { StartGauge(m_SPGauge, m_nSP, m_Data.m_nMaxSP, delta); }

// Defence lowers only a positive power, and never below 0: power 30 against defence 12 costs 18
// points. A negative power skips defence and heals, so -20 gives back 20. Hit effect and impact
// follow even when the points are gone or the character is invincible.
int cCharaBase::TakeDamageFrom(cCharaBase& attacker) {
  long long a = attacker.m_Data.m_nPower;
  if (a > 0) a = std::clamp<long long>(a - m_Data.m_nDefence, 0, 999999);
  const int r = AddHP(ClampToInt(-a, INT32_MIN, INT32_MAX), false, true);
  if (attacker.m_Data.m_sHitEffect != 0) StartHitEffect(*this, attacker, attacker.m_Data.m_sHitEffect);
  ApplyImpactFrom(attacker);
  return r;
}

// With a credited parent, the victim's flows see the parent as the other object, and the parent
// gets a trigger of its own. Once the parent link is cleared, the attacker itself is named again
// and no second trigger is raised.
void cCharaBase::RaiseHitTriggers(cCharaBase& attacker) {
  auto raise = [&](int8_t victimTrigger, int8_t parentTrigger) {
    if (attacker.m_pParent && attacker.m_bCreditParent) {
      StartFlowsByTrigger(victimTrigger, attacker.m_pParent, 0);
      attacker.m_pParent->StartFlowsByTrigger(parentTrigger, this, attacker.m_nParentGroup);
    } else {
      StartFlowsByTrigger(victimTrigger, &attacker, 0);
    }
  };
  if (attacker.m_Data.m_nPower != 0) raise(1, 18);
  if (attacker.m_Data.m_cImpact != 0) raise(2, 19);
}

void cCharaBase::StartNoDamageTime() {
  const cStageData& s = g_PlayStage;
  m_nNoDamage = s.m_nSubSteps * (m_nObjKind == OBJKIND_PLAYER ? s.m_nHeroNoDamage : s.m_nOtherNoDamage);
}

// Two timers start: the general one holds off every attacker, the entry only this one. A repeated
// hit adds a second entry for the same key, and IsNoDamageFrom holds until the last of them is
// gone.
void cCharaBase::StartNoDamageFrom(const cCharaBase& attacker) {
  StartNoDamageTime();
  const cStageData& s = g_PlayStage;
  m_Immune.push_back(
      {attacker.m_nKey, s.m_nSubSteps * (m_nObjKind == OBJKIND_PLAYER ? s.m_nHeroImmunity : s.m_nOtherImmunity)});
}

void cCharaBase::StepNoDamage() {
  if (m_nNoDamage > 0) --m_nNoDamage;
  for (auto it = m_Immune.begin(); it != m_Immune.end();) {
    if (--it->nSteps <= 0) {
      it = m_Immune.erase(it);
    } else {
      ++it;
    }
  }
}

bool cCharaBase::IsNoDamageFrom(const cCharaBase& attacker) const {
  if (IsNoDamage()) return true;
  return std::any_of(m_Immune.begin(), m_Immune.end(),
                     [&](const IMMUNEENTRY& e) { return e.nAttackerKey == attacker.m_nKey; });
}

// The death trigger and the dying pass run while targets and parent are still linked, so flows can
// still reach them.
int cCharaBase::Die() {
  RaiseTrigger(3);
  Update(1);
  AddPlayerScore(m_Data.m_nScore);
  int ended = 0;
  if (cItem* item = GetItem()) ended = GiveItemToHero(*item);
  // Leaves before the links are cut and the removed flag is set, so the character stays as it is
  // when the attempt ends.
  if (g_pModeStage->m_nEndRequest == 1 || ended == 1) return 1;
  UnlinkRefs();
  m_bRemoved = 1;
  solid::NoteChanged(*this);
  StartCharaEffect(*this, m_Data.m_sDeathEffect, m_Data.m_cDeathEffectMode, 0);
  return 0;
}

namespace {
// Lists up to this long close up at once when a link goes.
constexpr size_t kShortBackLinks = 64;

// Slot 4, the parent link, is valid too, hence the inclusive bound: m_nBackLinkAt has five
// entries. Null for an entry that was let go in place.
int* LinkAt(const CHARALINK& link) {
  if (!link.pHolder || link.nSlot < 0 || link.nSlot > kTargetSlots) return nullptr;
  return &link.pHolder->m_nBackLinkAt[link.nSlot];
}

// Where each link from index `from` on stands, for its holder.
void NoteLinksFrom(cSafeVector<CHARALINK>& v, size_t from) {
  for (size_t k = from; k < v.size(); ++k)
    if (int* at = LinkAt(v[k])) *at = static_cast<int>(k);
}

void CloseUp(cCharaBase& c) {
  auto& v = c.m_BackLinks;
  v.erase(std::remove_if(v.begin(), v.end(), [](const CHARALINK& l) { return l.pHolder == nullptr; }), v.end());
  c.m_nDeadBackLinks = 0;
  NoteLinksFrom(v, 0);
}
}  // namespace

bool IsBackLinkListed(const cCharaBase& to, const CHARALINK& link) {
  const auto& v = to.m_BackLinks;
  if (v.size() <= kShortBackLinks)
    return std::any_of(v.begin(), v.end(), [&](const CHARALINK& l) { return SameLink(l, link); });
  // A long list: a link is listed once, and its holder knows where.
  const int* at = LinkAt(link);
  // The noted position counts only if the entry found there is really this link.
  return at && *at >= 0 && static_cast<size_t>(*at) < v.size() && SameLink(v[static_cast<size_t>(*at)], link);
}

void ListBackLink(cCharaBase& to, const CHARALINK& link) {
  if (int* at = LinkAt(link)) *at = static_cast<int>(to.m_BackLinks.size());
  to.m_BackLinks.push_back(link);
}

void UnlistBackLink(cCharaBase& from, const CHARALINK& link) {
  auto& v = from.m_BackLinks;
  int* at = LinkAt(link);
  if (at && *at >= 0 && static_cast<size_t>(*at) < v.size() && SameLink(v[static_cast<size_t>(*at)], link) &&
      v.size() > kShortBackLinks) {
    // Emptying the entry in place leaves the others where they are, so no holder's position
    // changes.
    v[static_cast<size_t>(*at)].pHolder = nullptr;
    *at = -1;
    // In a list of 100, the 50th empty entry is still kept and the 51st closes the list up.
    if (++from.m_nDeadBackLinks * 2 > static_cast<int>(v.size())) CloseUp(from);
    return;
  }
  // Short lists, and links whose noted position does not fit, are searched; the entries behind the
  // gap move up and are noted again.
  const auto first = std::find_if(v.begin(), v.end(), [&](const CHARALINK& l) { return SameLink(l, link); });
  if (first == v.end()) return;
  const size_t pos = static_cast<size_t>(first - v.begin());
  v.erase(std::remove_if(first, v.end(), [&](const CHARALINK& l) { return SameLink(l, link); }), v.end());
  if (at) *at = -1;
  NoteLinksFrom(v, pos);
}

// Pointers to this character are cleared first, then its own. A character that targets itself is
// thus already cleared when the second loop reaches that slot. A second call finds nothing left to
// do.
void cCharaBase::UnlinkRefs() {
  const cSafeVector<CHARALINK> links = std::move(m_BackLinks);
  m_BackLinks.clear();
  m_nDeadBackLinks = 0;
  for (const CHARALINK& l : links) {
    if (!l.pHolder) continue;
    if (int* at = LinkAt(l)) *at = -1;
    if (l.nSlot == kParentLinkSlot) {
      l.pHolder->m_pParent = nullptr;
    } else {
      l.pHolder->m_Targets.At(l.nSlot) = nullptr;
    }
  }
  for (int j = 0; j < static_cast<int>(m_Targets.size()); ++j) {
    cCharaBase*& target = m_Targets[j];
    if (!target) continue;
    UnlistBackLink(*target, {this, j});
    target = nullptr;
  }
  if (m_pParent) {
    UnlistBackLink(*m_pParent, {this, kParentLinkSlot});
    m_pParent = nullptr;
  }
  for (const SHOTLINK& s : m_ShotLinks) ClearShotLink(s.pShot, s.nKind);
  m_ShotLinks.clear();
}

void cCharaBase::SetParent(cCharaBase* parent) {
  cCharaBase* hero = g_Heroes.empty() ? nullptr : g_Heroes[0];
  cCharaBase*& slot = m_Targets.At(0);
  // A different character in slot 1 lets go of its back-link first, so that it never
  // keeps a link to a character that no longer points at it.
  // A link is listed once, while its pointer points there: one that did not point there
  // yet is added without looking (a hero that summoned characters by the thousand
  // lists them all).
  if (slot && slot != hero) UnlistBackLink(*slot, {this, 0});
  // Without a hero, slot 1 becomes null and nothing is listed.
  if (hero && slot != hero) ListBackLink(*hero, {this, 0});
  slot = hero;
  if (m_pParent && m_pParent != parent) UnlistBackLink(*m_pParent, {this, kParentLinkSlot});
  if (parent && m_pParent != parent) ListBackLink(*parent, {this, kParentLinkSlot});
  m_pParent = parent;
}

void cCharaBase::ClearBlockContacts() { std::fill(std::begin(m_Contact), std::end(m_Contact), 0); }

// Holds one position only: a second save replaces the first.
void cCharaBase::SavePos() {
  m_SavedBox[0] = m_dX;
  m_SavedBox[1] = m_dY;
  m_SavedBox[2] = m_dRight;
  m_SavedBox[3] = m_dBottom;
}

void cCharaBase::RestorePos() {
  m_dX = m_SavedBox[0];
  m_dY = m_SavedBox[1];
  m_dRight = m_SavedBox[2];
  m_dBottom = m_SavedBox[3];
}

// x is a screen position, so the scroll is taken off first. With m_dX 150.5, picture offset 8,
// scroll 100 and width 32, left is 42 and the centre 58; x = 70 then adds 12, giving 162.5, and
// the fraction survives. AdjustX runs after the move, as each kind of character defines it.
void cCharaBase::SetCentreX(int x) {
  const int left = TruncToInt(m_dX - m_nPicOffX - TruncToInt(g_pModeStage->m_ScrollX.m_dPos));
  m_dX += x - (left + (m_nPicW >> 1));
  AdjustX();
}

void cCharaBase::SetCentreY(int y) {
  const int top = TruncToInt(m_dY - m_nPicOffY - TruncToInt(g_pModeStage->m_ScrollY.m_dPos));
  m_dY += y - (top + (m_nPicH >> 1));
  AdjustY();
}

void cCharaBase::MoveCentreTo(int x, int y) {
  SetCentreX(x);
  SetCentreY(y);
}

void cCharaBase::ArriveAt(int x, int y, cCmdRun& run) {
  MoveCentreTo(x, y);
  ClearRunVelocity(run, 0);
  ClearRunVelocity(run, 1);
}

// Both run velocities are cleared, as in ArriveAt, although only x is set.
void cCharaBase::ArriveAtX(int x, cCmdRun& run) {
  SetCentreX(x);
  ClearRunVelocity(run, 0);
  ClearRunVelocity(run, 1);
}

void cCharaBase::ArriveAtY(int y, cCmdRun& run) {
  SetCentreY(y);
  ClearRunVelocity(run, 0);
  ClearRunVelocity(run, 1);
}

// The hero list may hold null entries and is tested for them; g_Charas must not hold any. Null
// when no character has the key.
cCharaBase* FindCharaByKey(int key) {
  for (cCharaBase* h : g_Heroes)
    if (h && h->m_nKey == key) return h;
  for (cCharaBase* c : g_Charas)
    if (c->m_nKey == key) return c;
  return nullptr;
}
