// The activity pass of a sub-step: which characters, items and shots take part in it,
// which of them are on screen, and which characters act.
#include <vector>

#include "stage/activity/conditions.h"
#include "stage/chara/chara.h"
#include "stage/chara/hero.h"
#include "stage/chara/stage_lists.h"
#include "stage/mode/mode_stage.h"
#include "stage/solid/solid_slot.h"

void cModeStage::UpdateActivity() {
  for (cCharaBase* hero : g_Heroes) {
    if (!hero) continue;
    hero->m_bActive = 1;
    hero->m_bOnScreen = 1;
  }
  for (uint8_t& flag : m_AppearSwitches) flag = 0;

  // Every appearance first: a switch raised by a character later in the list makes an
  // earlier one act in the same sub-step.
  for (cCharaBase* base : g_Charas) {
    cChara& chara = static_cast<cChara&>(*base);
    const int wasActive = chara.m_bActive;
    if (CheckCharaConditions(chara)) {
      chara.m_bActive = 1;
      chara.m_bOnScreen = chara.IsOnScreen() ? 1 : 0;
      chara.CheckAppear(m_AppearSwitches);
    } else {
      chara.m_bActive = 0;
      chara.m_bOnScreen = 0;
    }
    if (chara.m_bActive != wasActive) solid::NoteChanged(chara);
  }
  for (cCharaBase* base : g_Charas) {
    cChara& chara = static_cast<cChara&>(*base);
    chara.m_bActNow = chara.m_bActive && chara.CheckActive(m_AppearSwitches) ? 1 : 0;
  }

  // Placed items: those far away go back to their records, those near come in, and the
  // records test their conditions as the items do.  An item's test reads only the item
  // and what lies outside the item lists: the items that stay are tested in the walk
  // that lets the far ones go, those that came in after it.
  {
    const auto test = [](cItem& item) {
      const bool bHolds = CheckItemConditions(item) != 0;
      item.m_bActive = bHolds ? 1 : 0;
      item.m_bOnScreen = bHolds && item.IsOnScreen() ? 1 : 0;
    };
    const cHero* hero = FirstHero();
    g_ItemStore.LetGoFar(hero, test);
    bool shown = g_ItemStore.PlacedAllShown();
    thread_local std::vector<cItem*> joined;
    joined.clear();
    g_ItemStore.BringNear(ScreenRect(kItemNearMargin), &joined);
    if (hero) g_ItemStore.BringNear(Grown(hero->m_PickBox, kItemNearMargin), &joined);
    g_ItemStore.TestConditions();
    for (cItem* item : joined) {
      test(*item);
      if (!item->m_bActive || !item->m_bOnScreen || !item->Data().m_Conds.empty()) shown = false;
    }
    g_ItemStore.NoteShown(shown);
    if (joined.capacity() > 4096) std::vector<cItem*>().swap(joined);
  }
  for (cShot& shot : m_Shots) {
    shot.m_bActive = 1;
    shot.m_bOnScreen = shot.IsOnScreen() ? 1 : 0;
  }
}
