#include "flow/cmds/target_link.h"

#include <algorithm>
#include <vector>

#include "foundation/safe_container.h"
#include "stage/chara/chara_base.h"
#include "stage/mode/mode_stage.h"
#include "stage/shot/shot.h"

namespace {
constexpr int kVanishDepthLimit = 1000;
}  // namespace

void LinkTarget(cCharaBase& holder, int slot, cCharaBase* target, bool bSetWhenNone) {
  if (!target && !bSetWhenNone) return;
  // A slot beyond the four (a damaged command or flow) is reported as every bad index
  // is, and nothing is linked: the checked access would stand the first slot in for it,
  // and its target would keep a back-link that names no slot and outlives the holder.
  if (slot < 0 || slot >= static_cast<int>(holder.m_Targets.size())) {
    ReportBadIndex('V', slot, static_cast<int>(holder.m_Targets.size()), static_cast<int>(sizeof(cCharaBase*)));
    return;
  }
  cCharaBase*& cur = holder.m_Targets.At(slot);
  const CHARALINK link{&holder, slot};
  if (cur) {
    UnlistBackLink(*cur, link);
    cur = nullptr;
  }
  if (!target) return;
  cur = target;
  if (!IsBackLinkListed(*target, link)) ListBackLink(*target, link);
}

void KillByCmd(cCharaBase& victim, const cCharaBase& actor) {
  if (victim.m_nObjKind == OBJKIND_COMPUTER)
    victim.m_bVanished = 1;
  else if (victim.m_nObjKind == OBJKIND_PLAYER)
    victim.m_nHP = 0;
  if (&victim != &actor && g_pModeStage) g_pModeStage->m_bCheckHitPoints = 1;
}

void RemoveShotByCmd(cShot& shot) {
  if (!g_pModeStage) return;
  if (g_pModeStage->m_bGroupHitsStarted)
    shot.m_bPendingRemoval = 1;
  else
    RemoveShotAt(g_pModeStage->m_Shots, &shot);
}

void RemoveOwnedObjects(cCharaBase& chara) {
  // Taken first: a removed shot lets go of its links to chara as it goes.
  std::vector<cShot*> owned;
  for (const SHOTLINK& l : chara.m_ShotLinks)
    if (l.nKind == 4 && l.pShot && l.pShot->m_bActive) owned.push_back(l.pShot);
  for (cShot* s : owned) RemoveShotByCmd(*s);
}

void VanishLinkedRec(cCharaBase& chara, int depth, bool bShots) {
  if (depth > kVanishDepthLimit) return;
  std::vector<cCharaBase*> children;
  for (const CHARALINK& l : chara.m_BackLinks)
    if (l.nSlot == kParentLinkSlot && l.pHolder) children.push_back(l.pHolder);
  for (cCharaBase* q : children) {
    if (!q->m_bActive) continue;
    if (bShots) RemoveOwnedObjects(*q);
    VanishLinkedRec(*q, depth + 1, bShots);
    KillByCmd(*q, chara);
  }
}
