// Giving an item to a character joins with the item pick-up of the stage end; until
// then it does the least a block item needs: an item that is active and may be taken
// runs its command list on the character.
#pragma once

class cItem;
class cCharaBase;

// The command list's result: 0 go on, 1 the stage ends, 2 the character's hit points
// are gone; 0 when the item is inactive or cannot be taken.
int GiveItem(cItem& item, cCharaBase& chara);
