/*
 * Runs an item's commands on the receiving character, unless the item is inactive or cannot be
 * taken.
 */
#include "stage/activity/give_item_hook.h"

#include "stage/chara/chara_base.h"
#include "stage/object/item.h"

int GiveItem(cItem& item, cCharaBase& chara) {
  if (!item.m_bActive || item.m_ItemData.m_cTakeMode == ITEMTAKE_NEVER) return 0;
  return chara.RunItemCmds(item.m_ItemData.m_Cmds);
}
