// Giving an item to a character (a touched item, a block's item, a dead character's
// item for the hero): its popup, its sound and its command list.  Built with the item
// pick-up of the stage end (stage/end/pick_up.cpp).
#pragma once

class cItem;
class cCharaBase;

// The command list's result: 0 go on, 1 the stage ends, 2 the character's hit points
// are gone.  0 and nothing done for an inactive item, an item without a picture and
// one that cannot be taken.
int GiveItem(cItem& item, cCharaBase& chara);
