// Characters and items made from their placements, and characters taken off the stage.
#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "data/project/stage_data.h"
#include "data/project/system_data.h"
#include "stage/chara/chara.h"
#include "stage/chara/stage_lists.h"
#include "stage/hits/hit_shapes.h"
#include "stage/mode/mode_stage.h"
#include "stage/mode/spawn_helpers.h"
#include "stage/solid/solid_list.h"

void ShiftByCopyOffset(cCharaBase& chara, const cCharaData& data, int k) {
  const double dx = data.GetOffsetX(k, data.m_cFacing);
  const double dy = data.GetOffsetY(k, data.m_cFacing);
  // Both edges of an axis move by the same amount, so the box keeps its size.
  chara.m_dX += dx;
  chara.m_dRight += dx;
  chara.m_dY += dy;
  chara.m_dBottom += dy;
  if (!g_SystemData.m_bCompat768) {
    chara.m_dHomeX += dx;
    chara.m_dHomeY += dy;
  }
}

// Takes over chara: after false the object is already deleted, so the caller must not touch it
// again. The stage test comes first, so a rejected character never enters the list.
bool KeepIfInStage(std::list<cCharaBase*>& list, cCharaBase* chara) {
  if (!chara->IsInStage(true)) {
    chara->UnlinkRefs();
    delete chara;
    return false;
  }
  chara->AdjustX();
  chara->AdjustY();
  list.push_back(chara);
  // Characters put into another list are not reported to the solid list.
  if (&list == &g_Charas) solid::NoteCharaJoined(chara);
  chara->UpdateScreenRect();
  return true;
}

// Makes m_cCopies + 1 characters: a value of 2 gives k = 0, 1 and 2. The key counter moves on only
// for a character that was kept, so a rejected copy leaves its key to the next one and the keys
// stay without gaps.
void cModeStage::SpawnChara(std::list<cCharaBase*>& list, int column, int row, int* keyCounter,
                            cCharaData& placement, const cItem* carriedItem) {
  cCharaData copy = placement;
  for (int k = 0; k <= copy.m_cCopies; ++k) {
    auto* chara = new cChara;
    chara->Setup(*keyCounter, copy, carriedItem, (column + kStageMargin) * 32 + 16, (row + kStageMargin) * 32 + 16,
                 static_cast<int16_t>(k), nullptr);
    chara->PlaceAtCell(column, row);
    ShiftByCopyOffset(*chara, copy, k);
    if (KeepIfInStage(list, chara)) *keyCounter += 1;
  }
}

bool PlaceItem(cItem& item, int key, const cItemData& placement, ePlaceItem how) {
  if (how == ePlaceItem::kShape) {
    item.SetupShape(key, placement, 0);
  } else if (how == ePlaceItem::kInPlace) {
    item.SetupPlaced(key, placement);
  } else {
    // Setup writes 1 into a scale of 0, so it is given a local copy and the placement stays as it
    // was.
    cItemData copy = placement;
    item.Setup(key, copy, 0);
  }
  // The shape reads no definition yet: its scale is the placement's.
  item.PlaceAtCell(placement.m_wX, placement.m_wY, cItem::ScaleOf(placement));
  // PlaceAtCell has already clamped the item once, but the offsets can move it again. The stage
  // test and the clamps below therefore work on the final position.
  item.m_dX += placement.m_sOffsetX;
  item.m_dRight += placement.m_sOffsetX;
  item.m_dY += placement.m_sOffsetY;
  item.m_dBottom += placement.m_sOffsetY;
  if (!item.IsInStage(true)) return false;
  item.ClampX(2);
  item.ClampY(2);
  item.UpdateScreenRect();
  return true;
}

// The given cell replaces the one in the placement. The list receives a copy of the local item,
// and a refused item uses up no key.
void cModeStage::SpawnItem(std::list<cItem>& list, int column, int row, int* keyCounter, cItemData& placement) {
  cItemData copy = placement;
  copy.m_wX = static_cast<uint16_t>(column);
  copy.m_wY = static_cast<uint16_t>(row);
  cItem item;
  if (!PlaceItem(item, *keyCounter, copy, ePlaceItem::kCopy)) return;
  list.push_back(item);
  *keyCounter += 1;
}

// Position must point into g_Charas. While walks or waits are counted, the character is only
// marked and keeps its list nodes, so iterators held elsewhere stay valid; EraseOffStage deletes
// it later. Otherwise it leaves its group and g_Charas and is destroyed here. Either way the
// result is the position after it.
std::list<cCharaBase*>::iterator cModeStage::EraseChara(std::list<cCharaBase*>::iterator position) {
  cCharaBase* chara = *position;
  chara->UnlinkRefs();
  if (m_nWalks || m_nWaits) {
    // A walk may still hold it: it leaves play now and the lists when the walks end.
    chara->m_bOffStage = 1;
    chara->m_bRemoved = 1;
    chara->m_bActive = 0;
    solid::NoteChanged(*chara);
    chara->m_bOnScreen = 0;
    if (auto* other = dynamic_cast<cChara*>(chara)) other->m_bActNow = 0;
    return std::next(position);
  }
  std::list<cCharaBase*>& group = m_CharaGroups.At(chara->m_nBlockKind);
  group.remove(chara);
  NoteHitShapeChange();
  solid::NoteCharaLeaving(chara);
  auto next = g_Charas.erase(position);
  delete chara;
  return next;
}

// A character that is not in g_Charas is left alone and not deleted.
void cModeStage::RemoveChara(cCharaBase* chara) {
  auto it = std::find(g_Charas.begin(), g_Charas.end(), chara);
  if (it != g_Charas.end()) EraseChara(it);
}

void cModeStage::EraseOffStage() {
  if (m_nWalks || m_nWaits) return;
  // The characters that leave are taken out of their groups in one pass over each
  // group, not a walk of the group for each one: many that leave together (summoned
  // ones beyond the stage's edge) cost what the lists hold.
  std::unordered_set<const cCharaBase*> leaving;
  for (const cCharaBase* c : g_Charas)
    if (c->m_bOffStage) leaving.insert(c);
  if (leaving.empty()) return;
  for (std::list<cCharaBase*>& group : m_CharaGroups)
    group.remove_if([&](const cCharaBase* c) { return leaving.count(c) != 0; });
  NoteHitShapeChange();
  for (auto it = g_Charas.begin(); it != g_Charas.end();) {
    cCharaBase* chara = *it;
    if (!chara->m_bOffStage) {
      ++it;
      continue;
    }
    // A character put off by EraseChara has been through UnlinkRefs once already, so that call
    // must bear being repeated.
    chara->UnlinkRefs();
    solid::NoteCharaLeaving(chara);
    it = g_Charas.erase(it);
    delete chara;
  }
}
