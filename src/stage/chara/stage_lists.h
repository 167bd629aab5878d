// The global containers of the stage's characters and items.
//
// The characters are listed by pointer: the hero set-up and the character set-up own
// the objects and keep them in place while an attempt runs (no container moves a
// linked character).  Items are held by value.
#pragma once
#include <list>

#include "foundation/safe_container.h"
#include "stage/object/item.h"
#include "stage/object/item_store.h"

class cCharaBase;

// Element 0 is the hero of player 1.
extern cSafeVector<cCharaBase*> g_Heroes;
// Every other character, block characters included.
extern std::list<cCharaBase*> g_Charas;
// The items on the stage, in the order of their keys; placed items far from the screen
// and the hero wait in g_ItemStore (item_store.h) until they come near.
extern std::list<cItem> g_Items;
