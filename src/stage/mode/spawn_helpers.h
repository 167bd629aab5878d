// What placing and summoning characters share.
#pragma once
#include <list>

class cCharaBase;
class cCharaData;
class cItem;
class cItemData;

// Moves the box, and unless the settings keep the older rule the start position too,
// by the offset of copy k of a placement or definition.
void ShiftByCopyOffset(cCharaBase& chara, const cCharaData& data, int k);
// A new character whose box lies inside the whole area is adjusted, appended to list
// and given its screen rectangle (true); any other is destroyed (false).
bool KeepIfInStage(std::list<cCharaBase*>& list, cCharaBase* chara);
// Sets item up from a placed item with key and puts it where the placement places it
// (its cell, moved by its offsets), as SpawnItem does; false when its box lies outside
// the whole area.
enum class ePlaceItem {
  kShape,    // the box alone, read from the placement in place
  kCopy,     // a whole item with its own copy of the placement
  kInPlace,  // a whole item reading the placement in place where play cannot change it
};
bool PlaceItem(cItem& item, int key, const cItemData& placement, ePlaceItem how);
