// Items taken by characters: the hero's pick-up of the items it touches each sub-step.
#include <algorithm>

#include "data/records/item_data.h"
#include "foundation/request.h"
#include "stage/activity/give_item_hook.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"
#include "stage/object/item.h"
#include "stage/object/item_store.h"

namespace {

constexpr int8_t kTriggerTouchItem = 8;

// Edges that touch count as overlapping.
bool Touches(const HITBOX& pick, const cItem& item) {
  return pick.dLeft <= item.m_dRight && pick.dRight >= item.m_dX && pick.dTop <= item.m_dBottom &&
         pick.dBottom >= item.m_dY;
}

}  // namespace

int GiveItem(cItem& item, cCharaBase& chara) {
  const cItemData& d = item.Data();
  if (!item.m_bActive || item.m_nPicture == 0 || d.m_cTakeMode == ITEMTAKE_NEVER) return 0;
  if (d.m_cPopup) chara.PopupMessage(d.m_cGraphic, d.m_sPicture, d.m_sPictureRow);
  RequestUserSound(d.m_sSound);
  return chara.RunItemCmds(item.Cmds());
}

int cModeStage::PickUpItems(cHero& hero) {
  g_ItemStore.BringNear(Grown(hero.m_PickBox, kItemNearMargin));
  // Placed items that the box cannot touch and whose keys the hero does not hold as
  // contacts do nothing here: only the summoned ones after them are walked then.
  // So are the runs of settled placed items that the box cannot touch.
  auto it = g_Items.begin();
  const cDRect box(hero.m_PickBox.dLeft, hero.m_PickBox.dTop, hero.m_PickBox.dRight, hero.m_PickBox.dBottom);
  const auto contactIn = [&hero](int from, int to) {
    return std::any_of(hero.m_Contacts.begin(), hero.m_Contacts.end(), [&](int key) { return key >= from && key <= to; });
  };
  if (!g_ItemStore.NearMayMeet(box) &&
      std::none_of(hero.m_Contacts.begin(), hero.m_Contacts.end(), [](int key) { return g_ItemStore.RecordOf(key) >= 0; }))
    it = g_ItemStore.SummonedItems();
  const std::vector<cItemStore::cRun>& runs = g_ItemStore.Runs();
  size_t nextRun = 0;
  while (it != g_Items.end()) {
    if (nextRun < runs.size() && it == runs[nextRun].first) {
      const cItemStore::cRun& run = runs[nextRun++];
      if (!run.MayMeet(box) && !contactIn(run.nFirstKey, run.nLastKey)) {
        it = std::next(run.last);
        continue;
      }
    }
    cItem& item = *it;
    const int take = item.Data().m_cTakeMode;
    if (!item.m_bActive || item.m_bCarried || take == ITEMTAKE_NEVER) {
      ++it;
      continue;
    }
    if (!Touches(hero.m_PickBox, item)) {
      if (take == ITEMTAKE_REPEAT) hero.RemoveContact(item.m_nKey);
      ++it;
      continue;
    }
    hero.RaiseTrigger(kTriggerTouchItem);
    if (take == ITEMTAKE_REPEAT) {
      // Applied once per contact.
      if (!hero.NotInContactList(item.m_nKey)) {
        ++it;
        continue;
      }
      hero.m_Contacts.push_back(item.m_nKey);
    }
    const int r = GiveItem(item, hero);
    if (take == ITEMTAKE_ONCE) {
      g_ItemStore.NoteRemoved(item.m_nKey);
      it = g_Items.erase(it);
    } else {
      ++it;
    }
    if (r) return r;
  }
  return 0;
}
